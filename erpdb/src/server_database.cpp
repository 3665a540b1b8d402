// The ERP database on a PostgreSQL server: creation, accounts and settings.
#include "embedded_sql.h"
#include "erpdb/erpdb.h"
#include "erpdb/server.h"
#include "passwords.h"
#include "pg_util.h"
#include "platform/core/errors.h"
#include "platform/db/connection.h"
#include "platform/db/driver.h"
#include "platform/db/errors.h"
#include "platform/db/hook.h"
#include "platform/db/libpq.h"
#include "platform/db/server_functions.h"
#include "platform/db/session.h"
#include "role_password_rules.h"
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

bool isSuperuser(db::Connection& connection) {
    return pg::query(connection, QStringLiteral("SELECT rolsuper FROM pg_catalog.pg_roles WHERE "
                                                "rolname = current_user"))
               .front()
               .front() == QLatin1String("t");
}

// Refuses to send a secret (a verifier, a hash) that this session's statement log would keep.
void requireUnloggedSecrets(db::Connection& admin) {
    if (isSuperuser(admin))
        return;
    const QStringList logging =
        pg::query(admin, QStringLiteral(
                             "SELECT current_setting('log_statement') IN ('ddl', 'mod', 'all'), "
                             "current_setting('log_min_duration_statement')::int >= 0 OR "
                             "current_setting('log_min_duration_sample')::int >= 0 OR "
                             "current_setting('log_transaction_sample_rate')::float8 > 0"))
            .front();
    if (logging.contains(QStringLiteral("t")))
        throw core::Error(QStringLiteral(
            "The server logs this session's statements (log_statement, "
            "log_min_duration_statement), and only a superuser may stop that for one session: "
            "a password's verifier would reach the server's log. Run the command as a "
            "superuser, or turn statement logging off first."));
}

// What the server knows of a login: whether it exists, is a superuser, is an account of this
// database (a member of its group role `role`) or of another ERP database.
struct Login {
    bool exists = false;
    bool superuser = false;
    bool accountHere = false;
    bool accountElsewhere = false;
};

Login login(db::Connection& admin, const QString& name, const QString& role) {
    const auto rows =
        pg::query(admin,
                  QStringLiteral(
                      "SELECT r.rolsuper, "
                      "EXISTS (SELECT FROM pg_catalog.pg_auth_members m JOIN pg_catalog.pg_roles g "
                      "ON g.oid = m.roleid WHERE m.member = r.oid AND g.rolname = $2), "
                      "EXISTS (SELECT FROM pg_catalog.pg_auth_members m JOIN pg_catalog.pg_roles g "
                      "ON g.oid = m.roleid WHERE m.member = r.oid AND starts_with(g.rolname, $3)) "
                      "FROM pg_catalog.pg_roles r WHERE r.rolname = $1"),
                  {name, role, QString::fromLatin1(kRole) + QLatin1Char('@')});
    if (rows.empty())
        return {};
    const QStringList& row = rows.front();
    return {true, row[0] == QLatin1String("t"), row[1] == QLatin1String("t"),
            row[2] == QLatin1String("t")};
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
    auto admin =
        db::Connection::open(db::Session::defaultSession(),
                             db::ConnectParams({QStringLiteral("SERVER NAME=") + conninfo}));
    // Accounts' password verifiers and the role's hash go to the server in statements: a
    // superuser keeps this session's statements and their values out of the server's log.
    // Other administrators cannot; secrets are refused then when the server logs them
    // (requireUnloggedSecrets).
    if (isSuperuser(*admin))
        pg::execute(*admin, QStringLiteral("SET log_statement = 'none'; "
                                           "SET log_min_duration_statement = -1; "
                                           "SET log_min_duration_sample = -1; "
                                           "SET log_transaction_sample_rate = 0; "
                                           "SET log_parameter_max_length = 0; "
                                           "SET log_parameter_max_length_on_error = 0; "
                                           "SET log_min_error_statement = panic"));
    return admin;
}

bool isErpServerDatabase(db::Connection& connection) {
    return !pg::query(
                connection,
                QStringLiteral("SELECT 1 FROM pg_catalog.pg_class c JOIN pg_catalog.pg_namespace "
                               "n ON n.oid = c.relnamespace WHERE n.nspname = 'erpdb' AND "
                               "c.relname = 'settings'"))
                .empty();
}

ServerCreation createServerDatabase(const QString& conninfo, const CreateOptions& options) {
    configureDatabaseLayer();
    requireCreationPasswords(options);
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
    pg::execute(c, server::storageSql());
    QString objects = QString::fromUtf8(embedded::serverObjectsSql);
    objects.replace(QStringLiteral("@ROLE@"), pg::identifier(role))
        .replace(QStringLiteral("@CRYPTO@"), cryptoSchema(c));
    pg::execute(c, objects);
    pg::execute(c, server::errorFunctionSql(pg::identifier(role)));
    // SET ROLE binds the role's password, and a server that logs statements (all, slow or
    // failing ones) logs their bound values too: not for this database, whose statement texts
    // stay in the log. Only a superuser may change these settings.
    if (isSuperuser(c))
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
    ServerCreation created;
    created.account = setServerUser(c, options.userName, options.userPassword,
                                    {true, options.adoptExistingLogin});
    transaction.commit();
    // Names sort and compare as the file's (and Oracle's binary order) only under C.
    const QString collation =
        pg::query(c, QStringLiteral("SELECT datcollate FROM pg_catalog.pg_database WHERE "
                                    "datname = current_database()"))
            .front()
            .front();
    if (collation != QLatin1String("C") && collation != QLatin1String("POSIX"))
        created.warnings << QStringLiteral(
                                "The database %1 sorts text under the collation %2, not C: "
                                "names and codes sort differently from the file and Oracle's "
                                "binary order, and indexes on text serve fewer reports. "
                                "Create it with --lc-collate=C --template=template0.")
                                .arg(database, collation);
    return created;
}

