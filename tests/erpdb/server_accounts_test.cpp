// An ERP database on a server as its administrator and its logins meet it: no erpdb command
// writes a secret into the server's log; `erpdb user` and `erpdb create` leave other logins
// alone unless told; login names and addresses read as Oracle and the help say.
#include "erpdb/server.h"
#include "platform/db/connection.h"
#include "platform/db/hook.h"
#include "support/erpdb_fixture.h"
#include "support/pg_server.h"

#include <QCoreApplication>
#include <QProcess>
#include <QUrlQuery>
#include <gtest/gtest.h>
#include <libpq-fe.h>

namespace {

using erpdb::test::ErpDatabase;

// Exercises ERP databases on a PostgreSQL server, partly through the library in this process and
// partly by starting the erpdb program, and then checks what the server really holds. run() starts
// the program with the variables environment() picked and collects its exit code and output;
// adminValue() and logsIn() look at the roles and passwords that result. The server is shared, so
// logins made here carry the process id and are registered for dropping at the end. Tests that
// create a database by hand also drop it by hand.
struct Finished {
    int exitCode = -1;
    QString out;
    QString err;
};

// A process that does not finish within two minutes is recorded as a failure, but the function
// still returns what was read. A crash gives -1, because exitCode() means nothing unless the exit
// was normal.
Finished run(const QString& program, const QStringList& args, const QProcessEnvironment& env) {
    QProcess process;
    process.setProcessEnvironment(env);
    process.start(program, args);
    EXPECT_TRUE(process.waitForFinished(120000)) << program.toStdString();
    return {process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1,
            QString::fromLocal8Bit(process.readAllStandardOutput()),
            QString::fromLocal8Bit(process.readAllStandardError())};
}

QString erpdbProgram() {
    // The program is expected beside the test binary.
    return QCoreApplication::applicationDirPath() + QStringLiteral("/erpdb");
}

/// The test's environment (the server's PG* variables) with `set` added and the VAREK_*
/// variables of the test run left out.
QProcessEnvironment environment(const QList<std::pair<QString, QString>>& set) {
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    // Removal comes before insertion, so a test can still pass its own value for one of these
    // variables, and one it does not pass stays unset whatever the test run had.
    for (const char* name : {"VAREK_DB_USER", "VAREK_DB_PASSWORD", "VAREK_ROLE_PASSWORD"})
        env.remove(QString::fromLatin1(name));
    for (const auto& [name, value] : set)
        env.insert(name, value);
    return env;
}

/// A name of this process for a login of the shared server, dropped when the process ends.
QString processLogin(testpg::ServerDatabase& server, const char* stem) {
    // Stem "t38new" in process 4711 gives "T38NEW_4711". Upper case is what erpdb makes of an
    // unquoted name, so the same text fits both the command line and the catalog.
    const QString name = QStringLiteral("%1_%2")
                             .arg(QString::fromLatin1(stem))
                             .arg(QCoreApplication::applicationPid());
    // Registered before the login exists, so that a test which stops early does not leave it on
    // the shared server.
    server.dropRoleAtEnd(name.toUpper());
    return name.toUpper();
}

/// The first value of `sql` run as the administrator ("" when none).
QString adminValue(const ErpDatabase& erp, const QString& sql) {
    PGresult* r = PQexec(erp.serverAdmin()->postgres(), sql.toUtf8().constData());
    // The value is copied before PQclear() because PQgetvalue() points into the result. A failed
    // query reads as an empty string too; booleans come back as "t" or "f".
    const QString value = PQresultStatus(r) == PGRES_TUPLES_OK && PQntuples(r) > 0
                              ? QString::fromUtf8(PQgetvalue(r, 0, 0))
                              : QString();
    PQclear(r);
    return value;
}

/// Whether `user` logs in to `database` with `password` (the PG* environment's host and port).
bool logsIn(const QString& database, const QString& user, const QString& password) {
    // The byte arrays own the text that `values` points to, so they have to live until the
    // connection attempt is over.
    const QByteArray d = database.toUtf8(), u = user.toUtf8(), p = password.toUtf8();
    const char* keys[] = {"dbname", "user", "password", "connect_timeout", nullptr};
    const char* values[] = {d.constData(), u.constData(), p.constData(), "10", nullptr};
    // The 0 keeps the database name literal; it is not expanded as a connection string.
    PGconn* conn = PQconnectdbParams(keys, values, 0);
    const bool ok = PQstatus(conn) == CONNECTION_OK;
    // libpq wants PQfinish() after a failed attempt as well, to free the connection object.
    PQfinish(conn);
    return ok;
}

class ServerAccounts : public testing::Test {
protected:
    void SetUp() override {
        QString reason;
        server_ = testpg::ServerDatabase::get(&reason);
        VAREK_SKIP_WITHOUT_SERVER(reason);
    }

