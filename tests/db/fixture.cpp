/*
 * Prepares a small database for each test and runs Oracle statements over it. SetUp either fills
 * an SQLite file through a raw handle and registers a hook that installs C functions on new
 * connections, or hands over to setUpServer, which runs a script with the same tables and
 * functions on the server. Both paths end with a db::Database named Data_Base, which rows, exec
 * and errorOf reach by name through a db::Query of their own. The SQLite functions keep their
 * state in the connection's db::sessionState, the server's in settings of the session. TearDown
 * then releases what SetUp acquired.
 */
#include "fixture.h"

#include "erpdb/erpdb.h"
#include "platform/db/errors.h"
#include "platform/db/hook.h"
#include "platform/db/query.h"
#include "platform/db/session_state.h"

#include <sqlite3.h>

namespace dbtest {

namespace {

// Every test of the layer reads the ERP's schemas and settings, as the product configures them.
class ProductLayer : public testing::Environment {
public:
    // googletest calls this before the first test's SetUp, so the layer is configured by the time
    // a test builds its Database.
    void SetUp() override { erpdb::configureDatabaseLayer(); }
};
// The registration runs during static initialisation, before main, so no test has to ask for it.
// googletest owns the environment and deletes it; the pointer only gives the initialiser somewhere
// to go.
const testing::Environment* const productLayer =
    testing::AddGlobalTestEnvironment(new ProductLayer);

// A package function and a procedure, as a database's connection hook installs them.
void getValor(sqlite3_context* ctx, int, sqlite3_value**) {
    sqlite3_result_int(ctx, 42);
}

void grava(sqlite3_context* ctx, int, sqlite3_value** argv) {
    // The value belongs to the connection, not to the process: gravado finds it only when called
    // on the same connection, as with package variables of a session.
    db::sessionState(sqlite3_context_db_handle(ctx)).packageState[QStringLiteral("GRAVADO")] =
        sqlite3_value_double(argv[0]);
    sqlite3_result_null(ctx);
}

void gravado(sqlite3_context* ctx, int, sqlite3_value**) {
    const QVariant v = db::sessionState(sqlite3_context_db_handle(ctx))
                           .packageState.value(QStringLiteral("GRAVADO"));
    // A missing key gives an invalid QVariant, so a read before any write on this connection
    // returns NULL. The server's version gets the same result from nullif over current_setting.
    if (v.isValid())
        sqlite3_result_double(ctx, v.toDouble());
    else
        sqlite3_result_null(ctx);
}

void falha(sqlite3_context* ctx, int, sqlite3_value**) {
    // The length -1 makes SQLite read the message up to its terminating zero. The calling
    // statement fails with this text, which is the one the server's function raises.
    sqlite3_result_error(ctx, "ORA-20001: falha do pacote", -1);
}

void mensagemErro(sqlite3_context* ctx, int, sqlite3_value** argv) {
    const QByteArray text =
        "Mensagem: " + QByteArray(reinterpret_cast<const char*>(sqlite3_value_text(argv[0])));
    // SQLITE_TRANSIENT makes SQLite copy the bytes at once. The buffer belongs to a local that is
    // gone when the function returns.
    sqlite3_result_text(ctx, text.constData(), static_cast<int>(text.size()), SQLITE_TRANSIENT);
}

void setRole(sqlite3_context* ctx, int, sqlite3_value** argv) {
    // A NULL argument arrives as a null pointer, which QByteArray turns into an empty array. It
    // matches neither password, so NULL is refused here as it is by the IS NULL test of the
    // server's function.
    const QByteArray password(reinterpret_cast<const char*>(sqlite3_value_text(argv[1])));
    if (password != "ROLEPW1" && password != "9E9ROLE") {
        sqlite3_result_error(ctx, "ORA-01979: missing or invalid password for role 'VAREK_USER'",
                             -1);
        return;
    }
    // Reached only with an accepted password, so a refused call leaves the session's roles as they
    // were.
    db::sessionState(sqlite3_context_db_handle(ctx))
        .roles.insert(
            QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_value_text(argv[0]))));
    sqlite3_result_null(ctx);
}

