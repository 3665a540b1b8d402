#pragma once
// One open connection: the "handle" that a host hands to the plug-in. Its backend is an SQLite
// file or a PostgreSQL server, chosen by `SERVER NAME`.

#include "driver.h"
#include "hook.h"

#include <QString>
#include <memory>

struct sqlite3;
struct pg_conn;

namespace db {

class Session;

/// An open connection of a session. The one who opened it (a Database with a connection of
/// its own, or a host) owns it; others may adopt the raw pointer, which the session checks.
class Connection {
public:
    /// Opens what `SERVER NAME` names: a PostgreSQL server for a "postgresql://" URI or a
    /// libpq key/value string (logging in with `USER NAME` and `PASSWORD`), otherwise an SQLite
    /// file (":memory:" allowed, with a busy timeout, foreign keys and the layer's functions).
    /// Runs the connection hooks of its backend. The login name becomes the session's user.
    /// A server connection that was lost fails its statement with ORA-03113; its next use
    /// connects again with the same parameters and runs the server connection hooks again.
    /// Raises DatabaseError when any step fails (ORA-01017 for a login the server refuses).
    static std::unique_ptr<Connection> open(Session& session, const ConnectParams& params);
    ~Connection();
    Connection(const Connection&) = delete;
    Connection& operator=(const Connection&) = delete;

    /// The SQLite handle; nullptr on a server connection.
    sqlite3* sqlite() const;
    /// The libpq handle; nullptr on an SQLite connection.
    pg_conn* postgres() const;
    Driver& driver() const { return *driver_; }
    Session& session() const { return session_; }
    const ConnectParams& params() const { return params_; }

private:
    Connection(Session& session, ConnectParams params);

    Session& session_;
    ConnectParams params_;
    std::unique_ptr<Driver> driver_;
};

} // namespace db
