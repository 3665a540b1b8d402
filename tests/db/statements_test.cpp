// Statement shapes the product's routines run through the layer: an appended condition, package
// functions with and without parentheses, DELETE without FROM, text into a DATE column, SET
// ROLE and anonymous blocks, on a small schema of the test's own, on both backends. The
// product's own statement texts run in the tests of the code that owns them (tests/session,
// tests/errors, tests/report).

#include "fixture.h"
#include "platform/core/datetime.h"
#include "platform/db/connection.h"
#include "platform/db/hook.h"
#include "platform/db/pg_driver.h"
#include "platform/db/query.h"

#include <sqlite3.h>

namespace dbtest {
namespace {

class StatementShapes : public BackendTest {
protected:
    void SetUp() override {
        BackendTest::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        if (backend() == testpg::Backend::PostgreSql)
            return setUpServerTables();
        // Session-private, as the database's connection hook makes it.
        tempTables_ = db::addConnectionHook([](sqlite3* c, const db::ConnectParams&) {
            // SQLite's temporary tables belong to one connection, so the hook creates the table on
            // connecting and must be registered before the database opens. The quoted name with
            // its dot is one identifier, as this backend spells VAREK.CLAUSULA_IN.
            sqlite3_exec(c,
                         "CREATE TEMP TABLE \"VAREK.CLAUSULA_IN\" (CHAVE NUMBER, NUMERO NUMBER, "
                         "DATA DATE, CARACTER VARCHAR2(100))",
                         nullptr, nullptr, nullptr);
        });
        setup(R"(
            CREATE TABLE "VAREK_FIS.EMPRESA" (CODIGO_EMPRESA NUMBER, RAZAO_SOCIAL VARCHAR2(60),
                                              CGC VARCHAR2(20), LOGOTIPO BLOB);
            CREATE TABLE "VAREK_MAT.FORNECEDOR" (CODIGO_FORNECEDOR NUMBER,
                                                 RAZAO_SOCIAL VARCHAR2(60), CGC VARCHAR2(20));
            CREATE TABLE "VAREK.VAREK_SESSION" (NAME VARCHAR2(100), N_VALUE NUMBER,
                                                C_VALUE VARCHAR2(4000));
            CREATE TABLE "VAREK_FIS.INCONSISTENCIA_CONTABILIZACAO" (CODIGO_EMPRESA NUMBER,
                DATA DATE, CHAVE NUMBER, ESPECIE VARCHAR2(30), DOCUMENTO VARCHAR2(30),
                DESCRICAO_ERRO VARCHAR2(4000));

            INSERT INTO "VAREK_FIS.EMPRESA" VALUES (1, 'Empresa Um', '11.111', NULL),
                                                   (2, 'Empresa Dois', '44.444', NULL);
            INSERT INTO "VAREK_MAT.FORNECEDOR" VALUES (10, 'Fornecedor Dez', '22.222');
        )");
    }

