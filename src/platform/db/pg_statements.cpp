/*
 * Counts how often each query text runs on a session and moves the repeated ones to named
 * server-side statements. Both entry points first call follow(), which empties the cache when the
 * schema version has moved, then look the text up in one hash. Whatever is not a query, or finds
 * the cache full, runs unnamed or gets an empty name, so a limit costs speed and not a result.
 */
#include "pg_statements.h"

#include "libpq.h"
#include "pg_wait.h"

namespace db::detail {

namespace {

// Reads only: DDL and transaction control change what a prepared plan would stand on.
bool isQuery(const QByteArray& sql) {
    const QByteArray head = sql.left(6).toUpper();
    return head.startsWith("SELECT") || head.startsWith("WITH");
}

} // namespace

// Must run before any lookup, because a name found under an older version is gone from the server
// after DEALLOCATE ALL. nextName_ is not reset, so names are not reused.
void PgStatementCache::follow(PGconn* conn, qint64 schemaVersion) {
    if (schemaVersion == version_)
        return;
    if (prepared_ > 0)
        libpq().PQclear(detail::exec(conn, "DEALLOCATE ALL"));
    clear();
    version_ = schemaVersion;
}

bool PgStatementCache::prepare(PGconn* conn, const QByteArray& sql, int count, const Oid* types,
                               QByteArray& name) {
    // The number is used up even when the server refuses, so a later try gets another name.
    const QByteArray fresh = "stmt_" + QByteArray::number(nextName_++);
    PGresult* result = detail::prepare(conn, fresh.constData(), sql.constData(), count, types);
    const bool ok = result && libpq().PQresultStatus(result) == PGRES_COMMAND_OK;
    libpq().PQclear(result);
    if (ok) {
        name = fresh;
        ++prepared_;
    }
    return ok;
}

PGresult* PgStatementCache::exec(PGconn* conn, const QByteArray& sql, int count, const Oid* types,
                                 const char* const* values, qint64 schemaVersion) {
    follow(conn, schemaVersion);
    auto unnamed = [&] {
        return detail::execParams(conn, sql.constData(), count, types, values);
    };
    if (!isQuery(sql))
        return unnamed();
    auto it = entries_.find(sql);
    if (it == entries_.end()) {
        if (entries_.size() >= kMaxCounted)
            return unnamed();
        it = entries_.insert(sql, Entry());
    }
    Entry& entry = it.value();
    if (entry.name.isEmpty()) {
        // With kRunsBeforePrepare at 3, runs 1 and 2 go unnamed and run 3 prepares. A refused
        // statement is tried again at its next run.
        if (++entry.runs < kRunsBeforePrepare || prepared_ >= kMaxPrepared)
            return unnamed();
        // Preparing only parses: its failure is the error the unnamed run gives.
        if (!prepare(conn, sql, count, types, entry.name))
            return unnamed();
    }
    return detail::execPrepared(conn, entry.name.constData(), count, values);
}

QByteArray PgStatementCache::prepared(PGconn* conn, const QByteArray& sql, int count,
                                      const Oid* types, qint64 schemaVersion) {
    follow(conn, schemaVersion);
    if (!isQuery(sql))
        return {};
    auto it = entries_.find(sql);
    if (it == entries_.end()) {
        if (entries_.size() >= kMaxCounted)
            return {};
        it = entries_.insert(sql, Entry());
    }
    Entry& entry = it.value();
    if (entry.name.isEmpty() &&
        (prepared_ >= kMaxPrepared || !prepare(conn, sql, count, types, entry.name)))
        return {};
    return entry.name;
}

bool PgStatementCache::isPrepared(const QByteArray& sql, qint64 schemaVersion) const {
    const auto it = entries_.constFind(sql);
    return schemaVersion == version_ && it != entries_.cend() && !it->name.isEmpty();
}

void PgStatementCache::clear() {
    entries_.clear();
    prepared_ = 0;
}

} // namespace db::detail
