/*
 * Keeps one scratch PostgreSQL database per test process, or the reason why there is none. It is
 * created over a connection that names no database, then a second connection to the new database
 * installs the server functions and stays open for exec. The object lives in a function-local
 * static until a global test environment resets it, and its destructor drops the databases and the
 * registered roles. SQL errors travel as strings, where empty means success.
 */
#include "pg_server.h"

#include "platform/db/server_functions.h"

#include <QCoreApplication>
#include <QRandomGenerator>
#include <libpq-fe.h>
#include <stdexcept>

namespace testpg {

namespace {

// For a null dbname libpq falls back to PGDATABASE or the user name. The caller must pass the
// result to PQfinish even when the connection failed.
PGconn* connect(const QByteArray& dbname) {
    const char* keys[] = {"connect_timeout", "options", "dbname", nullptr};
    const char* values[] = {"5", "-c client_min_messages=warning",
                            dbname.isEmpty() ? nullptr : dbname.constData(), nullptr};
    return PQconnectdbParams(keys, values, 0);
}

// The message belongs to the result, so it is copied before PQclear.
QString run(PGconn* conn, const QString& sql) {
    PGresult* r = PQexec(conn, sql.toUtf8().constData());
    const ExecStatusType status = PQresultStatus(r);
    QString error;
    if (status != PGRES_COMMAND_OK && status != PGRES_TUPLES_OK)
        error = QString::fromUtf8(PQresultErrorMessage(r)).trimmed();
    PQclear(r);
    return error;
}

std::unique_ptr<ServerDatabase>& instance() {
    static std::unique_ptr<ServerDatabase> database;
    return database;
}

// Drops the database when the tests end, while libpq and its TLS library still stand (not
// at process exit, after they were torn down).
class DropAtEnd : public ::testing::Environment {
public:
    void TearDown() override { instance().reset(); }
};

} // namespace

std::string backendName(const ::testing::TestParamInfo<Backend>& info) {
    return info.param == Backend::Sqlite ? "Sqlite" : "PostgreSql";
}

bool serverRequired() {
    // Only the exact value 1 counts.
    return qEnvironmentVariable("VAREK_REQUIRE_POSTGRES") == u"1";
}

ServerDatabase* ServerDatabase::get(QString* reason) {
    // A failure is kept for the rest of the process, so later tests get the reason at once instead
    // of waiting for another connection attempt.
    static QString failure;
    auto& database = instance();
    if (database)
        return database.get();
    if (!failure.isEmpty()) {
        *reason = failure;
        return nullptr;
    }
    PGconn* admin = connect({});
    if (PQstatus(admin) != CONNECTION_OK) {
        failure = QString::fromUtf8(PQerrorMessage(admin)).trimmed() +
                  QStringLiteral(" (set PGHOST, PGPORT, PGUSER and PGPASSWORD to a server's "
                                 "administrator; scripts/test.sh starts one)");
        PQfinish(admin);
        *reason = failure;
        return nullptr;
    }
    // The process id and a random number keep parallel test processes apart, as in
    // varek_test_4711_52. Such a name needs no quoting in SQL.
    const QString name = QStringLiteral("varek_test_%1_%2")
                             .arg(QCoreApplication::applicationPid())
                             .arg(QRandomGenerator::global()->bounded(1000000));
    // PostgreSQL accepts an encoding or collation that differs from the template's only with
    // template0. CREATE DATABASE cannot run inside a transaction, so it gets a call of its own.
    QString error = run(admin, QStringLiteral("CREATE DATABASE %1 TEMPLATE template0 ENCODING "
                                              "'UTF8' LC_COLLATE 'C' LC_CTYPE 'C'")
                                   .arg(name));
    // Roles belong to the whole server, so another test process may have made this one already, or
    // may be making it at the same moment; the two handled conditions cover both cases.
    if (error.isEmpty())
        error = run(admin,
                    QStringLiteral("DO $$ BEGIN CREATE ROLE tester LOGIN PASSWORD 'secret'; "
                                   "EXCEPTION WHEN duplicate_object OR unique_violation THEN NULL; "
                                   "END $$"));
    PQfinish(admin);
    // A connection is bound to one database, so the functions need a new one. From here on each
    // step runs only while error is empty.
    PGconn* own = error.isEmpty() ? connect(name.toUtf8()) : nullptr;
    if (own && PQstatus(own) != CONNECTION_OK)
        error = QString::fromUtf8(PQerrorMessage(own)).trimmed();
    if (error.isEmpty())
        error = run(own, db::serverFunctionsSql());
    if (error.isEmpty())
        error = run(own, QStringLiteral("GRANT ALL ON DATABASE %1 TO tester").arg(name));
    if (!error.isEmpty()) {
        // The pointer is null when an earlier step failed, which PQfinish accepts.
        PQfinish(own);
        failure = error;
        *reason = failure;
        return nullptr;
    }
    // The constructor is private, which rules out make_unique. The object now owns the connection.
    database.reset(new ServerDatabase(name, own));
    ::testing::AddGlobalTestEnvironment(new DropAtEnd);
    return database.get();
}

ServerDatabase::ServerDatabase(QString name, pg_conn* admin)
    : name_(std::move(name)), admin_(admin) {}

ServerDatabase::~ServerDatabase() {
    // A session cannot drop the database it is connected to, so this one ends first. The databases
    // go before the roles, because a role cannot be dropped while it owns objects or holds grants
    // in them.
    PQfinish(admin_);
    PGconn* admin = connect({});
    if (PQstatus(admin) == CONNECTION_OK) {
        // FORCE ends sessions that are still open on the database, which would otherwise block the
        // drop.
        for (const QString& name : extraDatabases_ + QStringList{name_})
            run(admin, QStringLiteral("DROP DATABASE IF EXISTS %1 WITH (FORCE)").arg(name));
        for (const QString& role : roles_)
            run(admin, QStringLiteral("DROP ROLE IF EXISTS \"%1\"")
                           .arg(QString(role).replace(QLatin1Char('"'), QStringLiteral("\"\""))));
    }
    PQfinish(admin);
}

QString ServerDatabase::createDatabase() {
    // The first further database of varek_test_4711_52 is varek_test_4711_52_1. The list grows
    // only after success, so a failed attempt does not use up a number.
    const QString name = QStringLiteral("%1_%2").arg(name_).arg(extraDatabases_.size() + 1);
    PGconn* admin = connect({});
    QString error =
        PQstatus(admin) == CONNECTION_OK
            ? run(admin, QStringLiteral("CREATE DATABASE %1 TEMPLATE template0 ENCODING "
                                        "'UTF8' LC_COLLATE 'C' LC_CTYPE 'C'")
                             .arg(name))
            : QString::fromUtf8(PQerrorMessage(admin)).trimmed();
    // Closed before the throw, with the message already copied, so the error path leaks no
    // connection.
    PQfinish(admin);
    if (!error.isEmpty())
        throw std::runtime_error(error.toStdString());
    extraDatabases_ << name;
    return name;
}

void ServerDatabase::dropRoleAtEnd(const QString& role) {
    if (!roles_.contains(role))
        roles_ << role;
}

QString ServerDatabase::serverName() const {
    return QStringLiteral("dbname=") + name_;
}

// Runs in the process's main database, not in those made by createDatabase.
QString ServerDatabase::exec(const QString& sql) {
    return run(admin_, sql);
}

} // namespace testpg
