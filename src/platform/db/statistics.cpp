/*
 * Counts cache hits and misses in atomic counters shared by all connections and threads. The
 * counters order no other data, so relaxed access is enough, and totals read while others are
 * counting may come from slightly different moments.
 */
#include "statistics.h"

#include <atomic>

namespace db {

namespace {
std::atomic<std::int64_t> translations{0};
std::atomic<std::int64_t> translationHits{0};
std::atomic<std::int64_t> prepares{0};
std::atomic<std::int64_t> statementReuses{0};
std::atomic<std::int64_t> runsTakenAhead{0};
} // namespace

CacheStatistics cacheStatistics() {
    return {translations.load(std::memory_order_relaxed),
            translationHits.load(std::memory_order_relaxed),
            prepares.load(std::memory_order_relaxed),
            statementReuses.load(std::memory_order_relaxed),
            runsTakenAhead.load(std::memory_order_relaxed)};
}

void resetCacheStatistics() {
    // The counters are cleared one by one, so reset while nothing is running if they have to agree
    // with each other.
    translations = 0;
    translationHits = 0;
    prepares = 0;
    statementReuses = 0;
    runsTakenAhead = 0;
}

namespace detail {

// A request counts as a hit or a miss, not both, so the requests made are the sum of the two
// counters.
void countTranslation(bool hit) {
    (hit ? translationHits : translations).fetch_add(1, std::memory_order_relaxed);
}

void countStatement(bool reused) {
    (reused ? statementReuses : prepares).fetch_add(1, std::memory_order_relaxed);
}

void countRunTakenAhead() {
    runsTakenAhead.fetch_add(1, std::memory_order_relaxed);
}

} // namespace detail

} // namespace db