void setNls(sqlite3_context* ctx, int, sqlite3_value**) {
    db::sessionState(sqlite3_context_db_handle(ctx)).nlsDateFormat =
        QStringLiteral("DD/MM/YYYY HH24:MI:SS");
    sqlite3_result_null(ctx);
}

} // namespace

// The fixture schema and the test packages on the server: package state in settings of the
// session, as server-side package variables.
const char* const kServerSchema = R"(
    DROP SCHEMA IF EXISTS "VAREK" CASCADE;
    CREATE SCHEMA "VAREK";
    CREATE TABLE "VAREK"."A" ("ID" numeric PRIMARY KEY, "NOME" varchar(20), "VALOR" numeric(15,2),
                              "DATA" timestamp(0));
    CREATE TABLE "VAREK"."B" ("ID" numeric, "A_ID" numeric, "DESCR" varchar(20));
    CREATE TABLE "VAREK"."C" ("ID" numeric, "B_ID" numeric, "FLAG" char(1));
    CREATE TABLE "VAREK"."CONFIG" ("TIPO" varchar(10));
    INSERT INTO "VAREK"."A" VALUES (1, 'um', 10.5, '2024-01-05 10:30:00'),
                                   (2, 'dois', NULL, '2024-02-01 00:00:00'),
                                   (3, NULL, 1102.1, NULL);
    INSERT INTO "VAREK"."B" VALUES (1, 1, 'b1'), (2, 1, 'b2'), (3, 9, 'b3');
    INSERT INTO "VAREK"."C" VALUES (1, 1, 'S'), (2, 3, 'N');
    INSERT INTO "VAREK"."CONFIG" VALUES ('X');
    GRANT USAGE ON SCHEMA "VAREK" TO tester;
    GRANT ALL ON ALL TABLES IN SCHEMA "VAREK" TO tester;
    CREATE OR REPLACE FUNCTION varek__pkg_teste__get_valor() RETURNS numeric LANGUAGE sql
        AS $$ SELECT 42::numeric $$;
    CREATE OR REPLACE FUNCTION varek__pkg_teste__grava(v numeric) RETURNS void LANGUAGE plpgsql
        AS $$ BEGIN PERFORM set_config('varek.pkg_teste.gravado', v::text, false); END $$;
    CREATE OR REPLACE FUNCTION varek__pkg_teste__gravado() RETURNS numeric LANGUAGE sql AS
        $$ SELECT nullif(current_setting('varek.pkg_teste.gravado', true), '')::numeric $$;
    CREATE OR REPLACE FUNCTION varek__pkg_teste__falha() RETURNS numeric LANGUAGE plpgsql
        AS $$ BEGIN RAISE EXCEPTION 'ORA-20001: falha do pacote'; END $$;
    CREATE OR REPLACE FUNCTION varek__pkg_erro__mensagem_erro(t text) RETURNS text LANGUAGE sql
        AS $$ SELECT 'Mensagem: ' || t $$;
    CREATE OR REPLACE FUNCTION ora_set_role(role text, pw text) RETURNS void LANGUAGE plpgsql AS $$
    BEGIN
        IF pw IS NULL OR pw NOT IN ('ROLEPW1', '9E9ROLE') THEN
            RAISE EXCEPTION 'ORA-01979: missing or invalid password for role ''VAREK_USER''';
        END IF;
        PERFORM set_config('varek.roles', role, false);
    END $$;
    CREATE OR REPLACE FUNCTION varek__set_nls_parameters() RETURNS void LANGUAGE plpgsql AS $$
    BEGIN PERFORM set_config('varek.nls_date_format', 'DD/MM/YYYY HH24:MI:SS', false); END $$;
)";

