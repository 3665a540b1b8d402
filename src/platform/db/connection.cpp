#include "connection.h"

#include "context.h"
#include "errors.h"
#include "hook_registry.h"
#include "session.h"
#include "statement_cache.h"

#include <sqlite3.h>

namespace db {

namespace {
constexpr int kBusyTimeoutMs = 5000;
}

Connection::Connection(Session& session, ConnectParams params)
    : session_(session), params_(std::move(params)) {}

std::unique_ptr<Connection> Connection::open(Session& session, const ConnectParams& params) {
    const QString file = params.serverName().trimmed();
    if (file.isEmpty())
        throw DatabaseError(
            QStringLiteral("ORA-12162: TNS:net service name is incorrectly specified"));
    std::unique_ptr<Connection> c(new Connection(session, params));
    const QByteArray path = file.toUtf8();
    if (sqlite3_open_v2(path.constData(), &c->db_, SQLITE_OPEN_READWRITE | SQLITE_OPEN_URI,
                        nullptr) != SQLITE_OK) {
        sqlite3_close_v2(c->db_);
        c->db_ = nullptr;
        throw DatabaseError(
            QStringLiteral("ORA-12154: TNS:could not resolve the connect identifier specified"));
    }
    sqlite3_busy_timeout(c->db_, kBusyTimeoutMs);
    sqlite3_exec(c->db_, "PRAGMA foreign_keys = ON", nullptr, nullptr, nullptr);
    c->statements_ = std::make_unique<StatementCache>(c->db_);
    sessionState(c->db_).userName = params.userName().trimmed().toUpper();
    detail::runConnectionHooks(c->db_, params);
    session.addConnection(c.get());
    return c;
}

Connection::~Connection() {
    session_.removeConnection(this);
    statements_.reset();
    if (db_)
        sqlite3_close_v2(db_);
}

} // namespace db