AccountChange setServerUser(db::Connection& admin, const QString& userName, const QString& password,
                            ExistingLogins existing) {
    const QString name = db::loginName(userName);
    if (name.isEmpty() || password.isEmpty())
        throw core::Error(QStringLiteral("An account needs a name and a password."));
    const QString role = serverSetting(admin, QStringLiteral("server_role"));
    requireUnloggedSecrets(admin);
    // The server sees a SCRAM verifier only, never the password.
    char* verifier = libpq().PQencryptPasswordConn(admin.postgres(), password.toUtf8().constData(),
                                                   name.toUtf8().constData(), "scram-sha-256");
    if (!verifier)
        throw db::DatabaseError(
            QString::fromUtf8(libpq().PQerrorMessage(admin.postgres())).trimmed());
    const QString hashed = QString::fromUtf8(verifier);
    libpq().PQfreemem(verifier);
    // A verifier holds no quote (base64 between '$' and ':' signs).
    const QString literal =
        QLatin1Char('\'') + QString(hashed).remove(QLatin1Char('\'')) + QLatin1Char('\'');
    const QString quotedName = pg::identifier(name);
    // Logins are shared by the server's databases: another creation may make the same one at
    // the same moment, and two sessions changing one login at once fail the later one with
    // "tuple concurrently updated". Both succeed when tried again (after a savepoint inside a
    // transaction, which the failure would otherwise abort).
    const bool inTransaction = libpq().PQtransactionStatus(admin.postgres()) == PQTRANS_INTRANS;
    for (int attempt = 1;; ++attempt) {
        if (inTransaction)
            pg::execute(admin, QStringLiteral("SAVEPOINT erpdb_account"));
        try {
            const Login found = login(admin, name, role);
            if (found.superuser)
                throw core::Error(QStringLiteral("%1 is a superuser of the server: erpdb changes "
                                                 "no superuser.")
                                      .arg(name));
            AccountChange change = AccountChange::Created;
            QString statement = QStringLiteral("CREATE ROLE %1 LOGIN NOINHERIT PASSWORD %2");
            if (found.accountHere) {
                change = AccountChange::PasswordChanged;
                statement = QStringLiteral("ALTER ROLE %1 LOGIN NOINHERIT PASSWORD %2");
            } else if (found.exists && found.accountElsewhere && existing.joinAccounts) {
                // Its password is the other database's too: kept.
                change = AccountChange::Joined;
                statement.clear();
            } else if (found.exists && existing.adopt) {
                change = AccountChange::Adopted;
                statement = QStringLiteral("ALTER ROLE %1 LOGIN NOINHERIT PASSWORD %2");
            } else if (found.exists) {
                throw core::Error(
                    QStringLiteral("The login %1 exists on the server and is not an account of "
                                   "this ERP database%2: erpdb leaves it alone unless told to "
                                   "adopt it (--adopt), which sets its password for the whole "
                                   "server.")
                        .arg(name, found.accountElsewhere
                                       ? QStringLiteral(" (it is one of another)")
                                       : QString()));
            }
            if (!statement.isEmpty())
                pg::execute(admin, statement.arg(quotedName, literal));
            if (!found.accountHere)
                pg::execute(admin,
                            QStringLiteral("GRANT %1 TO %2").arg(pg::identifier(role), quotedName));
            if (inTransaction)
                pg::execute(admin, QStringLiteral("RELEASE SAVEPOINT erpdb_account"));
            return change;
        } catch (const db::DatabaseError& e) {
            const bool raced = e.message().contains(QLatin1String("concurrently updated")) ||
                               e.message().contains(QLatin1String("already exists"));
            if (attempt == 5 || !raced)
                throw;
            if (inTransaction)
                pg::execute(admin, QStringLiteral("ROLLBACK TO SAVEPOINT erpdb_account"));
            QThread::msleep(20UL * static_cast<unsigned long>(attempt));
        }
    }
}

void setServerRolePassword(db::Connection& admin, const QString& role, const QString& password) {
    requireRolePassword(role, password);
    requireUnloggedSecrets(admin);
    // Hashed here: the server never sees the password.
    const QString hashed = passwords::bcrypt(password);
    if (hashed.isEmpty())
        throw core::Error(QStringLiteral("Cannot hash the password of the role %1.").arg(role));
    setServerSetting(admin, rolePasswordSetting(role), hashed);
}

bool isServerRolePassword(db::Connection& admin, const QString& role, const QString& password) {
    return passwords::verifyBcrypt(password, serverSetting(admin, rolePasswordSetting(role)));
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
