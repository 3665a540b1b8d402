/*
 * Builds a throwaway ERP database with three companies, as an SQLite file or on a PostgreSQL
 * server, and records the statements that connections run. The constructor creates the database,
 * inserts the rows and then installs process-wide connection hooks, which feed one log shared by
 * all fixtures. Tests connect with settings() or connectLines(). The helpers that change the
 * database use the administrator connection when serverAdmin_ is set, and otherwise open the file
 * for the length of the call.
 */
#include "erp_fixture.h"

#include "erpdb/erpdb.h"
#include "erpdb/server.h"
#include "platform/core/errors.h"
#include "platform/db/connection.h"
#include "platform/db/hook.h"
#include "support/encoded_image.h"
#include "support/erpdb_fixture.h"

#include <QFile>
#include <QRegularExpression>
#include <libpq-fe.h>
#include <sqlite3.h>

namespace sessiontest {

namespace {

// SQLite passes the prepared statement and its SQL text here. The text is the unexpanded one, so a
// bound value appears as its placeholder. The connection is taken from the statement because the
// hook registers no context pointer.
int traceStatement(unsigned, void*, void* statement, void* text) {
    sqlite3* connection = sqlite3_db_handle(static_cast<sqlite3_stmt*>(statement));
    statementLog().emplace_back(connection, QString::fromUtf8(static_cast<const char*>(text)));
    return 0;
}

// A statement the server logged (log_statement = all) and sent to the session as well.
void logServerStatement(void* connection, const PGresult* message) {
    // Cuts the server's prefix: "statement: SELECT 1" and "execute <unnamed>: SELECT 1" are both
    // logged as "SELECT 1". Notices of another form do not match and are dropped.
    static const QRegularExpression logged(QStringLiteral("^(statement|execute [^:]*): "));
    // Only the primary message is read; the server reports bound values in the detail field, so
    // they stay out of the log. The result belongs to libpq, which frees it, so the text is copied
    // and PQclear is not called.
    const QString text = QString::fromUtf8(PQresultErrorField(message, PG_DIAG_MESSAGE_PRIMARY));
    const QRegularExpressionMatch match = logged.match(text);
    if (match.hasMatch())
        statementLog().emplace_back(connection, text.mid(match.capturedLength()));
}

void installStatementLog() {
    // The static's initializer runs once per process. Registering the hooks again for a second
    // fixture would log each statement twice.
    static const bool installed = [] {
        db::addConnectionHook([](sqlite3* connection, const db::ConnectParams&) {
            sqlite3_trace_v2(connection, SQLITE_TRACE_STMT, traceStatement, nullptr);
        });
        db::addServerConnectionHook([](db::Connection& connection, const db::ConnectParams&) {
            pg_conn* server = connection.postgres();
            // The connection handle is passed as the receiver's argument, so entries carry the
            // same pointer that logHandle() returns.
            PQsetNoticeReceiver(server, logServerStatement, server);
            PQclear(PQexec(server, "SET client_min_messages = log"));
        });
        return true;
    }();
    (void)installed;
}

} // namespace

ErpFixture::ErpFixture(testpg::Backend backend)
    : backend_(backend), path_(dir_.filePath(QStringLiteral("erp.db"))) {
    erpdb::CreateOptions options;
    options.rolePassword = QString::fromLatin1(kRolePassword);
    options.userName = QString::fromLatin1(kUser);
    options.userPassword = password();
    const QString logo =
        QString::fromLatin1(testsupport::encodedImage(4, 3, Qt::red, "BMP").toHex());
    // In the file, schema and table form a single quoted name with a dot in it. The server branch
    // below replaces this text with a real schema and bytea literals.
    QString companies = QStringLiteral(
        "INSERT INTO \"VAREK_FIS.EMPRESA\" (CODIGO_EMPRESA, RAZAO_SOCIAL, LOGOTIPO) VALUES "
        "(1, 'Açúcar e Café do Vale ltda', X'%1'), (2, 'Sem Logotipo', NULL), "
        "(3, 'Logotipo Estragado', X'00010203')");
    if (backend_ == testpg::Backend::PostgreSql) {
        // On failure the reason lands in unavailable_ and the constructor stops: no rows, no
        // administrator connection, and a path_ that still names a file nobody created.
        testpg::ServerDatabase* server = testpg::ServerDatabase::get(&unavailable_);
        if (!server)
            return;
        const QString name = server->createDatabase();
        // A PostgreSQL role belongs to the whole server, so dropping the scratch database alone
        // would leave it behind.
        server->dropRoleAtEnd(erpdb::serverRoleName(name));
        path_ = QStringLiteral("dbname=") + name;
        // Logins outlive the test processes that made them.
        options.adoptExistingLogin = true;
        erpdb::createServerDatabase(path_, options);
        // Needed before the next exec(), which would otherwise take path_ for an SQLite file. The
        // ALTER DATABASE setting applies to sessions started after it, so it has to precede the
        // tests' connections.
        serverAdmin_ = erpdb::openServerAdministration(path_);
        // The statement log reads what the server logs of every session.
        exec(QStringLiteral("ALTER DATABASE %1 SET log_statement = 'all'").arg(name));
        companies = QStringLiteral(
            "INSERT INTO \"VAREK_FIS\".\"EMPRESA\" (\"CODIGO_EMPRESA\", \"RAZAO_SOCIAL\", "
            "\"LOGOTIPO\") VALUES (1, 'Açúcar e Café do Vale ltda', '\\x%1'::bytea), "
            "(2, 'Sem Logotipo', NULL), (3, 'Logotipo Estragado', '\\x00010203'::bytea)");
    } else {
        erpdb::createDatabase(path_, options);
    }
    exec(companies.arg(logo));
    erpdb::installConnectionHook();
    installStatementLog();
}

// Defined here because the header only declares db::Connection, and destroying the unique_ptr
// needs the complete type.
ErpFixture::~ErpFixture() = default;

QString ErpFixture::password() const {
    return QString::fromLatin1(
        backend_ == testpg::Backend::PostgreSql ? erpdb::test::kServerLoginPassword : kPassword);
}

void ErpFixture::exec(const QString& sql) const {
    if (serverAdmin_) {
        PGresult* r = PQexec(serverAdmin_->postgres(), sql.toUtf8().constData());
        const ExecStatusType status = PQresultStatus(r);
        // Status and message are taken out first, since PQclear frees the memory they come from.
        const QString message = QString::fromUtf8(PQresultErrorMessage(r)).trimmed();
        PQclear(r);
        if (status != PGRES_COMMAND_OK && status != PGRES_TUPLES_OK)
            throw core::Error(QStringLiteral("fixture: %1").arg(message));
        return;
    }
    sqlite3* connection = nullptr;
    // Opened without the create flag, so a wrong path gives an error and not a new empty database.
    sqlite3_open_v2(QFile::encodeName(path_).constData(), &connection, SQLITE_OPEN_READWRITE,
                    nullptr);
    char* error = nullptr;
    const int rc = sqlite3_exec(connection, sql.toUtf8().constData(), nullptr, nullptr, &error);
    const QString message = error ? QString::fromUtf8(error) : QString();
    sqlite3_free(error);
    sqlite3_close(connection);
    // Thrown only after the error text is freed and the handle closed, so a failing statement
    // leaks neither.
    if (rc != SQLITE_OK)
        throw core::Error(QStringLiteral("fixture: %1").arg(message));
}

session::DeploymentSettings ErpFixture::settings() const {
    session::DeploymentSettings settings;
    settings.serverName = path_;
    settings.userName = QString::fromLatin1(kUser);
    settings.password = password();
    settings.rolePassword = QString::fromLatin1(kRolePassword);
    return settings;
}

QStringList ErpFixture::connectLines() const {
    return {QStringLiteral("SERVER NAME=") + path_,
            QStringLiteral("USER NAME=") + QString::fromLatin1(kUser),
            QStringLiteral("PASSWORD=") + password()};
}

// The offset is stored in the database as decimal text, for example "7200" for two hours. A test
// whose connection is already open has to close it before the new value counts.
void ErpFixture::setClockOffset(long long seconds) const {
    const QString setting = QString::fromLatin1(erpdb::kClockOffsetSetting);
    if (serverAdmin_) {
        erpdb::setServerSetting(*serverAdmin_, setting, QString::number(seconds));
        return;
    }
    sqlite3* connection = nullptr;
    sqlite3_open_v2(QFile::encodeName(path_).constData(), &connection, SQLITE_OPEN_READWRITE,
                    nullptr);
    erpdb::setSetting(connection, setting, QString::number(seconds));
    sqlite3_close(connection);
}

// Created on first use and returned by reference, so the hooks append to the same list that
// callers clear.
std::vector<std::pair<const void*, QString>>& statementLog() {
    static std::vector<std::pair<const void*, QString>> log;
    return log;
}

QStringList loggedStatements(const QString& needle) {
    QStringList found;
    for (const auto& [connection, text] : statementLog()) {
        if (text.contains(needle, Qt::CaseInsensitive))
            found << text;
    }
    return found;
}

// A connection has one backend handle: the SQLite one if set, else the libpq one. Compare it with
// the first member of a log entry.
const void* logHandle(const db::Connection& connection) {
    if (connection.sqlite())
        return connection.sqlite();
    return connection.postgres();
}

} // namespace sessiontest
