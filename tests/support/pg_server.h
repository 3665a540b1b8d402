#pragma once
// Tests on both backends: the backend parameter, and a scratch database on the PostgreSQL
// server that the PG* environment names (scripts/test.sh starts a throwaway one).

#include <QString>
#include <QStringList>
#include <gtest/gtest.h>
#include <memory>
#include <string>

struct pg_conn;

namespace testpg {

enum class Backend { Sqlite, PostgreSql };

/// "Sqlite" or "PostgreSql", for the names of parametrised tests.
std::string backendName(const ::testing::TestParamInfo<Backend>& info);

/// Both backends, for INSTANTIATE_TEST_SUITE_P.
inline auto backends() {
    return ::testing::Values(Backend::Sqlite, Backend::PostgreSql);
}

/// A database of this test process on the server, made on first use and dropped when the
/// process ends, with the layer's server functions installed and the login role "tester"
/// (password "secret") allowed in.
class ServerDatabase {
public:
    /// The process's database; nullptr when no server is reachable, with the reason in
    /// `reason`.
    static ServerDatabase* get(QString* reason);
    ~ServerDatabase();

    /// What `SERVER NAME` holds to reach it (a libpq key/value string; host, port and the
    /// administrator come from the PG* environment).
    QString serverName() const;
    /// Runs SQL as the administrator; the server's error message, empty on success.
    QString exec(const QString& sql);

    /// A further empty database of this process (UTF-8, C collation), dropped with the
    /// process's database; its name. Raises std::runtime_error when the server refuses.
    QString createDatabase();
    /// Drops a server role (shared by all databases) when the process's databases are dropped.
    void dropRoleAtEnd(const QString& role);

private:
    ServerDatabase(QString name, pg_conn* admin);

    QString name_;
    pg_conn* admin_;
    QStringList extraDatabases_;
    QStringList roles_;
};

/// Whether a server is required (VAREK_REQUIRE_POSTGRES=1, as scripts/test.sh sets): then a
/// missing server fails the PostgreSQL tests instead of skipping them.
bool serverRequired();

} // namespace testpg

/// Ends the running test (or fixture SetUp) when `reason` says why no server is at hand: a
/// skip, or a failure when a server is required. Does nothing for an empty reason.
#define VAREK_SKIP_WITHOUT_SERVER(reason)                                                          \
    do {                                                                                           \
        if (const QString varekNoServer = (reason); !varekNoServer.isEmpty()) {                    \
            if (::testpg::serverRequired())                                                        \
                FAIL() << "PostgreSQL server required: " << varekNoServer.toStdString();           \
            GTEST_SKIP() << "no PostgreSQL server: " << varekNoServer.toStdString();               \
        }                                                                                          \
    } while (false)
