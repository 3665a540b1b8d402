#pragma once
// One open SQLite connection: the "handle" that a host hands to the plug-in.

#include "hook.h"

#include <QString>
#include <memory>

struct sqlite3;
struct sqlite3_stmt;

namespace db {

class Session;
class StatementCache;

/// An open connection of a session. The one who opened it (a Database with a connection of
/// its own, or a host) owns it; others may adopt the raw pointer, which the session checks.
class Connection {
public:
    /// Opens the file named by `SERVER NAME` (":memory:" allowed), sets a busy timeout and
    /// foreign keys, registers the layer's functions and runs every connection hook. The
    /// login name becomes the session's user. Raises DatabaseError when any step fails.
    static std::unique_ptr<Connection> open(Session& session, const ConnectParams& params);
    ~Connection();
    Connection(const Connection&) = delete;
    Connection& operator=(const Connection&) = delete;

    sqlite3* sqlite() const { return db_; }
    Session& session() const { return session_; }
    const ConnectParams& params() const { return params_; }

    /// Prepared statements, kept per translated text and reused.
    StatementCache& statements() { return *statements_; }

private:
    Connection(Session& session, ConnectParams params);

    Session& session_;
    ConnectParams params_;
    sqlite3* db_ = nullptr;
    std::unique_ptr<StatementCache> statements_;
};

} // namespace db
