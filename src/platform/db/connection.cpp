#include "connection.h"

#include "errors.h"
#include "hook_registry.h"
#include "pg_driver.h"
#include "session.h"
#include "session_state.h"
#include "sqlite_driver.h"

namespace db {

Connection::Connection(Session& session, ConnectParams params)
    : session_(session), params_(std::move(params)) {}

std::unique_ptr<Connection> Connection::open(Session& session, const ConnectParams& params) {
    const QString server = params.serverName().trimmed();
    if (server.isEmpty())
        throw DatabaseError(
            QStringLiteral("ORA-12162: TNS:net service name is incorrectly specified"));
    std::unique_ptr<Connection> c(new Connection(session, params));
    if (isServerName(server)) {
        // A session that names its login gives its password: the PG* environment's
        // (PGPASSWORD, ~/.pgpass) is the administrator's, for sessions that name none.
        const QString login = loginName(params.userName());
        if (!login.isEmpty() && params.password().isEmpty())
            throw DatabaseError(QStringLiteral("ORA-01005: null password given; logon denied"));
        auto driver = PgDriver::open(server, login, params.password());
        // A connection established again is a new server session: prepared as this one.
        driver->setSessionSetup([connection = c.get(), params] {
            detail::runServerConnectionHooks(*connection, params);
        });
        c->driver_ = std::move(driver);
        detail::runServerConnectionHooks(*c, params);
    } else {
        auto driver = SqliteDriver::open(server);
        sqlite3* handle = driver->handle();
        c->driver_ = std::move(driver);
        // The file's accounts are upper case, a quoted name's too.
        c->driver_->state().userName = loginName(params.userName()).toUpper();
        detail::runConnectionHooks(handle, params);
    }
    session.addConnection(c.get());
    return c;
}

Connection::~Connection() {
    session_.removeConnection(this);
}

sqlite3* Connection::sqlite() const {
    if (driver_->backend() != Driver::Backend::Sqlite)
        return nullptr;
    return static_cast<SqliteDriver&>(*driver_).handle();
}

pg_conn* Connection::postgres() const {
    if (driver_->backend() != Driver::Backend::PostgreSql)
        return nullptr;
    return static_cast<PgDriver&>(*driver_).handle();
}

} // namespace db