// The server's half of SetUp. Its script drops and rebuilds the VAREK schema for each test, so
// rows and tables left there by an earlier test do not carry over. raw_ and hook_ keep their zero
// values, which makes setup refuse to run and TearDown skip the SQLite steps.
void DbTest::setUpServer() {
    QString reason;
    server_ = testpg::ServerDatabase::get(&reason);
    VAREK_SKIP_WITHOUT_SERVER(reason);
    const QString error = server_->exec(QString::fromUtf8(kServerSchema));
    // A failed script ends the set-up here, with database_ still empty.
    ASSERT_TRUE(error.isEmpty()) << error.toStdString();
    // The connection is made as tester, the role that the script grants its rights to. That grant
    // covers the tables existing when it runs, so a table added later with serverSetup needs a
    // GRANT of its own.
    params_ = {QStringLiteral("SERVER NAME=") + server_->serverName(),
               QStringLiteral("USER NAME=\"tester\""), QStringLiteral("PASSWORD=secret")};
    database_ = std::make_unique<db::Database>();
    database_->setDatabaseName(QStringLiteral("Data_Base"));
    database_->setParams(params_);
}

void DbTest::SetUp() {
    // Held from here to the last line of TearDown, so the Brazilian settings cover the set-up, the
    // test body and the closing of the database.
    format_ = std::make_unique<core::ScopedFormatSettings>(core::FormatSettings::brazilian());
    if (backend() == testpg::Backend::PostgreSql)
        return setUpServer();
    ASSERT_TRUE(dir_.isValid());
    path_ = dir_.filePath(QStringLiteral("erp.db"));
    // This handle is the fixture's own, apart from the connections of database_. It creates the
    // file and stays open so that a test can add data with setup.
    ASSERT_EQ(sqlite3_open(path_.toUtf8().constData(), &raw_), SQLITE_OK);
    // The dot is part of the table's name: "VAREK.A" is one quoted identifier in SQLite, where the
    // server's script has a table A in a schema VAREK. The rows are the same in both scripts,
    // which lets one table of expected results serve both backends.
    setup(R"(
        CREATE TABLE "VAREK.A" (ID NUMBER PRIMARY KEY, NOME VARCHAR2(20), VALOR NUMBER(15,2),
                                DATA DATE);
        CREATE TABLE "VAREK.B" (ID NUMBER, A_ID NUMBER, DESCR VARCHAR2(20));
        CREATE TABLE "VAREK.C" (ID NUMBER, B_ID NUMBER, FLAG CHAR(1));
        CREATE TABLE "VAREK.CONFIG" (TIPO VARCHAR2(10));
        INSERT INTO "VAREK.A" VALUES (1, 'um', 10.5, '2024-01-05 10:30:00'),
                                     (2, 'dois', NULL, '2024-02-01 00:00:00'),
                                     (3, NULL, 1102.1, NULL);
        INSERT INTO "VAREK.B" VALUES (1, 1, 'b1'), (2, 1, 'b2'), (3, 9, 'b3');
        INSERT INTO "VAREK.C" VALUES (1, 1, 'S'), (2, 3, 'N');
        INSERT INTO "VAREK.CONFIG" VALUES ('X');
    )");
    sqlite3_exec(raw_, "PRAGMA synchronous = OFF", nullptr, nullptr, nullptr);
    // Added before database_ is created, so that its connections get the functions. The lambda
    // captures nothing and so holds no reference to the fixture; the returned id is what TearDown
    // removes it by.
    hook_ = db::addConnectionHook([](sqlite3* c, const db::ConnectParams&) {
        // Test files need no durability; this keeps every test fast.
        sqlite3_exec(c, "PRAGMA synchronous = OFF", nullptr, nullptr, nullptr);
        // The number after the name is the exact argument count SQLite accepts for the function.
        // The callbacks index argv without looking at the count, so the two must be changed
        // together.
        sqlite3_create_function(c, "VAREK__PKG_TESTE__GET_VALOR", 0, SQLITE_UTF8, nullptr, getValor,
                                nullptr, nullptr);
        sqlite3_create_function(c, "VAREK__PKG_TESTE__GRAVA", 1, SQLITE_UTF8, nullptr, grava,
                                nullptr, nullptr);
        sqlite3_create_function(c, "VAREK__PKG_TESTE__GRAVADO", 0, SQLITE_UTF8, nullptr, gravado,
                                nullptr, nullptr);
        sqlite3_create_function(c, "VAREK__PKG_TESTE__FALHA", 0, SQLITE_UTF8, nullptr, falha,
                                nullptr, nullptr);
        sqlite3_create_function(c, "VAREK__PKG_ERRO__MENSAGEM_ERRO", 1, SQLITE_UTF8, nullptr,
                                mensagemErro, nullptr, nullptr);
        sqlite3_create_function(c, "ORA_SET_ROLE", 2, SQLITE_UTF8, nullptr, setRole, nullptr,
                                nullptr);
        sqlite3_create_function(c, "VAREK__SET_NLS_PARAMETERS", 0, SQLITE_UTF8, nullptr, setNls,
                                nullptr, nullptr);
    });
    params_ = {QStringLiteral("SERVER NAME=") + path_, QStringLiteral("USER NAME=\"tester\""),
               QStringLiteral("PASSWORD=secret")};
    database_ = std::make_unique<db::Database>();
    database_->setDatabaseName(QStringLiteral("Data_Base"));
    database_->setParams(params_);
}