    // The same tables on the server; the session's temporary table stands for VAREK.CLAUSULA_IN.
    void setUpServerTables() {
        serverTempTables_ =
            db::addServerConnectionHook([](db::Connection& c, const db::ConnectParams&) {
                // The cast relies on server hooks being called with server connections only. Here
                // too the dot is inside one identifier, unlike the permanent tables below, because
                // PostgreSQL does not let a temporary table be created in a named permanent
                // schema.
                static_cast<db::PgDriver&>(c.driver())
                    .execute(QStringLiteral(
                        "CREATE TEMP TABLE \"VAREK.CLAUSULA_IN\" (\"CHAVE\" numeric, "
                        "\"NUMERO\" numeric, \"DATA\" timestamp(0), "
                        "\"CARACTER\" varchar(100))"));
            });
        // The two extra schemas are dropped first so that leftovers do not make CREATE fail. The
        // grants come last, since ALL TABLES covers only tables that exist by then, and the tester
        // role needs USAGE on a schema besides rights on its tables.
        serverSetup(R"(
            DROP SCHEMA IF EXISTS "VAREK_FIS" CASCADE;
            DROP SCHEMA IF EXISTS "VAREK_MAT" CASCADE;
            CREATE SCHEMA "VAREK_FIS";
            CREATE SCHEMA "VAREK_MAT";
            CREATE TABLE "VAREK_FIS"."EMPRESA" ("CODIGO_EMPRESA" numeric,
                "RAZAO_SOCIAL" varchar(60), "CGC" varchar(20), "LOGOTIPO" bytea);
            CREATE TABLE "VAREK_MAT"."FORNECEDOR" ("CODIGO_FORNECEDOR" numeric,
                "RAZAO_SOCIAL" varchar(60), "CGC" varchar(20));
            CREATE TABLE "VAREK"."VAREK_SESSION" ("NAME" varchar(100), "N_VALUE" numeric,
                "C_VALUE" varchar(4000));
            CREATE TABLE "VAREK_FIS"."INCONSISTENCIA_CONTABILIZACAO" ("CODIGO_EMPRESA" numeric,
                "DATA" timestamp(0), "CHAVE" numeric, "ESPECIE" varchar(30),
                "DOCUMENTO" varchar(30), "DESCRICAO_ERRO" varchar(4000));
            INSERT INTO "VAREK_FIS"."EMPRESA" VALUES (1, 'Empresa Um', '11.111', NULL),
                                                     (2, 'Empresa Dois', '44.444', NULL);
            INSERT INTO "VAREK_MAT"."FORNECEDOR" VALUES (10, 'Fornecedor Dez', '22.222');
            GRANT USAGE ON SCHEMA "VAREK", "VAREK_FIS", "VAREK_MAT" TO tester;
            GRANT ALL ON ALL TABLES IN SCHEMA "VAREK", "VAREK_FIS", "VAREK_MAT" TO tester;
        )");
    }

    void TearDown() override {
        // The hooks are removed after the base class has finished with the database. An id of 0
        // means none was registered, as after a skipped SetUp; a hook left behind would stay
        // registered for later tests.
        BackendTest::TearDown();
        if (tempTables_)
            db::removeConnectionHook(tempTables_);
        if (serverTempTables_)
            db::removeServerConnectionHook(serverTempTables_);
    }

    /// Fixture rows of VAREK.VAREK_SESSION, in the backend's dialect.
    void addSessionRows() {
        // USER NAME goes in before LANGUAGE but has the higher N_VALUE, so the sorted read in
        // SharedRoutines cannot pass by insertion order. OUTRO lacks the *BDE* prefix and must
        // survive the DELETE.
        if (backend() == testpg::Backend::PostgreSql)
            serverSetup(R"(INSERT INTO "VAREK"."VAREK_SESSION" VALUES
                ('*BDE*USER NAME', 2, 'erp'), ('*BDE*LANGUAGE', 1, '1'), ('OUTRO', 0, 'x');)");
        else
            setup(R"(INSERT INTO "VAREK.VAREK_SESSION" VALUES ('*BDE*USER NAME', 2, 'erp'),
                                                              ('*BDE*LANGUAGE', 1, '1'),
                                                              ('OUTRO', 0, 'x');)");
    }

