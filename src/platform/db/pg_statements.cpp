#include "pg_statements.h"

#include "libpq.h"

namespace db::detail {

namespace {

// Reads only: DDL and transaction control change what a prepared plan would stand on.
bool isQuery(const QByteArray& sql) {
    const QByteArray head = sql.left(6).toUpper();
    return head.startsWith("SELECT") || head.startsWith("WITH");
}

} // namespace

PGresult* PgStatementCache::exec(PGconn* conn, const QByteArray& sql, int count, const Oid* types,
                                 const char* const* values, qint64 schemaVersion) {
    if (schemaVersion != version_) {
        if (prepared_ > 0)
            libpq().PQclear(libpq().PQexec(conn, "DEALLOCATE ALL"));
        clear();
        version_ = schemaVersion;
    }
    auto unnamed = [&] {
        return libpq().PQexecParams(conn, sql.constData(), count, types, values, nullptr, nullptr,
                                    0);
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
        if (++entry.runs < kRunsBeforePrepare || prepared_ >= kMaxPrepared)
            return unnamed();
        const QByteArray name = "varek_" + QByteArray::number(nextName_++);
        PGresult* prepared =
            libpq().PQprepare(conn, name.constData(), sql.constData(), count, types);
        // Preparing only parses: its failure is the error the unnamed run would have given.
        if (!prepared || libpq().PQresultStatus(prepared) != PGRES_COMMAND_OK)
            return prepared;
        libpq().PQclear(prepared);
        entry.name = name;
        ++prepared_;
    }
    return libpq().PQexecPrepared(conn, entry.name.constData(), count, values, nullptr, nullptr, 0);
}

void PgStatementCache::clear() {
    entries_.clear();
    prepared_ = 0;
}

} // namespace db::detail
