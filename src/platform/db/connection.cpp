#include "connection.h"

#include "context.h"
#include "errors.h"
#include "hook_registry.h"
#include "platform/core/file_access.h"
#include "session.h"
#include "statement_cache.h"

#include <QFileInfo>
#include <QUrl>
#include <sqlite3.h>

namespace db {

namespace {
constexpr int kBusyTimeoutMs = 5000;

struct OpenTarget {
    QByteArray name;
    int flags;
};

constexpr int kReadWrite = SQLITE_OPEN_READWRITE | SQLITE_OPEN_URI;

// A write-protected file, or one in a write-protected folder (read-only media, a share), is
// opened read-only, so that reading works and a write fails with ORA-16000. Without its WAL
// file and a folder to create it in, SQLite can read the file only as immutable: nothing can
// change it from here then.
OpenTarget openTarget(const QString& file) {
    const QFileInfo info(file);
    if (file.startsWith(QLatin1String("file:")) || file == QLatin1String(":memory:") ||
        !info.isFile())
        return {file.toUtf8(), kReadWrite};
    const bool folderProtected = core::isWriteProtected(info.absolutePath());
    if (!folderProtected && !core::isWriteProtected(file))
        return {file.toUtf8(), kReadWrite};
    QByteArray uri =
        QUrl::fromLocalFile(info.absoluteFilePath()).toString(QUrl::FullyEncoded).toUtf8() +
        "?mode=ro";
    if (folderProtected && !QFileInfo::exists(file + QStringLiteral("-wal")))
        uri += "&immutable=1";
    return {uri, SQLITE_OPEN_READONLY | SQLITE_OPEN_URI};
}

} // namespace

Connection::Connection(Session& session, ConnectParams params)
    : session_(session), params_(std::move(params)) {}

std::unique_ptr<Connection> Connection::open(Session& session, const ConnectParams& params) {
    const QString file = params.serverName().trimmed();
    if (file.isEmpty())
        throw DatabaseError(
            QStringLiteral("ORA-12162: TNS:net service name is incorrectly specified"));
    std::unique_ptr<Connection> c(new Connection(session, params));
    const OpenTarget target = openTarget(file);
    if (sqlite3_open_v2(target.name.constData(), &c->db_, target.flags, nullptr) != SQLITE_OK) {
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
