#pragma once
// One consistent picture of the data for a group of reads (a report's detail rows and its
// summaries), while other sessions go on writing.

#include <QString>

namespace db {

class Connection;
class Session;

/// Holds a read-only snapshot on a connection for its lifetime: on PostgreSQL a REPEATABLE READ
/// READ ONLY transaction, on an SQLite file in WAL mode a read transaction. Every statement run
/// on the connection meanwhile sees the data as it stood at the first one. Inside a
/// transaction that is already open (a PL/SQL unit, an outer snapshot) it does nothing and
/// leaves that transaction alone. On PostgreSQL a write on the connection meanwhile fails with
/// ORA-01456; if the connection is lost, its statements fail with ORA-03114 until the snapshot
/// ends instead of reconnecting into a different picture.
class ReadSnapshot {
public:
    /// On the connection of the database named `databaseName` in the session `sessionName`
    /// ("Default" when empty), connecting it when it is closed. Raises DatabaseError.
    ReadSnapshot(const QString& databaseName, const QString& sessionName = {});
    /// On `connection`. Raises DatabaseError.
    explicit ReadSnapshot(Connection& connection);
    /// Ends the snapshot, also while an exception travels; never raises.
    ~ReadSnapshot();
    ReadSnapshot(const ReadSnapshot&) = delete;
    ReadSnapshot& operator=(const ReadSnapshot&) = delete;

    /// Whether this object opened the snapshot (false inside an open transaction).
    bool owned() const { return connection_ != nullptr; }

private:
    void begin(Connection& connection);

    Session* session_ = nullptr;
    Connection* connection_ = nullptr;
};

} // namespace db
