// The server side of a session: login, role, role check, packages, session tables, clock; on
// the file and on a server, with the same results.
#include "platform/db/connection.h"
#include "platform/db/driver.h"
#include "platform/db/errors.h"
#include "platform/db/session.h"
#include "platform/db/session_state.h"
#include "sql_helpers.h"
#include "support/erpdb_fixture.h"
#include "support/statement_recorder.h"

#include <QDateTime>
#include <gtest/gtest.h>
#include <libpq-fe.h>
#include <memory>

namespace erpdb::test {
namespace {

using testpg::Backend;

// Checks what a client sees of an ERP database session, from login and SET ROLE to package state,
// staged rows, NLS conversion and the clock. The parameterised tests run once for each backend and
// expect the same values and Oracle-style errors from both; the plain tests use the raw sqlite3 or
// libpq handle for what belongs to one backend. Each test owns an ErpDatabase and opens its
// connections through connect(), where false as second argument leaves the role untaken. Users,
// grants and the clock offset are therefore arranged before the connection under test is opened.
class Session : public testing::TestWithParam<Backend> {
protected:
    void SetUp() override {
        erp_ = std::make_unique<ErpDatabase>(GetParam());
        // A skip raised in SetUp also keeps the test body from running, so the parameterised
        // bodies need no check of their own; the plain server tests repeat this line themselves.
        VAREK_SKIP_WITHOUT_SERVER(erp_->serverUnavailable());
    }
    ErpDatabase& erp() { return *erp_; }
    // Takes Oracle SQL and goes through the connection's translation, unlike the free errorOf and
    // scalar, which hand their SQL to SQLite as it stands.
    static QString text(db::Connection& c, const QString& sql) { return ErpDatabase::text(c, sql); }
    static QString error(db::Connection& c, const QString& sql) {
        return ErpDatabase::errorOf(c, sql);
    }

private:
    std::unique_ptr<ErpDatabase> erp_;
};

TEST_P(Session, LoginNeedsTheAccountsPassword) {
    // Unchanged credentials must work first, otherwise the refusals below would prove nothing
    // about the altered field.
    EXPECT_NO_THROW(erp().connect(QString(), false));
    QStringList wrong = erp().params();
    // The edits go by position: the password is the last entry and the user name the one at index
    // 1, so the order of params() matters here.
    wrong.last() = QStringLiteral("PASSWORD=nope");
    try {
        db::Connection::open(db::Session::defaultSession(), db::ConnectParams(wrong));
        // FAIL records the failure and returns from the test, so it is reached only when open()
        // did not throw.
        FAIL() << "connected with a wrong password";
    } catch (const db::DatabaseError& e) {
        EXPECT_EQ(e.message(),
                  QStringLiteral("ORA-01017: invalid username/password; logon denied"));
    }
    QStringList unknown = erp().params();
    unknown[1] = QStringLiteral("USER NAME=NOBODY");
    EXPECT_THROW(db::Connection::open(db::Session::defaultSession(), db::ConnectParams(unknown)),
                 db::DatabaseError);
}

TEST_P(Session, SetRoleChecksThePasswordKeptInTheDatabase) {
    auto connection = erp().connect(QString(), false);
    db::Connection& c = *connection;
    EXPECT_EQ(error(c, QStringLiteral("SET ROLE VAREK_USER IDENTIFIED BY WRONG")),
              QStringLiteral("ORA-01979: missing or invalid password for role 'VAREK_USER'"));
    // An unknown role has its own error, distinct from the one for a wrong password.
    EXPECT_EQ(error(c, QStringLiteral("SET ROLE DBA IDENTIFIED BY X")),
              QStringLiteral("ORA-01919: role 'DBA' does not exist"));
    // The role name is accepted in lower case, and the two refused attempts before it leave the
    // connection usable.
    EXPECT_EQ(
        error(c, QStringLiteral("SET ROLE varek_user IDENTIFIED BY %1").arg(erp().rolePassword())),
        QString());
    // A count of 0 is the success case: the table is empty but readable, which it would not be
    // without the role.
    EXPECT_EQ(text(c, QStringLiteral("SELECT COUNT(*) FROM VAREK_FIS.EMPRESA")),
              QStringLiteral("0"));
}

TEST_P(Session, RoleMustBeGrantedToTheUser) {
    // A user made by addUser can take the role, as ANA does in AllowedCompaniesDependOnTheUser, so
    // the grant has to be withdrawn before CARLOS connects.
    erp().addUser(QStringLiteral("CARLOS"));
    if (GetParam() == Backend::Sqlite)
        erp().exec(QStringLiteral("DELETE FROM ERPDB_ROLE_GRANTS WHERE USERNAME = 'CARLOS'"));
    else
        erp().exec(QStringLiteral("DO $$ BEGIN EXECUTE format('REVOKE %I FROM \"CARLOS\"', "
                                  "(SELECT server_role FROM public.erpdb_session_settings())); "
                                  "END $$"));
    auto connection = erp().connect(QStringLiteral("CARLOS"), false);
    // The password given is the right one, which leaves the lacking grant as the reason for the
    // refusal.
    EXPECT_EQ(
        error(*connection,
              QStringLiteral("SET ROLE VAREK_USER IDENTIFIED BY %1").arg(erp().rolePassword())),
        QStringLiteral("ORA-01924: role 'VAREK_USER' not granted or does not exist"));
}

TEST_P(Session, ErpObjectsAreRefusedWithoutTheRole) {
    auto connection = erp().connect(QString(), false);
    for (const char* sql :
         {"SELECT * FROM VAREK_MAT.NOTA_ENTRADA", "SELECT * FROM VAREK.EMPRESAS_PERMITIDAS",
          "INSERT INTO VAREK.CLAUSULA_IN (CHAVE, NUMERO) VALUES (1, 2)",
          "DELETE FROM VAREK_FIS.EMPRESA"}) {
        // Only the presence of an error is required here, since its wording is not part of what
        // both backends must share.
        EXPECT_FALSE(error(*connection, QString::fromUtf8(sql)).isEmpty()) << sql;
        if (GetParam() == Backend::Sqlite) {
            // SQLITE_AUTH is the code for a statement refused by the authorizer, so a misspelt
            // table would not pass. The code belongs to the latest call on the handle and must be
            // read before another statement runs.
            EXPECT_EQ(sqlite3_errcode(connection->sqlite()), SQLITE_AUTH) << sql;
        }
    }
    EXPECT_EQ(error(*connection, QStringLiteral("SELECT VAREK.PKG_VAREK.GET_EMPRESA FROM DUAL")),
              QStringLiteral("ORA-01031: insufficient privileges"));
}

TEST(SessionOnFile, AdministrationTablesAreRefusedEvenWithTheRole) {
    ErpDatabase erp;
    auto connection = erp.connect();
    sqlite3* c = connection->sqlite();
    EXPECT_FALSE(errorOf(c, QStringLiteral("SELECT * FROM ERPDB_SETTINGS")).isEmpty());
    EXPECT_FALSE(
        errorOf(c, QStringLiteral("UPDATE ERPDB_USERS SET PASSWORD_HASH = NULL")).isEmpty());
    // Reading an ordinary table succeeds on the same connection, so the refusals above concern
    // those tables and not a role that was never taken. The quotes make the schema and table one
    // SQLite name with a dot in it.
    EXPECT_EQ(errorOf(c, QStringLiteral("SELECT * FROM \"VAREK_FIS.EMPRESA\"")), QString());
}

TEST(SessionOnServer, TheRolesPasswordHashIsUnreadableEvenWithTheRole) {
    ErpDatabase erp(Backend::PostgreSql);
    VAREK_SKIP_WITHOUT_SERVER(erp.serverUnavailable());
    auto connection = erp.connect();
    // Shows that the role is active before the settings table is tried.
    EXPECT_EQ(ErpDatabase::errorOf(*connection, QStringLiteral("SELECT * FROM VAREK_FIS.EMPRESA")),
              QString());
    PGresult* r = PQexec(connection->postgres(), "SELECT value FROM erpdb.settings");
    EXPECT_EQ(PQresultStatus(r), PGRES_FATAL_ERROR);
    // SQLSTATE 42501 is insufficient privilege; a table that did not exist would give 42P01 and
    // fail the test.
    EXPECT_STREQ(PQresultErrorField(r, PG_DIAG_SQLSTATE), "42501");
    PQclear(r);
}

// SET ROLE binds the role's password, and the server logs bound values with the statements
// it logs (all, slow or failing ones): not for an ERP database.
TEST(SessionOnServer, BoundValuesAreNotLogged) {
    ErpDatabase erp(Backend::PostgreSql);
    VAREK_SKIP_WITHOUT_SERVER(erp.serverUnavailable());
    auto connection = erp.connect(QString(), false);
    // For both settings 0 turns the logging of bound values off, while -1 would log them in full.
    // SHOW takes no bound parameter, so the name is joined into the text.
    for (const char* setting : {"log_parameter_max_length", "log_parameter_max_length_on_error"}) {
        PGresult* r = PQexec(connection->postgres(), (QByteArray("SHOW ") + setting).constData());
        ASSERT_EQ(PQresultStatus(r), PGRES_TUPLES_OK);
        EXPECT_STREQ(PQgetvalue(r, 0, 0), "0") << setting;
        PQclear(r);
    }
}

// What a connection's backend is given to run and what it logs: SQLite's trace of the file's
// statements; the server's log messages (log_statement = all, sent to this client as well)
// and its activity view.
class BackendTrace {
public:
    // Recording starts here, so statements run earlier on the connection are not in the file's
    // trace or the server's messages. The connection must outlive this object, whose destructor
    // still uses the server handle.
    BackendTrace(ErpDatabase& erp, db::Connection& connection) : erp_(erp) {
        if (erp.backend() == Backend::Sqlite) {
            file_ = std::make_unique<testsupport::StatementRecorder>(connection.sqlite());
            return;
        }
        server_ = connection.postgres();
        // The default level, notice, would hold back LOG messages from the client. This only lets
        // them through; the test must have turned log_statement on before connecting.
        PQclear(PQexec(server_, "SET client_min_messages = log"));
        // libpq takes a plain function pointer, so the lambda captures nothing and gets the object
        // back through the void pointer.
        PQsetNoticeReceiver(
            server_,
            [](void* self, const PGresult* message) {
                static_cast<BackendTrace*>(self)->logged_
                    << QString::fromUtf8(PQresultErrorMessage(message));
            },
            this);
    }
    // The connection outlives the trace: its later messages go nowhere.
    ~BackendTrace() {
        if (server_)
            PQsetNoticeReceiver(
                server_, [](void*, const PGresult*) {}, nullptr);
    }
    // The receiver holds the address of this very object; a copy would reset the receiver when
    // destroyed and silence the original.
    BackendTrace(const BackendTrace&) = delete;
    BackendTrace& operator=(const BackendTrace&) = delete;

