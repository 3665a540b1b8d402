#pragma once
// Counters of the work the database layer saves by caching, for benchmarks and diagnostics.

#include <cstdint>

namespace db {

/// Process-wide totals since start (or the last resetCacheStatistics).
struct CacheStatistics {
    /// Statements translated from the Oracle dialect (translation cache misses).
    std::int64_t translations = 0;
    /// Translations served from a connection's cache.
    std::int64_t translationHits = 0;
    /// SQLite statements prepared.
    std::int64_t prepares = 0;
    /// Prepared statements handed out again instead of being prepared anew.
    std::int64_t statementReuses = 0;
    /// Runs a server had been sent ahead that a later run took instead of waiting.
    std::int64_t runsTakenAhead = 0;
};

CacheStatistics cacheStatistics();
void resetCacheStatistics();

namespace detail {
void countTranslation(bool hit);
void countStatement(bool reused);
void countRunTakenAhead();
} // namespace detail

} // namespace db