    int tempTables_ = 0;
    int serverTempTables_ = 0;
};

TEST_P(StatementShapes, SharedRoutines) {
    EXPECT_EQ(rows(QStringLiteral("SELECT RAZAO_SOCIAL FROM VAREK_MAT.FORNECEDOR WHERE "
                                  "CODIGO_FORNECEDOR = :1\nAND (1 = 1)"),
                   {{"1", core::Variant("10")}}),
              Rows{QStringList{"Fornecedor Dez"}});
    EXPECT_EQ(rows(QStringLiteral("select RAZAO_SOCIAL NOME from VAREK_FIS.EMPRESA WHERE "
                                  "Codigo_Empresa=:empresa"),
                   {{"empresa", core::Variant(2.0)}}),
              Rows{QStringList{"Empresa Dois"}});
    // SYSDATE changes from run to run, so only one non-empty cell is asked for; the ASSERT guards
    // the indexing that follows.
    const Rows now = rows(QStringLiteral("select SYSDATE \"Data\" from DUAL"));
    ASSERT_EQ(now.size(), 1);
    EXPECT_FALSE(now[0][0].isEmpty());
    addSessionRows();
    // In LIKE the asterisks are plain characters and only % is a wildcard. Names in lower case
    // must still find the upper-case table and columns.
    EXPECT_EQ(rows(QStringLiteral("select * from varek.varek_session where name like '*BDE*%' "
                                  "order by n_value")),
              (Rows{{"*BDE*LANGUAGE", "1", "1"}, {"*BDE*USER NAME", "2", "erp"}}));
    // Oracle allows DELETE without FROM, which neither SQLite nor PostgreSQL accepts as it stands.
    exec(QStringLiteral("delete varek.varek_session where name like '*BDE*%'"));
    EXPECT_EQ(rows(QStringLiteral("select name from varek.varek_session")),
              Rows{QStringList{"OUTRO"}});
    // GET_VALOR without parentheses is a call that gives 42, and the companies are 1 and 2, so no
    // row matches and the test shows that the statement runs.
    EXPECT_EQ(rows(QStringLiteral("SELECT LOGOTIPO FROM VAREK_FIS.EMPRESA\n WHERE CODIGO_EMPRESA "
                                  "= VAREK.PKG_TESTE.GET_VALOR")),
              Rows{});
    // The text is read day first, as 5 March 2024, and comes back in the same form because a
    // midnight time is not printed. Insert and read must share a connection, for the table is
    // temporary.
    exec(
        QStringLiteral("INSERT INTO VAREK.CLAUSULA_IN ( CHAVE , DATA ) VALUES ( :CHAVE , :DADOS )"),
        {{"CHAVE", core::Variant(2)}, {"DADOS", core::Variant("05/03/2024")}});
    EXPECT_EQ(rows(QStringLiteral("SELECT DATA FROM VAREK.CLAUSULA_IN WHERE CHAVE = 2")),
              Rows{QStringList{"05/03/2024"}});
}

TEST_P(StatementShapes, ErrorWindowStatements) {
    EXPECT_EQ(rows(QStringLiteral("select varek.pkg_erro.mensagem_erro(:1) mensagem from dual"),
                   {{"1", core::Variant("ORA-00942: table or view does not exist")}}),
              Rows{QStringList{"Mensagem: ORA-00942: table or view does not exist"}});
    // The block passes if it raises nothing: a package call with an argument, then a DELETE
    // without FROM, with no space before END.
    exec(QStringLiteral("BEGIN  VAREK.PKG_TESTE.GRAVA(1);  DELETE "
                        "VAREK_FIS.INCONSISTENCIA_CONTABILIZACAO;END;"));
}

TEST_P(StatementShapes, SessionSetUp) {
    EXPECT_TRUE(errorOf(QStringLiteral("SET ROLE VAREK_USER IDENTIFIED BY WRONG"))
                    .startsWith(QLatin1String("ORA-01979")));
    exec(QStringLiteral("SET ROLE VAREK_USER IDENTIFIED BY ROLEPW1"));
    // Deployment passwords are letters and digits and may begin with a digit.
    exec(QStringLiteral("SET ROLE VAREK_USER IDENTIFIED BY 9E9ROLE"));
    // A password that starts with a digit still ends at the space, so the word after it is surplus
    // text and gives the syntax error, not the one for a wrong password.
    EXPECT_TRUE(errorOf(QStringLiteral("SET ROLE VAREK_USER IDENTIFIED BY 9E9 ROLE"))
                    .startsWith(QLatin1String("ORA-00933")));
    exec(QStringLiteral("BEGIN VAREK.SET_NLS_PARAMETERS; END;"));
    // The bound 3.0 is read back as 3 by the next statement through GRAVADO, so package state has
    // to outlive the statement that set it.
    exec(QStringLiteral("BEGIN VAREK.PKG_TESTE.GRAVA(:empresa); END;"),
         {{"empresa", core::Variant(3.0)}});
    // TO_DATE without a format accepts day, month, year and a time here: 05/03/2024 becomes
    // 2024-03-05.
    EXPECT_EQ(rows(QStringLiteral("SELECT TO_CHAR(TO_DATE('05/03/2024 10:20:30'), "
                                  "'yyyy-mm-dd hh24:mi:ss'), VAREK.PKG_TESTE.GRAVADO FROM DUAL")),
              (Rows{{"2024-03-05 10:20:30", "3"}}));
}

INSTANTIATE_TEST_SUITE_P(Backends, StatementShapes, testpg::backends(), testpg::backendName);

} // namespace
} // namespace dbtest
