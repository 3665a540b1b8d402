// Statement shapes the product's routines run through the layer: an appended condition, package
// functions with and without parentheses, DELETE without FROM, text into a DATE column, SET
// ROLE and anonymous blocks, on a small schema of the test's own. The product's own statement
// texts run in the tests of the code that owns them (tests/session, tests/errors, tests/report).

#include "fixture.h"
#include "platform/core/datetime.h"
#include "platform/db/hook.h"
#include "platform/db/query.h"

#include <sqlite3.h>

namespace dbtest {
namespace {

class StatementShapes : public DbTest {
protected:
    void SetUp() override {
        DbTest::SetUp();
        // Session-private, as the database's connection hook makes it.
        tempTables_ = db::addConnectionHook([](sqlite3* c, const db::ConnectParams&) {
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

    void TearDown() override {
        DbTest::TearDown();
        db::removeConnectionHook(tempTables_);
    }

    int tempTables_ = 0;
};

TEST_F(StatementShapes, SharedRoutines) {
    EXPECT_EQ(rows(QStringLiteral("SELECT RAZAO_SOCIAL FROM VAREK_MAT.FORNECEDOR WHERE "
                                  "CODIGO_FORNECEDOR = :1\nAND (1 = 1)"),
                   {{"1", core::Variant("10")}}),
              Rows{QStringList{"Fornecedor Dez"}});
    EXPECT_EQ(rows(QStringLiteral("select RAZAO_SOCIAL NOME from VAREK_FIS.EMPRESA WHERE "
                                  "Codigo_Empresa=:empresa"),
                   {{"empresa", core::Variant(2.0)}}),
              Rows{QStringList{"Empresa Dois"}});
    const Rows now = rows(QStringLiteral("select SYSDATE \"Data\" from DUAL"));
    ASSERT_EQ(now.size(), 1);
    EXPECT_FALSE(now[0][0].isEmpty());
    setup(R"(INSERT INTO "VAREK.VAREK_SESSION" VALUES ('*BDE*USER NAME', 2, 'erp'),
                                                      ('*BDE*LANGUAGE', 1, '1'),
                                                      ('OUTRO', 0, 'x');)");
    EXPECT_EQ(rows(QStringLiteral("select * from varek.varek_session where name like '*BDE*%' "
                                  "order by n_value")),
              (Rows{{"*BDE*LANGUAGE", "1", "1"}, {"*BDE*USER NAME", "2", "erp"}}));
    exec(QStringLiteral("delete varek.varek_session where name like '*BDE*%'"));
    EXPECT_EQ(rows(QStringLiteral("select name from varek.varek_session")),
              Rows{QStringList{"OUTRO"}});
    EXPECT_EQ(rows(QStringLiteral("SELECT LOGOTIPO FROM VAREK_FIS.EMPRESA\n WHERE CODIGO_EMPRESA "
                                  "= VAREK.PKG_TESTE.GET_VALOR")),
              Rows{});
    exec(
        QStringLiteral("INSERT INTO VAREK.CLAUSULA_IN ( CHAVE , DATA ) VALUES ( :CHAVE , :DADOS )"),
        {{"CHAVE", core::Variant(2)}, {"DADOS", core::Variant("05/03/2024")}});
    EXPECT_EQ(rows(QStringLiteral("SELECT DATA FROM VAREK.CLAUSULA_IN WHERE CHAVE = 2")),
              Rows{QStringList{"05/03/2024"}});
}

TEST_F(StatementShapes, ErrorWindowStatements) {
    EXPECT_EQ(rows(QStringLiteral("select varek.pkg_erro.mensagem_erro(:1) mensagem from dual"),
                   {{"1", core::Variant("ORA-00942: table or view does not exist")}}),
              Rows{QStringList{"Mensagem: ORA-00942: table or view does not exist"}});
    exec(QStringLiteral("BEGIN  VAREK.PKG_TESTE.GRAVA(1);  DELETE "
                        "VAREK_FIS.INCONSISTENCIA_CONTABILIZACAO;END;"));
}

TEST_F(StatementShapes, SessionSetUp) {
    EXPECT_TRUE(errorOf(QStringLiteral("SET ROLE VAREK_USER IDENTIFIED BY WRONG"))
                    .startsWith(QLatin1String("ORA-01979")));
    exec(QStringLiteral("SET ROLE VAREK_USER IDENTIFIED BY ROLEPW1"));
    // Deployment passwords are letters and digits and may begin with a digit.
    exec(QStringLiteral("SET ROLE VAREK_USER IDENTIFIED BY 9E9ROLE"));
    EXPECT_TRUE(errorOf(QStringLiteral("SET ROLE VAREK_USER IDENTIFIED BY 9E9 ROLE"))
                    .startsWith(QLatin1String("ORA-00933")));
    exec(QStringLiteral("BEGIN VAREK.SET_NLS_PARAMETERS; END;"));
    exec(QStringLiteral("BEGIN VAREK.PKG_TESTE.GRAVA(:empresa); END;"),
         {{"empresa", core::Variant(3.0)}});
    EXPECT_EQ(rows(QStringLiteral("SELECT TO_CHAR(TO_DATE('05/03/2024 10:20:30'), "
                                  "'yyyy-mm-dd hh24:mi:ss'), VAREK.PKG_TESTE.GRAVADO FROM DUAL")),
              (Rows{{"2024-03-05 10:20:30", "3"}}));
}

} // namespace
} // namespace dbtest