// The Database goes first, while the hook is still registered and the file still exists; dir_
// removes the file later, when the fixture itself is destroyed. The tests of hook_ and raw_ cover
// the server backend and a set-up that stopped early.
void DbTest::TearDown() {
    database_.reset();
    if (hook_)
        db::removeConnectionHook(hook_);
    if (raw_)
        sqlite3_close(raw_);
    format_.reset();
}

void DbTest::setup(const char* sql) {
    ASSERT_NE(raw_, nullptr) << "fixture SQL in SQLite's dialect needs the SQLite backend";
    char* error = nullptr;
    // One transaction around the script saves a commit for each statement, so a script must not
    // begin one itself. The newline and semicolon before COMMIT end a last statement written
    // without a semicolon, even one followed by a line comment.
    const QByteArray script = QByteArray("BEGIN;") + sql + "\n;COMMIT;";
    const int rc = sqlite3_exec(raw_, script.constData(), nullptr, nullptr, &error);
    ASSERT_EQ(rc, SQLITE_OK) << (error ? error : "");
}

void DbTest::serverSetup(const char* sql) {
    ASSERT_NE(server_, nullptr) << "fixture SQL in the server's dialect needs the server backend";
    const QString error = server_->exec(QString::fromUtf8(sql));
    ASSERT_TRUE(error.isEmpty()) << error.toStdString();
}

namespace {

// Values are matched by name, so the pairs may come in another order than in the statement. The
// callers set the SQL text first.
void bind(db::Query& q, const Params& params) {
    for (const auto& [name, value] : params)
        q.paramByName(name).setValue(value);
}

} // namespace

Rows DbTest::rows(const QString& sql, const Params& params) {
    db::Query q;
    // The name is registered as Data_Base; the lower case here makes each use of rows also check
    // that the lookup ignores case.
    q.setDatabaseName(QStringLiteral("data_base"));
    q.setSqlText(sql);
    bind(q, params);
    q.open();
    Rows out;
    while (!q.eof()) {
        QStringList row;
        for (int i = 0; i < q.fieldCount(); ++i)
            row << (q.field(i).isNull() ? kNull : q.field(i).asString());
        out << row;
        q.next();
    }
    return out;
}

void DbTest::exec(const QString& sql, const Params& params) {
    db::Query q;
    q.setDatabaseName(QStringLiteral("Data_Base"));
    q.setSqlText(sql);
    bind(q, params);
    q.execSql();
}

// Only a db::DatabaseError becomes a message; another exception goes on to the test. The rows of a
// SELECT are not stepped through here, so an error that would arise only at a later q.next() is
// not reported.
QString DbTest::errorOf(const QString& sql, const Params& params) {
    try {
        db::Query q;
        q.setDatabaseName(QStringLiteral("Data_Base"));
        q.setSqlText(sql);
        bind(q, params);
        // The choice rests on the first word alone: a query that begins with WITH, for instance,
        // would go to execSql.
        if (sql.trimmed().startsWith(QLatin1String("SELECT"), Qt::CaseInsensitive))
            q.open();
        else
            q.execSql();
    } catch (const db::DatabaseError& e) {
        return e.message();
    }
    return {};
}

} // namespace dbtest
