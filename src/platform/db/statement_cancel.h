#pragma once
// Stopping the statement a connection is running, from another thread: the way a window lets a
// person cancel a long query while a worker thread waits on the database.

struct sqlite3;
struct pg_cancel;

namespace db {

class Connection;

/// Made on the thread that runs the connection's statements, before the statement starts;
/// cancel() may then be called from any thread while the connection lives. The statement
/// running at that moment fails with "ORA-01013: user requested cancel of current operation"
/// (sqlite3_interrupt on a file, libpq's cancel request on a server); a connection that runs
/// nothing is left as it is.
class StatementCancel {
public:
    explicit StatementCancel(Connection& connection);
    ~StatementCancel();
    StatementCancel(const StatementCancel&) = delete;
    StatementCancel& operator=(const StatementCancel&) = delete;

    /// Asks the backend to stop the running statement. Never raises: a cancel the server could
    /// not be told of leaves the statement to finish.
    void cancel();

private:
    sqlite3* sqlite_ = nullptr;
    pg_cancel* server_ = nullptr;
};

} // namespace db
