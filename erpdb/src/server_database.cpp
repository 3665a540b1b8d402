// The ERP database on a PostgreSQL server: creation, accounts and settings.
#include "embedded_sql.h"
#include "erpdb/server.h"
#include "pg_util.h"
#include "platform/core/errors.h"
#include "platform/db/connection.h"
#include "platform/db/errors.h"
#include "platform/db/hook.h"
#include "platform/db/libpq.h"
#include "platform/db/server_functions.h"
#include "platform/db/session.h"
#include "server_schema.h"

#include <QThread>

namespace erpdb {

namespace {

using db::libpq;

constexpr int kMaxIdentifierBytes = 63;

QString rolePasswordSetting(const QString& role) {
    return QStringLiteral("role.%1.password_hash").arg(role.toUpper());
}

QString currentDatabase(db::Connection& connection) {
    return pg::query(connection, QStringLiteral("SELECT current_database()")).front().front();
}

// The schema of the pgcrypto extension (bcrypt for the role password), quoted.
QString cryptoSchema(db::Connection& connection) {
    return pg::identifier(
        pg::query(connection, QStringLiteral("SELECT n.nspname FROM pg_extension e JOIN "
                                             "pg_namespace n ON n.oid = e.extnamespace "
                                             "WHERE e.extname = 'pgcrypto'"))
            .front()
            .front());
}

class Transaction {
public:
    explicit Transaction(db::Connection& connection) : connection_(connection) {
        pg::execute(connection_, QStringLiteral("BEGIN"));
    }
    ~Transaction() {
        if (!done_)
            libpq().PQclear(libpq().PQexec(connection_.postgres(), "ROLLBACK"));
    }
    Transaction(const Transaction&) = delete;
    Transaction& operator=(const Transaction&) = delete;
    void commit() {
        pg::execute(connection_, QStringLiteral("COMMIT"));
        done_ = true;
    }

private:
    db::Connection& connection_;
    bool done_ = false;
};

} // namespace

QString serverRoleName(const QString& databaseName) {
    const QString name = QString::fromLatin1(kRole) + QLatin1Char('@') + databaseName;
    if (name.toUtf8().size() > kMaxIdentifierBytes)
        throw core::Error(
            QStringLiteral("The database name %1 is too long for its role name (at most %2 bytes).")
                .arg(databaseName)
                .arg(kMaxIdentifierBytes - int(sizeof kRole)));
    return name;
}

std::unique_ptr<db::Connection> openServerAdministration(const QString& conninfo) {
    if (!db::isServerName(conninfo))
        throw core::Error(QStringLiteral("Not a server database: give a postgresql:// URI or a "
                                         "libpq key/value string."));
    return db::Connection::open(db::Session::defaultSession(),
                                db::ConnectParams({QStringLiteral("SERVER NAME=") + conninfo}));
}

bool isErpServerDatabase(db::Connection& connection) {
    return !pg::query(
                connection,
                QStringLiteral("SELECT 1 FROM pg_catalog.pg_class c JOIN pg_catalog.pg_namespace "
                               "n ON n.oid = c.relnamespace WHERE n.nspname = 'erpdb' AND "
                               "c.relname = 'settings'"))
                .empty();
}

void createServerDatabase(const QString& conninfo, const CreateOptions& options) {
    if (options.rolePassword.isEmpty() || options.userPassword.isEmpty())
        throw core::Error(QStringLiteral("A new database needs the role password and the first "
                                         "account's password."));
    if (!isValidRolePassword(options.rolePassword))
        throw core::Error(QStringLiteral("The role password may hold letters, digits and '_' "
                                         "only."));
    auto admin = openServerAdministration(conninfo);
    db::Connection& c = *admin;
    const QString database = currentDatabase(c);
    const QString role = serverRoleName(database);
    const bool taken =
        !pg::query(c, QStringLiteral("SELECT 1 FROM pg_catalog.pg_namespace WHERE nspname IN "
                                     "('erpdb', 'VAREK', 'VAREK_MAT', 'VAREK_FIS', 'VAREK_FIN', "
                                     "'VAREK_PEC')"))
             .empty();
    if (taken)
        throw core::Error(
            QStringLiteral("The database %1 already holds the ERP schemas.").arg(database));
    if (!pg::query(c, QStringLiteral("SELECT 1 FROM pg_catalog.pg_roles WHERE rolname = $1"),
                   {role})
             .empty())
        throw core::Error(QStringLiteral("The role %1 already exists on the server: drop it, or "
                                         "put the ERP database under another database name.")
                              .arg(role));
    Transaction transaction(c);
    // Roles are created in the same transaction: a failure leaves none behind.
    pg::execute(c, QStringLiteral("CREATE ROLE %1 NOLOGIN").arg(pg::identifier(role)));
    pg::execute(c, QStringLiteral("CREATE SCHEMA \"VAREK\"; CREATE SCHEMA \"VAREK_MAT\"; "
                                  "CREATE SCHEMA \"VAREK_FIS\"; CREATE SCHEMA \"VAREK_FIN\"; "
                                  "CREATE SCHEMA \"VAREK_PEC\"; CREATE SCHEMA erpdb; "
                                  "REVOKE ALL ON SCHEMA erpdb FROM PUBLIC"));
    db::installServerFunctions(c);
    // SQLite's TOTAL, for the tax view: the sum of the values that are not NULL, else 0.
    pg::execute(c, QStringLiteral("CREATE EXTENSION IF NOT EXISTS pgcrypto SCHEMA erpdb; "
                                  "CREATE AGGREGATE erpdb.total(numeric) (SFUNC = numeric_add, "
                                  "STYPE = numeric, INITCOND = '0')"));
    pg::execute(c, server::schemaSql());
    QString objects = QString::fromUtf8(embedded::serverObjectsSql);
    objects.replace(QStringLiteral("@ROLE@"), pg::identifier(role))
        .replace(QStringLiteral("@CRYPTO@"), cryptoSchema(c));
    pg::execute(c, objects);
    pg::execute(c, server::errorFunctionSql(pg::identifier(role)));
    // SET ROLE binds the role's password, and a server that logs statements (all, slow or
    // failing ones) logs their bound values too: not for this database, whose statement texts
    // stay in the log. Only a superuser may change these settings.
    if (pg::query(c, QStringLiteral("SELECT rolsuper FROM pg_catalog.pg_roles WHERE rolname = "
                                    "current_user"))
            .front()
            .front() == QLatin1String("t"))
        pg::execute(c, QStringLiteral("ALTER DATABASE %1 SET log_parameter_max_length = 0; "
                                      "ALTER DATABASE %1 SET log_parameter_max_length_on_error = 0")
                           .arg(pg::identifier(database)));
    // The report's summaries group every tax line of the month: with the server's 4 MB default
    // their sorts spill to disk. A database setting, so an administrator may still change it;
    // a creator who does not own the database leaves the server's default.
    if (pg::query(c, QStringLiteral("SELECT pg_catalog.pg_has_role(current_user, d.datdba, "
                                    "'USAGE') FROM pg_catalog.pg_database d "
                                    "WHERE d.datname = current_database()"))
            .front()
            .front() == QLatin1String("t"))
        pg::execute(c, QStringLiteral("ALTER DATABASE %1 SET work_mem = '32MB'")
                           .arg(pg::identifier(database)));
    setServerSetting(c, QStringLiteral("server_role"), role);
    setServerSetting(c, QString::fromLatin1(kClockOffsetSetting), QStringLiteral("0"));
    setServerRolePassword(c, QString::fromLatin1(kRole), options.rolePassword);
    setServerUser(c, options.userName, options.userPassword);
    transaction.commit();
}

void setServerUser(db::Connection& admin, const QString& userName, const QString& password) {
    const QString name = userName.trimmed().toUpper();
    if (name.isEmpty() || password.isEmpty())
        throw core::Error(QStringLiteral("An account needs a name and a password."));
    // The server sees a SCRAM verifier only, never the password.
    char* verifier = libpq().PQencryptPasswordConn(admin.postgres(), password.toUtf8().constData(),
                                                   name.toUtf8().constData(), "scram-sha-256");
    if (!verifier)
        throw db::DatabaseError(
            QString::fromUtf8(libpq().PQerrorMessage(admin.postgres())).trimmed());
    const QString hashed = QString::fromUtf8(verifier);
    libpq().PQfreemem(verifier);
    const QString role = serverSetting(admin, QStringLiteral("server_role"));
    // Logins are shared by the server's databases: another creation may make the same one at
    // the same moment. A verifier holds no quote (base64 between '$' and ':' signs).
    const QString quotedName = pg::identifier(name);
    const QString literal =
        QLatin1Char('\'') + QString(hashed).remove(QLatin1Char('\'')) + QLatin1Char('\'');
    const QString upsert =
        QStringLiteral("DO $erpdb$ BEGIN\n"
                       "  CREATE ROLE %1 LOGIN NOINHERIT PASSWORD %2;\n"
                       "EXCEPTION WHEN duplicate_object OR unique_violation THEN\n"
                       "  ALTER ROLE %1 LOGIN NOINHERIT PASSWORD %2;\n"
                       "END $erpdb$")
            .arg(quotedName, literal);
    // Two sessions changing the same login at once: the later one fails with "tuple
    // concurrently updated" and succeeds when tried again (after a savepoint inside a
    // transaction, which the failure would otherwise abort).
    const bool inTransaction = libpq().PQtransactionStatus(admin.postgres()) == PQTRANS_INTRANS;
    for (int attempt = 1;; ++attempt) {
        if (inTransaction)
            pg::execute(admin, QStringLiteral("SAVEPOINT erpdb_account"));
        try {
            pg::execute(admin, upsert);
            break;
        } catch (const db::DatabaseError& e) {
            if (attempt == 5 || !e.message().contains(QLatin1String("concurrently updated")))
                throw;
            if (inTransaction)
                pg::execute(admin, QStringLiteral("ROLLBACK TO SAVEPOINT erpdb_account"));
            QThread::msleep(20UL * static_cast<unsigned long>(attempt));
        }
    }
    pg::execute(admin,
                QStringLiteral("GRANT %1 TO %2").arg(pg::identifier(role), pg::identifier(name)));
}

void setServerRolePassword(db::Connection& admin, const QString& role, const QString& password) {
    if (password.isEmpty())
        throw core::Error(QStringLiteral("The role %1 needs a password.").arg(role));
    if (!isValidRolePassword(password))
        throw core::Error(QStringLiteral("The password of the role %1 may hold letters, digits "
                                         "and '_' only.")
                              .arg(role));
    const QString crypto = cryptoSchema(admin);
    pg::query(admin,
              QStringLiteral("INSERT INTO erpdb.settings (name, value) VALUES ($1, "
                             "%1.crypt($2, %1.gen_salt('bf', 10))) ON CONFLICT (name) DO UPDATE "
                             "SET value = excluded.value")
                  .arg(crypto),
              {rolePasswordSetting(role), password});
}

bool isServerRolePassword(db::Connection& admin, const QString& role, const QString& password) {
    const QString crypto = cryptoSchema(admin);
    return !pg::query(admin,
                      QStringLiteral("SELECT 1 FROM erpdb.settings WHERE name = $1 AND "
                                     "value = %1.crypt($2, value)")
                          .arg(crypto),
                      {rolePasswordSetting(role), password})
                .empty();
}

QString serverSetting(db::Connection& admin, const QString& name) {
    const auto rows = pg::query(
        admin, QStringLiteral("SELECT value FROM erpdb.settings WHERE name = $1"), {name});
    return rows.empty() ? QString() : rows.front().front();
}

void setServerSetting(db::Connection& admin, const QString& name, const QString& value) {
    pg::query(admin,
              QStringLiteral("INSERT INTO erpdb.settings (name, value) VALUES ($1, $2) "
                             "ON CONFLICT (name) DO UPDATE SET value = excluded.value"),
              {name, value});
}

} // namespace erpdb
