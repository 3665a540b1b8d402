#pragma once
// A fresh ERP database file for frame and host tests: known test secrets, three companies,
// the server side installed, and a log of the statements every connection runs.

#include "session/deployment_settings.h"

#include <QStringList>
#include <QTemporaryDir>
#include <utility>
#include <vector>

struct sqlite3;

namespace frametest {

class ErpFixture {
public:
    static constexpr char kRolePassword[] = "TESTROLE0000000000000000000PW";
    static constexpr char kUser[] = "VAREK";
    static constexpr char kPassword[] = "test-login";

    /// Creates the database with companies 1 (logo), 2 (no logo) and 3 (a logo that is not a
    /// bitmap), and installs the ERP server side for every new connection.
    ErpFixture();

    const QString& path() const { return path_; }
    /// Runs SQLite statements on the file directly (fixture rows, settings).
    void exec(const QString& sql) const;
    /// The settings the library's own connection uses.
    frame::DeploymentSettings settings() const;
    /// "SERVER NAME", "USER NAME" and "PASSWORD" lines.
    QStringList connectLines() const;
    /// Seconds the server clock runs ahead of the computer's (negative: behind).
    void setClockOffset(long long seconds) const;

private:
    QTemporaryDir dir_;
    QString path_;
};

/// Statements run on every connection opened since the process started (SQLite's own text of
/// each statement, with the connection it ran on). Cleared by the caller.
std::vector<std::pair<sqlite3*, QString>>& statementLog();
/// The statements of the log that contain `needle`, in order.
QStringList loggedStatements(const QString& needle);

} // namespace frametest
