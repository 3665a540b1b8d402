#pragma once
// The hook through which a database installs its server side (packages, session tables) on
// every new connection.

#include <QString>
#include <QStringList>
#include <functional>

struct sqlite3;

namespace db {

class Connection;

/// The parameter lines of the connecting database ("NAME=value").
class ConnectParams {
public:
    ConnectParams() = default;
    explicit ConnectParams(QStringList lines) : lines_(std::move(lines)) {}

    const QStringList& lines() const { return lines_; }
    /// The value of the first line whose name matches without regard to case (the name is
    /// trimmed, the value kept as written); empty when missing.
    QString value(const QString& name) const;
    bool contains(const QString& name) const;

    /// `SERVER NAME`: the database file.
    QString serverName() const { return value(QStringLiteral("SERVER NAME")); }
    /// `USER NAME`: the login.
    QString userName() const { return value(QStringLiteral("USER NAME")); }
    /// `PASSWORD`: the login's password.
    QString password() const { return value(QStringLiteral("PASSWORD")); }

private:
    QStringList lines_;
};

/// Runs on every new SQLite connection, after the layer's own functions are registered and
/// before any statement of the caller. May throw DatabaseError (for example "ORA-01017:
/// invalid username/password; logon denied"), which fails the connect.
using ConnectionHook = std::function<void(sqlite3*, const ConnectParams&)>;

/// Adds a hook; hooks run in the order they were added. Returns an id for removeConnectionHook.
int addConnectionHook(ConnectionHook hook);
void removeConnectionHook(int id);

/// Runs on every new PostgreSQL connection, after the server accepted the login and before any
/// statement of the caller. May throw DatabaseError, which fails the connect.
using ServerConnectionHook = std::function<void(Connection&, const ConnectParams&)>;

int addServerConnectionHook(ServerConnectionHook hook);
void removeServerConnectionHook(int id);

} // namespace db