    /// A new empty database on the server, its ERP group role dropped at the end; its name.
    QString emptyDatabase() {
        const QString name = server_->createDatabase();
        // The group role belongs to the server and not to the database, so it needs its own
        // cleanup.
        server_->dropRoleAtEnd(erpdb::serverRoleName(name));
        return name;
    }

    // Set in SetUp() and not owned by the fixture.
    testpg::ServerDatabase* server_ = nullptr;
};

// What the server logs of the administrator's session, sent to it as well.
QStringList& serverLog() {
    // Static, because the notice receiver below is a plain function without captures and needs a
    // place it can reach.
    static QStringList log;
    return log;
}

// The administrator's commands with every statement logged: the server's log holds neither the
// role's password nor an account's, nor a password verifier.
TEST_F(ServerAccounts, NoAdministrationWritesASecretIntoTheServersLog) {
    const QString database = emptyDatabase();
    // Settings made with ALTER DATABASE apply to sessions started afterwards, so they have to be
    // in place before the administration connects.
    for (const char* setting : {"log_statement = 'all'", "log_min_duration_statement = 0"})
        ASSERT_EQ(server_->exec(QStringLiteral("ALTER DATABASE \"%1\" SET %2")
                                    .arg(database, QString::fromLatin1(setting))),
                  QString());
    serverLog().clear();
    // The hook works inside this process, which is why this test calls the library directly
    // instead of starting the program. The receiver is set before client_min_messages is lowered,
    // so the log lines that follow already arrive in serverLog().
    const int hook =
        db::addServerConnectionHook([](db::Connection& connection, const db::ConnectParams&) {
            PQsetNoticeReceiver(
                connection.postgres(),
                [](void*, const PGresult* message) {
                    // libpq frees the message when the receiver returns, so the text is copied.
                    serverLog() << QString::fromUtf8(PQresultErrorMessage(message));
                },
                nullptr);
            PQclear(PQexec(connection.postgres(), "SET client_min_messages = log"));
        });
    // The first pair is used when the database is created and the second pair for the later
    // changes, so both ways of setting a password are covered.
    const QString secrets[] = {QStringLiteral("FirstRole_38"), QStringLiteral("first-login-38"),
                               QStringLiteral("SecondRole_38"), QStringLiteral("second-login-38")};
    const QString path = QStringLiteral("dbname=") + database;
    erpdb::CreateOptions options;
    options.rolePassword = secrets[0];
    options.userName = processLogin(*server_, "T38LOG");
    options.userPassword = secrets[1];
    try {
        erpdb::createServerDatabase(path, options);
        auto admin = erpdb::openServerAdministration(path);
        erpdb::setServerRolePassword(*admin, QStringLiteral("VAREK_USER"), secrets[2]);
        // Shows that the change took effect, and puts the check of a password under the same
        // logging as its setting.
        EXPECT_TRUE(erpdb::isServerRolePassword(*admin, QStringLiteral("VAREK_USER"), secrets[2]));
        erpdb::setServerUser(*admin, options.userName, secrets[3]);
    } catch (const std::exception& e) {
        ADD_FAILURE() << e.what();
    }
    // Reached after a caught failure too. Left in place, the hook would go on recording the
    // connections of later tests.
    db::removeServerConnectionHook(hook);
    // Guards the loop below, which would pass without checking anything if no message had been
    // captured.
    EXPECT_FALSE(serverLog().filter(QStringLiteral("statement: ")).isEmpty())
        << "the server logged nothing: the capture does not work";
    for (const QString& message : serverLog()) {
        for (const QString& secret : secrets)
            EXPECT_FALSE(message.contains(secret)) << message.toStdString();
        // A verifier is as unwelcome in the log as the password: this is how PostgreSQL's SCRAM
        // verifiers begin, and the next check looks for the bcrypt prefix.
        EXPECT_FALSE(message.contains(QStringLiteral("SCRAM-SHA-256$"))) << message.toStdString();
        EXPECT_FALSE(message.contains(QStringLiteral("$2a$"))) << message.toStdString();
    }
}

// An administrator that may create roles but is no superuser cannot keep its statements out of
// a server log that records them: the creation is refused before a secret is sent, and leaves
// nothing behind.
TEST_F(ServerAccounts, ALoggedSessionThatCannotStopLoggingSendsNoSecret) {
    const QString admin = processLogin(*server_, "T38ADMIN");
    const QString database =
        QStringLiteral("t38_logged_%1").arg(QCoreApplication::applicationPid());
    // The order matters: the role must exist to own the database, and the database must exist to
    // be altered. The role's name is quoted because PostgreSQL would fold its capitals to lower
    // case.
    for (const QString& sql :
         {QStringLiteral("CREATE ROLE \"%1\" LOGIN CREATEROLE PASSWORD 'admin-38'").arg(admin),
          QStringLiteral("CREATE DATABASE %1 OWNER \"%2\" TEMPLATE template0 ENCODING 'UTF8' "
                         "LC_COLLATE 'C' LC_CTYPE 'C'")
              .arg(database, admin),
          QStringLiteral("ALTER DATABASE %1 SET log_statement = 'all'").arg(database)})
        ASSERT_EQ(server_->exec(sql), QString()) << sql.toStdString();
    server_->dropRoleAtEnd(erpdb::serverRoleName(database));
    erpdb::CreateOptions options;
    options.rolePassword = QStringLiteral("Role_38");
    options.userName = processLogin(*server_, "T38LOGGED");
    options.userPassword = QStringLiteral("logged-38");
    // Connects as the new role instead of the PG* environment's user, so the session has
    // CREATEROLE but no superuser rights.
    const QString path = QStringLiteral("dbname=%1 user=%2 password=admin-38").arg(database, admin);
    try {
        erpdb::createServerDatabase(path, options);
        ADD_FAILURE() << "created while the server logs the session's statements";
    } catch (const std::exception& e) {
        // The reason is checked as well, so that a failed login, for example, does not count as
        // the refusal.
        EXPECT_TRUE(
            QString::fromUtf8(e.what()).contains(QStringLiteral("logs this session's statements")))
            << e.what();
    }
    auto connection = erpdb::openServerAdministration(path);
    // The refused creation must not have left a database that is taken for an ERP one.
    EXPECT_FALSE(erpdb::isErpServerDatabase(*connection));
    connection.reset();
    // Our own session is closed first; FORCE ends others that remain. The database has to go
    // before its owner, since PostgreSQL does not drop a role that still owns one.
    server_->exec(QStringLiteral("DROP DATABASE %1 WITH (FORCE)").arg(database));
}

// erpdb user changes an account of this database, creates a new login, adopts another
// application's login only when told, and never changes a superuser; it says which it did.
TEST_F(ServerAccounts, UserTakesOtherLoginsOnlyWhenTold) {
    ErpDatabase erp(testpg::Backend::PostgreSql);
    ASSERT_EQ(erp.serverUnavailable(), QString());
    // The address has the form "dbname=NAME"; the part after the first '=' is the name.
    const QString database = erp.path().section(u'=', 1);
    const QString groupRole = erpdb::serverRoleName(database);
    const QString other = processLogin(*server_, "T38OTHER");
    // INHERIT is spelled out because the refused attempt below must leave that attribute as it
    // was.
    ASSERT_EQ(server_->exec(QStringLiteral("CREATE ROLE \"%1\" LOGIN INHERIT PASSWORD "
                                           "'other-application'")
                                .arg(other)),
              QString());
    // The administrator of the test connection serves as the superuser that must not be touched.
    const QString superuser = adminValue(erp, QStringLiteral("SELECT current_user"));
    const QProcessEnvironment env =
        environment({{QStringLiteral("VAREK_DB_PASSWORD"), QStringLiteral("account-38")}});
    // The password reaches the program through the environment, so the arguments differ in just
    // the name and --adopt.
    const auto user = [&](const QString& name, bool adopt) {
        QStringList args{QStringLiteral("user"), erp.path(), name};
        if (adopt)
            args << QStringLiteral("--adopt");
        return run(erpdbProgram(), args, env);
    };
    const auto member = [&](const QString& name) {
        // Granted, not what a superuser has anyway.
        return adminValue(erp, QStringLiteral("SELECT EXISTS (SELECT FROM pg_auth_members m JOIN "
                                              "pg_roles g ON g.oid = m.roleid JOIN pg_roles r ON "
                                              "r.oid = m.member WHERE r.rolname = '%1' AND "
                                              "g.rolname = '%2')")
                                   .arg(name, groupRole));
    };

    // The login exists but is no account of this database. Without --adopt it must keep
    // everything: no membership, its old password and its INHERIT attribute.
    const Finished refused = user(other, false);
    EXPECT_NE(refused.exitCode, 0);
    EXPECT_TRUE(refused.err.contains(QStringLiteral("--adopt"))) << refused.err.toStdString();
    EXPECT_EQ(member(other), QStringLiteral("f"));
    EXPECT_TRUE(logsIn(database, other, QStringLiteral("other-application")));
    EXPECT_EQ(
        adminValue(
            erp, QStringLiteral("SELECT rolinherit FROM pg_roles WHERE rolname = '%1'").arg(other)),
        QStringLiteral("t"));

    for (const bool adopt : {false, true}) {
        // Quoted, because an unquoted name such as postgres would be upper-cased and miss the
        // role. Even --adopt does not get past the superuser check.
        const Finished touched = user(QLatin1Char('"') + superuser + QLatin1Char('"'), adopt);
        EXPECT_NE(touched.exitCode, 0);
        EXPECT_TRUE(touched.err.contains(QStringLiteral("superuser"))) << touched.err.toStdString();
        EXPECT_EQ(member(superuser), QStringLiteral("f"));
    }

    const Finished adopted = user(other, true);
    EXPECT_EQ(adopted.exitCode, 0) << adopted.err.toStdString();
    EXPECT_TRUE(adopted.out.contains(QStringLiteral("Adopted the existing login ") + other))
        << adopted.out.toStdString();
    EXPECT_EQ(member(other), QStringLiteral("t"));
    // Adopting replaces the password: the login now takes the one from the environment.
    EXPECT_TRUE(logsIn(database, other, QStringLiteral("account-38")));

    const QString fresh = processLogin(*server_, "t38new");
    // Given in lower case and without quotes; the message below has to name the login in capitals,
    // as it was created.
    const Finished created = user(fresh.toLower(), false);
    EXPECT_EQ(created.exitCode, 0) << created.err.toStdString();
    EXPECT_TRUE(created.out.contains(QStringLiteral("Created the login ") + fresh))
        << created.out.toStdString();
    // The same name a second time: it is now an account of this database, so its password is
    // changed without --adopt.
    const Finished changed = user(fresh, false);
    EXPECT_EQ(changed.exitCode, 0) << changed.err.toStdString();
    EXPECT_TRUE(
        changed.out.contains(QStringLiteral("Changed the password of the account ") + fresh))
        << changed.out.toStdString();
}

// A second ERP database on the server whose first account is the first one's keeps that
// account's password: both databases let it in with it.
TEST_F(ServerAccounts, SecondDatabaseKeepsTheFirstOnesAccountPassword) {
    const QString account = processLogin(*server_, "T38TWO");
    // Both creations name the same account and differ in the database and in the password offered.
    const auto create = [&](const QString& database, const QString& password) {
        return run(erpdbProgram(), {QStringLiteral("create"), QStringLiteral("dbname=") + database},
                   environment({{QStringLiteral("VAREK_ROLE_PASSWORD"), QStringLiteral("Role_38")},
                                {QStringLiteral("VAREK_DB_USER"), account},
                                {QStringLiteral("VAREK_DB_PASSWORD"), password}}));
    };
    const QString first = emptyDatabase();
    const QString second = emptyDatabase();
    const Finished one = create(first, QStringLiteral("first-38"));
    ASSERT_EQ(one.exitCode, 0) << one.err.toStdString();
    EXPECT_TRUE(one.out.contains(QStringLiteral("Created the login ") + account))
        << one.out.toStdString();
    const Finished two = create(second, QStringLiteral("second-38"));
    ASSERT_EQ(two.exitCode, 0) << two.err.toStdString();
    // The differing password is no error: the command succeeds and says that it kept the old one.
    EXPECT_TRUE(two.out.contains(QStringLiteral("its password is unchanged")))
        << two.out.toStdString();
    // A login belongs to the whole server, so it has one password for both databases. Taking the
    // second one would have locked the account's users out of the first database.
    for (const QString& database : {first, second}) {
        EXPECT_TRUE(logsIn(database, account, QStringLiteral("first-38")))
            << database.toStdString();
        EXPECT_FALSE(logsIn(database, account, QStringLiteral("second-38")))
            << database.toStdString();
    }
}

// A database sorting text under another collation than C is created with a warning.
TEST_F(ServerAccounts, CreateWarnsOfACollationOtherThanC) {
    const QString database =
        QStringLiteral("t38_collation_%1").arg(QCoreApplication::applicationPid());
    // PostgreSQL accepts a collation other than the template's when the copy is made from
    // template0.
    ASSERT_EQ(server_->exec(QStringLiteral("CREATE DATABASE %1 TEMPLATE template0 ENCODING 'UTF8' "
                                           "LC_COLLATE 'C.UTF-8' LC_CTYPE 'C.UTF-8'")
                                .arg(database)),
              QString());
    server_->dropRoleAtEnd(erpdb::serverRoleName(database));
    // VAREK is given the fixtures' own login password, so taking over an existing VAREK with
    // --adopt leaves it with that password.
    const Finished created = run(
        erpdbProgram(),
        {QStringLiteral("create"), QStringLiteral("dbname=") + database, QStringLiteral("--adopt")},
        environment({{QStringLiteral("VAREK_ROLE_PASSWORD"), QStringLiteral("Role_38")},
                     {QStringLiteral("VAREK_DB_USER"), QStringLiteral("VAREK")},
                     {QStringLiteral("VAREK_DB_PASSWORD"),
                      QString::fromLatin1(erpdb::test::kServerLoginPassword)}}));
    server_->exec(QStringLiteral("DROP DATABASE %1 WITH (FORCE)").arg(database));
    EXPECT_EQ(created.exitCode, 0) << created.err.toStdString();
    // The collation draws a warning and not a refusal: the exit code stays 0, and the text names
    // the collation found.
    EXPECT_TRUE(created.err.contains(QStringLiteral("warning")) &&
                created.err.contains(QStringLiteral("C.UTF-8")))
        << created.err.toStdString();
}

// The login of `erpdb sql`: unquoted names upper-cased on both backends, the address's login
// when no other is given (and a clash refused), and never the PG* environment's password.
TEST_F(ServerAccounts, SqlReadsLoginNamesAsOracleAndTheHelpSay) {
    ErpDatabase file(testpg::Backend::Sqlite);
    ErpDatabase server(testpg::Backend::PostgreSql);
    ASSERT_EQ(server.serverUnavailable(), QString());
    // Both users are added by the lower-case name and are expected back as ANA from `select user
    // from dual`.
    const QString filePassword = file.addUser(QStringLiteral("ana"));
    const QString serverPassword = server.addUser(QStringLiteral("ana"));
    // The role password goes in with each call; the login and its password come from the options
    // and variables of the single check.
    const auto sql = [](const QString& target, const QStringList& options,
                        const QList<std::pair<QString, QString>>& env, const QString& rolePw) {
        return run(erpdbProgram(),
                   QStringList{QStringLiteral("sql"), target, QStringLiteral("--csv"),
                               QStringLiteral("--no-header")} +
                       options + QStringList{QStringLiteral("select user from dual")},
                   environment(env + QList<std::pair<QString, QString>>{
                                         {QStringLiteral("VAREK_ROLE_PASSWORD"), rolePw}}));
    };
    const struct {
        const ErpDatabase* erp;
        QString password;
    } backends[] = {{&file, filePassword}, {&server, serverPassword}};
    for (const auto& b : backends) {
        const Finished lower =
            sql(b.erp->path(), {QStringLiteral("--user"), QStringLiteral("ana")},
                {{QStringLiteral("VAREK_DB_PASSWORD"), b.password}}, b.erp->rolePassword());
        EXPECT_EQ(lower.exitCode, 0) << b.erp->path().toStdString() << lower.err.toStdString();
        EXPECT_EQ(lower.out, QStringLiteral("ANA\n")) << b.erp->path().toStdString();
    }

    QUrlQuery query;
    // PGHOST loses its first two letters and becomes the query key "host", PGPORT becomes "port".
    // Unset or empty variables are left out.
    for (const char* name : {"PGHOST", "PGPORT"})
        if (!qEnvironmentVariableIsEmpty(name))
            query.addQueryItem(QString::fromLatin1(name).mid(2).toLower(),
                               qEnvironmentVariable(name));
    // The address names no host between '@' and '/'. Host and port follow as query parameters,
    // where a socket directory with slashes can be written in encoded form.
    QString uri = QStringLiteral("postgresql://ana@/") + server.path().section(u'=', 1);
    if (!query.isEmpty())
        uri += QLatin1Char('?') + query.toString(QUrl::FullyEncoded);
    // No --user here, so the login comes from the address, and its lower-case "ana" is read as ANA
    // as well.
    const Finished fromAddress = sql(
        uri, {}, {{QStringLiteral("VAREK_DB_PASSWORD"), serverPassword}}, server.rolePassword());
    EXPECT_EQ(fromAddress.exitCode, 0) << fromAddress.err.toStdString();
    EXPECT_EQ(fromAddress.out, QStringLiteral("ANA\n"));
    // The address says ana and the option says VAREK. The command must refuse instead of picking
    // one of them.
    const Finished clash =
        sql(uri, {QStringLiteral("--user"), QStringLiteral("VAREK")},
            {{QStringLiteral("VAREK_DB_PASSWORD"), serverPassword}}, server.rolePassword());
    EXPECT_NE(clash.exitCode, 0);
    EXPECT_TRUE(clash.err.contains(QStringLiteral("logs in as ANA"))) << clash.err.toStdString();

    // The password is the right one but stands in PGPASSWORD alone, as environment() has removed
    // VAREK_DB_PASSWORD. If the program fell back on it, the login would succeed; instead it has
    // to report that no password was given.
    const Finished adminsPassword =
        sql(server.path(), {QStringLiteral("--user"), QStringLiteral("ANA")},
            {{QStringLiteral("PGPASSWORD"), serverPassword}}, server.rolePassword());
    EXPECT_NE(adminsPassword.exitCode, 0);
    EXPECT_TRUE(adminsPassword.err.contains(QStringLiteral("ORA-01005: null password given")))
        << adminsPassword.err.toStdString();
}

} // namespace
