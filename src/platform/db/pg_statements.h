#pragma once
// Statements a session runs again and again (a report's per-footer summary, thousands of
// times) are prepared on the server once they have run a few times and then executed by
// name: the server parses them once and may keep their plan, instead of parsing and planning
// at every run.

#include <QByteArray>
#include <QHash>
#include <libpq-fe.h>

namespace db::detail {

class PgStatementCache {
public:
    /// Runs `sql` with `count` text parameters of the given types (0: the server infers),
    /// unnamed until it has run kRunsBeforePrepare times in this session, by name after.
    /// `schemaVersion` moving (DDL since) drops the prepared statements first. Returns the
    /// server's result as PQexecParams would, a failed preparation's error included.
    PGresult* exec(PGconn* conn, const QByteArray& sql, int count, const Oid* types,
                   const char* const* values, qint64 schemaVersion);
    /// The name `sql` runs by, preparing it now whatever its count of runs (a query sent ahead
    /// will run again). Empty when it cannot be prepared (too many are, or the server refused:
    /// a run of it gives the error).
    QByteArray prepared(PGconn* conn, const QByteArray& sql, int count, const Oid* types,
                        qint64 schemaVersion);
    /// Whether `sql` is prepared under the schema version given (prepared() then sends
    /// nothing to the server).
    bool isPrepared(const QByteArray& sql, qint64 schemaVersion) const;
    /// Forgets every prepared statement: a new server session starts without them.
    void clear();

    static constexpr int kRunsBeforePrepare = 3;
    static constexpr int kMaxPrepared = 64;
    static constexpr int kMaxCounted = 512;

private:
    void follow(PGconn* conn, qint64 schemaVersion);
    /// Prepares the entry's statement under a new name; false when the server refused.
    bool prepare(PGconn* conn, const QByteArray& sql, int count, const Oid* types,
                 QByteArray& name);

    struct Entry {
        int runs = 0;
        QByteArray name;
    };
    QHash<QByteArray, Entry> entries_;
    qint64 version_ = -1;
    int prepared_ = 0;
    int nextName_ = 0;
};

} // namespace db::detail
