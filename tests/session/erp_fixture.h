#pragma once
// A fresh ERP database for the session, plug-in and host tests: known test secrets, three
// companies, the server side installed, and a log of the statements every connection runs. An
// SQLite file, or a scratch database on the PostgreSQL server of the PG* environment.

#include "session/deployment_settings.h"
#include "support/pg_server.h"

#include <QStringList>
#include <QTemporaryDir>
#include <memory>
#include <utility>
#include <vector>

namespace db {
class Connection;
}

namespace sessiontest {

class ErpFixture {
public:
    static constexpr char kRolePassword[] = "TESTROLE0000000000000000000PW";
    static constexpr char kUser[] = "VAREK";
    /// The login password of kUser on a file (see password()).
    static constexpr char kPassword[] = "test-login";

    /// Creates the database with companies 1 (logo), 2 (no logo) and 3 (a logo that is not a
    /// bitmap), and installs the ERP server side for every new connection. On the server
    /// backend, check serverUnavailable() before use.
    explicit ErpFixture(testpg::Backend backend = testpg::Backend::Sqlite);
    ~ErpFixture();
    ErpFixture(const ErpFixture&) = delete;
    ErpFixture& operator=(const ErpFixture&) = delete;

    testpg::Backend backend() const { return backend_; }
    /// Why no server database could be made (a server fixture only); empty when it was.
    const QString& serverUnavailable() const { return unavailable_; }
    /// SERVER NAME: the file, or the server database's libpq key/value string.
    const QString& path() const { return path_; }
    /// The login password of kUser: kPassword on a file; on a server the one password of the
    /// test accounts, which are the server's and shared by every test process.
    QString password() const;
    /// Runs statements of the backend's own dialect as the administrator (fixture rows).
    void exec(const QString& sql) const;
    /// The settings the library's own connection uses.
    session::DeploymentSettings settings() const;
    /// "SERVER NAME", "USER NAME" and "PASSWORD" lines.
    QStringList connectLines() const;
    /// Seconds the server clock runs ahead of the computer's (negative: behind), for
    /// connections opened afterwards.
    void setClockOffset(long long seconds) const;

private:
    testpg::Backend backend_;
    QString unavailable_;
    QTemporaryDir dir_;
    QString path_;
    std::unique_ptr<db::Connection> serverAdmin_;
};

/// Statements run on every connection opened since the process started (the text the backend
/// ran: SQLite's trace, the server's statement log), with the connection's backend handle
/// (sqlite3* or pg_conn*). Cleared by the caller.
std::vector<std::pair<const void*, QString>>& statementLog();
/// The statements of the log that contain `needle` (any letter case), in order.
QStringList loggedStatements(const QString& needle);
/// The backend handle a connection's statements are logged with.
const void* logHandle(const db::Connection& connection);

} // namespace sessiontest