    /// Everything seen so far, with the server's current statement of the connection.
    QStringList texts() const {
        // Nothing is cleared between calls, so a later result on the file contains the earlier one
        // as well.
        if (file_)
            return file_->statements();
        QStringList seen = logged_;
        // The question goes through the administrator's connection: asked on the observed one, it
        // would replace the very statement it is meant to read.
        PGresult* r =
            PQexec(erp_.serverAdmin()->postgres(),
                   QByteArray("SELECT query FROM pg_catalog.pg_stat_activity WHERE pid = ") +
                       QByteArray::number(PQbackendPID(server_)));
        if (PQresultStatus(r) == PGRES_TUPLES_OK && PQntuples(r) == 1)
            seen << QString::fromUtf8(PQgetvalue(r, 0, 0));
        PQclear(r);
        return seen;
    }

private:
    ErpDatabase& erp_;
    std::unique_ptr<testsupport::StatementRecorder> file_;
    // Stays null on the file, which is how the destructor knows that there is no receiver to
    // reset.
    pg_conn* server_ = nullptr;
    QStringList logged_;
};

// The role's password is a bound value of the statement SET ROLE becomes: neither its text
// nor what the backend runs, shows or logs holds it, and the password is still checked.
TEST_P(Session, SetRolePasswordStaysOutOfEveryStatementText) {
    // ALTER DATABASE ... SET reaches only sessions started afterwards, so it has to precede
    // connect(). section(u'=', 1) keeps what follows the first equals sign: "a=b" gives "b".
    if (GetParam() == Backend::PostgreSql)
        erp().exec(QStringLiteral("ALTER DATABASE \"%1\" SET log_statement = 'all'")
                       .arg(erp().path().section(u'=', 1)));
    auto connection = erp().connect(QString(), false);
    db::Connection& c = *connection;
    // Long and distinctive, so that finding it in a statement cannot be a coincidence.
    const QString wrong = QStringLiteral("WRONGROLEPW7F3A9C");
    const QString right = erp().rolePassword();
    const QString setRole = QStringLiteral("SET ROLE VAREK_USER IDENTIFIED BY ");
    // Translation treats both passwords alike and does not judge them; the wrong one is refused
    // only when the statement runs.
    for (const QString& password : {wrong, right}) {
        const db::Translation translation = c.driver().translate(setRole + password, {});
        ASSERT_EQ(translation.statements.size(), 1u);
        EXPECT_FALSE(translation.statements[0].sql.contains(password))
            << translation.statements[0].sql.toStdString();
        EXPECT_EQ(translation.statements[0].boundTexts, QStringList{password});
    }

    BackendTrace trace(erp(), c);
    EXPECT_EQ(error(c, setRole + wrong),
              QStringLiteral("ORA-01979: missing or invalid password for role 'VAREK_USER'"));
    // Taken before the next attempt because the activity view keeps only the latest statement of a
    // connection, and the second SET ROLE would overwrite the first.
    const QStringList afterWrong = trace.texts();
    EXPECT_EQ(error(c, setRole + right), QString());
    EXPECT_EQ(text(c, QStringLiteral("SELECT COUNT(*) FROM VAREK_FIS.EMPRESA")),
              QStringLiteral("0"));
    const QStringList seen = afterWrong + trace.texts();
    // Without this the loop below would pass on an empty list. It is a lower bound, since the
    // second snapshot repeats what the first had already recorded.
    EXPECT_GE(seen.filter(QStringLiteral("ORA_SET_ROLE"), Qt::CaseInsensitive).size(), 2)
        << seen.join(u'\n').toStdString();
    for (const QString& statement : seen) {
        EXPECT_FALSE(statement.contains(wrong)) << statement.toStdString();
        EXPECT_FALSE(statement.contains(right)) << statement.toStdString();
    }
}

TEST_P(Session, CurrentCompanyAndNlsSettingsArePackageStateOfTheSession) {
    // Two sessions with different companies are open at once, so a value shared through the
    // database would show up as the wrong number in one of them.
    auto first = erp().connect(QString(), true, 3);
    auto second = erp().connect(QString(), true, 1);
    const QString get = QStringLiteral("SELECT VAREK.PKG_VAREK.GET_EMPRESA FROM DUAL");
    EXPECT_EQ(text(*first, get), QStringLiteral("3"));
    EXPECT_EQ(text(*second, get), QStringLiteral("1"));
    // With the comma as decimal separator, '2,0' is the number two, and GET_EMPRESA gives it back
    // as "2" without a fraction.
    EXPECT_EQ(error(*first, QStringLiteral("BEGIN VAREK.PKG_VAREK.SET_EMPRESA('2,0'); END;")),
              QString());
    EXPECT_EQ(text(*first, get), QStringLiteral("2"));
    EXPECT_EQ(error(*first, QStringLiteral("BEGIN VAREK.PKG_VAREK.SET_EMPRESA('dois'); END;")),
              QStringLiteral("ORA-06502: PL/SQL: numeric or value error"));
    // This is the state held by the client's driver, not a value queried from the backend.
    const auto& state = first->driver().state();
    EXPECT_EQ(state.nlsDateFormat, QStringLiteral("DD/MM/YYYY"));
    EXPECT_EQ(state.nlsNumericCharacters, QStringLiteral(",."));
    EXPECT_EQ(state.userName, QStringLiteral("VAREK"));
}

TEST_P(Session, StagedRowsArePrivateAndConvertTextWithTheNlsSettings) {
    auto mine = erp().connect();
    auto other = erp().connect();
    for (const char* sql :
         {"INSERT INTO VAREK.CLAUSULA_IN (CHAVE, NUMERO) VALUES (1, '1102,5')",
          "INSERT INTO VAREK.CLAUSULA_IN (CHAVE, DATA) VALUES (2, '05/01/2026')",
          "INSERT INTO VAREK.VAREK_SESSION (NAME, N_VALUE, C_VALUE) VALUES ('*BDE*LANGUAGE', 1, "
          "'3')"})
        EXPECT_EQ(error(*mine, QString::fromUtf8(sql)), QString()) << sql;
    EXPECT_EQ(text(*mine, QStringLiteral("SELECT NUMERO FROM VAREK.CLAUSULA_IN WHERE CHAVE = 1")),
              QStringLiteral("1102,5"));
    // With DD/MM/YYYY, '05/01/2026' is 5 January; read month first it would come back as
    // 2026-05-01. The missing time becomes midnight.
    EXPECT_EQ(text(*mine, QStringLiteral("SELECT TO_CHAR(DATA, 'YYYY-MM-DD HH24:MI:SS') FROM "
                                         "VAREK.CLAUSULA_IN WHERE CHAVE = 2")),
              QStringLiteral("2026-01-05 00:00:00"));
    // The rows were staged by the first session and are already visible there, so 0 here means
    // that they are private, not that they were lost.
    EXPECT_EQ(text(*other, QStringLiteral("SELECT COUNT(*) FROM VAREK.CLAUSULA_IN")),
              QStringLiteral("0"));
    EXPECT_EQ(text(*other, QStringLiteral("SELECT COUNT(*) FROM VAREK.VAREK_SESSION")),
              QStringLiteral("0"));
    // Comparing the prefix accepts any code from ORA-01800 to ORA-01899, whereas the number below
    // must give one exact error.
    EXPECT_TRUE(error(*mine, QStringLiteral(
                                 "INSERT INTO VAREK.CLAUSULA_IN (CHAVE, DATA) VALUES (3, 'abc')"))
                    .startsWith(QLatin1String("ORA-018")));
    EXPECT_EQ(error(*mine, QStringLiteral(
                               "INSERT INTO VAREK.CLAUSULA_IN (CHAVE, NUMERO) VALUES (3, 'abc')")),
              QStringLiteral("ORA-01722: invalid number"));
    // Neither refused insert may leave a row behind with the other column empty.
    EXPECT_EQ(text(*mine, QStringLiteral("SELECT COUNT(*) FROM VAREK.CLAUSULA_IN WHERE CHAVE = 3")),
              QStringLiteral("0"));
}

TEST(SessionOnFile, StagedTextConvertsWhenWrittenOutsideTheTranslation) {
    ErpDatabase erp;
    auto mine = erp.connect();
    // These statements go straight to SQLite, so the conversion has to happen in the database
    // connection itself. sqlite3_exec runs both inserts and stops at the first error.
    EXPECT_EQ(
        errorOf(mine->sqlite(),
                QStringLiteral(
                    "INSERT INTO \"VAREK.CLAUSULA_IN\" (CHAVE, NUMERO) VALUES (1, '1102,5');"
                    "INSERT INTO \"VAREK.CLAUSULA_IN\" (CHAVE, DATA) VALUES (2, '05/01/2026')")),
        QString());
    // The raw value is a floating-point number, not the text '1102,5' that was written; the comma
    // returns only when the translation layer formats it.
    EXPECT_EQ(scalar(mine->sqlite(),
                     QStringLiteral("SELECT NUMERO FROM \"VAREK.CLAUSULA_IN\" WHERE CHAVE = 1")),
              QVariant(1102.5));
    EXPECT_EQ(scalar(mine->sqlite(),
                     QStringLiteral("SELECT DATA FROM \"VAREK.CLAUSULA_IN\" WHERE CHAVE = 2")),
              QVariant(QStringLiteral("2026-01-05 00:00:00")));
    // The text has the right shape but names a day that does not exist, so checking the pattern
    // alone would not refuse it.
    EXPECT_EQ(
        errorOf(mine->sqlite(),
                QStringLiteral(
                    "INSERT INTO \"VAREK.CLAUSULA_IN\" (CHAVE, DATA) VALUES (3, '31/02/2026')")),
        QStringLiteral("ORA-01861: literal does not match format string"));
    EXPECT_EQ(errorOf(mine->sqlite(),
                      QStringLiteral(
                          "INSERT INTO \"VAREK.CLAUSULA_IN\" (CHAVE, NUMERO) VALUES (3, 'abc')")),
              QStringLiteral("ORA-01722: invalid number"));
    EXPECT_EQ(scalar(mine->sqlite(),
                     QStringLiteral("SELECT COUNT(*) FROM \"VAREK.CLAUSULA_IN\" WHERE CHAVE = 3")),
              QVariant(qint64(0)));
}

TEST_P(Session, AllowedCompaniesDependOnTheUser) {
    erp().addUser(QStringLiteral("ANA"));
    for (int code : {1, 2, 3})
        erp().insert(QStringLiteral("VAREK_FIS.EMPRESA"),
                     {{QStringLiteral("CODIGO_EMPRESA"), code},
                      {QStringLiteral("RAZAO_SOCIAL"), QStringLiteral("E%1").arg(code)}});
    const std::pair<const char*, int> allowed[] = {{"VAREK", 1}, {"VAREK", 2}, {"ANA", 3}};
    for (const auto& [user, code] : allowed)
        erp().insert(QStringLiteral("VAREK.USUARIO_EMPRESA"),
                     {{QStringLiteral("USUARIO"), QString::fromLatin1(user)},
                      {QStringLiteral("CODIGO_EMPRESA"), code}});
    auto varek = erp().connect();
    auto ana = erp().connect(QStringLiteral("ANA"));
    // Packs count, lowest and highest code into one string: companies 1 and 2 give "2:1-2", and
    // company 3 alone gives "1:3-3".
    const QString sql = QStringLiteral("SELECT COUNT(*) || ':' || MIN(CODIGO_EMPRESA) || '-' || "
                                       "MAX(CODIGO_EMPRESA) FROM VAREK.EMPRESAS_PERMITIDAS");
    EXPECT_EQ(text(*varek, sql), QStringLiteral("2:1-2"));
    EXPECT_EQ(text(*ana, sql), QStringLiteral("1:3-3"));
}

TEST_P(Session, ServerClockRunsWithTheDatabasesOffset) {
    erp().setClockOffset(-4 * 3600);
    auto connection = erp().connect();
    const QDateTime server = QDateTime::fromString(
        text(*connection,
             QStringLiteral("SELECT TO_CHAR(SYSDATE, 'YYYY-MM-DD HH24:MI:SS') FROM DUAL")),
        QStringLiteral("yyyy-MM-dd HH:mm:ss"));
    ASSERT_TRUE(server.isValid());
    // The server runs four hours behind, so at 16:00 local time it says 12:00 and secsTo gives
    // +14400. The 5 seconds absorb the query's duration and the dropped fraction.
    EXPECT_NEAR(server.secsTo(QDateTime::currentDateTime()), 4 * 3600, 5);
}

TEST_P(Session, MensagemErroTranslatesAndKeepsNull) {
    auto connection = erp().connect();
    EXPECT_EQ(
        text(*connection, QStringLiteral("SELECT VAREK.PKG_ERRO.MENSAGEM_ERRO('ORA-01722: invalid "
                                         "number') FROM DUAL")),
        QStringLiteral("Número inválido."));
    // NVL turns NULL into a visible marker, so the result does not depend on how text() shows a
    // NULL.
    EXPECT_EQ(text(*connection, QStringLiteral("SELECT NVL(VAREK.PKG_ERRO.MENSAGEM_ERRO(NULL), "
                                               "'<null>') FROM DUAL")),
              QStringLiteral("<null>"));
}

// The TEST_P bodies above run only through this instantiation, once for each backend in the list.
INSTANTIATE_TEST_SUITE_P(Backends, Session, testpg::backends(), testpg::backendName);

} // namespace
} // namespace erpdb::test
