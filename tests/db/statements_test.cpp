// The statements of the product run through the layer: the report's main query and its two
// summaries, the filter window's lookups and checks, the shared routines and the session set-up.

#include "fixture.h"
#include "platform/core/datetime.h"
#include "platform/db/hook.h"
#include "platform/db/query.h"
#include "report/data/report_statements.h"

#include <sqlite3.h>

namespace dbtest {
namespace {

const char* const kEmpresas = R"SQL(select /*PRG# 8095*/ * from(
select codigo_empresa "Empresa",
'('||to_char(codigo_empresa,'09')||') '||razao_social "Razão Social"
from varek_fis.empresa
where empresa.codigo_empresa in (select codigo_empresa from varek.empresas_permitidas)
UNION ALL SELECT 0 "Empresa", '< Todas >' "Razão Social" from dual )
order by "Razão Social")SQL";

const char* const kFornecedores = R"SQL(select /*PRG# 8095*/ distinct * from(
select codigo_fornecedor "Fornecedor/Cliente",
razao_social "Razão Social"
from varek_mat.fornecedor
union all
select codigo_cliente "Fornecedor/Cliente",
razao_social "Razão Social"
from varek_fin.cliente
Union all
select 0 "Fornecedor", '< Todos >' from dual ) order by "Razão Social")SQL";

const char* const kCategorias = R"SQL(select /*PRG# 8095*/ * from (
select sequencial_categoria_entrada "Código",
descricao "Descrição" from varek_mat.categoria_nota_entrada g
where ((g.utiliza_permissao_usuario = 0) or
((g.utiliza_permissao_usuario = 1) and exists(select 1
from varek_mat.categoria_entrada_usuario u
where u.sequencial_categoria_entrada = g.sequencial_categoria_entrada
and u.usuario = user) ))
union all
select 0 "Código", '< Todas >' "Descrição" from dual
) order by "Descrição")SQL";

const char* const kPermissao = R"SQL(select sequencial_categoria_entrada
from varek_mat.categoria_entrada_usuario
where sequencial_categoria_entrada = :sequencial_categoria_entrada and usuario = USER)SQL";

const char* const kCfops = R"SQL(select  /*PRG# 8095*/  codigo_natureza_operacao CFOP
,      nome "Descrição"
,      operacao "Operação"
from(SELECT distinct trunc(codigo_natureza_operacao) codigo_natureza_operacao
,    nome
,    'Entrada' operacao
FROM varek_mat.natureza_operacao
WHERE ativo = 1
AND operacao = 'E'
)tabela
where not exists (select 1
from varek.clausula_in
where chave  = 1
and numero = tabela.codigo_natureza_operacao
)
ORDER BY tabela.codigo_natureza_operacao)SQL";

// The report's own statements, exactly as the report runs them.
QString statementText(const QStringList& lines) {
    return lines.join(QLatin1Char('\n'));
}

const char* const kInconsistencias = R"SQL(select i.*,
       substr(i.descricao_erro, 1, 250) descricao
  from varek_fis.inconsistencia_contabilizacao i
order by i.data,
         i.especie
 )SQL";

class StatementsTest : public DbTest {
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
            CREATE TABLE "VAREK.EMPRESAS_PERMITIDAS" (CODIGO_EMPRESA NUMBER);
            CREATE TABLE "VAREK_MAT.FORNECEDOR" (CODIGO_FORNECEDOR NUMBER,
                                                 RAZAO_SOCIAL VARCHAR2(60), CGC VARCHAR2(20));
            CREATE TABLE "VAREK_FIN.CLIENTE" (CODIGO_CLIENTE NUMBER, RAZAO_SOCIAL VARCHAR2(60),
                                              CGC VARCHAR2(20));
            CREATE TABLE "VAREK_MAT.CATEGORIA_NOTA_ENTRADA" (
                SEQUENCIAL_CATEGORIA_ENTRADA NUMBER, DESCRICAO VARCHAR2(60),
                UTILIZA_PERMISSAO_USUARIO NUMBER(1), LIVRO_FISCAL NUMBER(1),
                IMPRIME_NOTA_DEVOLUCAO NUMBER(1), ISENTA_VALOR_CONTABIL NUMBER(1));
            CREATE TABLE "VAREK_MAT.CATEGORIA_ENTRADA_USUARIO" (
                SEQUENCIAL_CATEGORIA_ENTRADA NUMBER, USUARIO VARCHAR2(30));
            CREATE TABLE "VAREK_MAT.NATUREZA_OPERACAO" (CODIGO_NATUREZA_OPERACAO NUMBER,
                NOME VARCHAR2(60), ATIVO NUMBER(1), OPERACAO CHAR(1));
            CREATE TABLE "VAREK.VAREK_SESSION" (NAME VARCHAR2(100), N_VALUE NUMBER,
                                                C_VALUE VARCHAR2(4000));
            CREATE TABLE "VAREK_MAT.NOTA_ENTRADA" (SEQUENCIAL_NOTA_ENTRADA NUMBER,
                NOTA_ENTRADA NUMBER, DATA_CRIACAO DATE, DATA_ENTRADA DATE, DATA_LIVRO DATE,
                CODIGO_EMPRESA NUMBER, SEQUENCIAL_CATEGORIA_ENTRADA NUMBER,
                CODIGO_FORNECEDOR NUMBER, CODIGO_CLIENTE NUMBER, SITUACAO CHAR(1),
                VALOR_TOTAL NUMBER(15,2), ORIGEM CHAR(1));
            CREATE TABLE "VAREK_MAT.TRIBUTACAO_ENTRADA" (SEQUENCIAL_NOTA_ENTRADA NUMBER,
                CODIGO_NATUREZA_OPERACAO NUMBER(6,1), CODIGO_TIPO_IMPOSTO NUMBER,
                CODIGO_TIPO_TRIBUTACAO NUMBER, BASE_CALCULO NUMBER(15,2),
                IMPOSTO_CREDITADO NUMBER(15,2), ALIQUOTA NUMBER(5,2),
                ALIQUOTA_ICMS_CORRESP NUMBER(5,2), OBSERVACOES VARCHAR2(200));
            CREATE TABLE "VAREK_FIS.TIPO_IMPOSTO" (CODIGO_TIPO_IMPOSTO NUMBER,
                                                   CODIGO_TIPO_IMPOSTO_RETENCAO NUMBER);
            CREATE TABLE "VAREK_FIS.V_NOTA_ENTRADA_IMPOSTOS" (SEQUENCIAL_NOTA NUMBER,
                CFOP NUMBER(6,1), CODIGO_EMPRESA NUMBER, DATA_SAIDA_ENTRADA DATE,
                VALOR_CONTABIL NUMBER, BASE_CALCULO_ICMS NUMBER, VALOR_ICMS NUMBER,
                VALOR_ICMS_ISENTAS NUMBER, VALOR_ICMS_OUTRAS NUMBER, BASE_CALCULO_IPI NUMBER,
                VALOR_IPI NUMBER, VALOR_IPI_ISENTAS NUMBER, VALOR_IPI_OUTRAS NUMBER,
                VALOR_PIS NUMBER, VALOR_COFINS NUMBER);
            CREATE TABLE "VAREK.CONFIG_VAREK" (TIPO_IMPOSTO_INSS VARCHAR2(100),
                                               TIPO_IMPOSTO_CSLL VARCHAR2(100));
            CREATE TABLE "VAREK_PEC.PARAMETROS" (CODIGO_EMPRESA NUMBER,
                                                 IMPRIME_IMPOSTO_LIVROS NUMBER(1));
            CREATE TABLE "VAREK_FIS.INCONSISTENCIA_CONTABILIZACAO" (CODIGO_EMPRESA NUMBER,
                DATA DATE, CHAVE NUMBER, ESPECIE VARCHAR2(30), DOCUMENTO VARCHAR2(30),
                DESCRICAO_ERRO VARCHAR2(4000));

            INSERT INTO "VAREK_FIS.EMPRESA" VALUES (1, 'Empresa Um', '11.111', NULL),
                                                   (2, 'Empresa Dois', '44.444', NULL);
            INSERT INTO "VAREK.EMPRESAS_PERMITIDAS" VALUES (1);
            INSERT INTO "VAREK_MAT.FORNECEDOR" VALUES (10, 'Fornecedor Dez', '22.222');
            INSERT INTO "VAREK_FIN.CLIENTE" VALUES (20, 'Cliente Vinte', '33.333');
            INSERT INTO "VAREK_MAT.CATEGORIA_NOTA_ENTRADA" VALUES (5, 'Compras', 0, 1, 1, 0),
                                                                  (6, 'Restrita', 1, 1, 1, 0),
                                                                  (7, 'Oculta', 1, 1, 1, 0);
            INSERT INTO "VAREK_MAT.CATEGORIA_ENTRADA_USUARIO" VALUES (6, 'TESTER');
            INSERT INTO "VAREK_MAT.NATUREZA_OPERACAO" VALUES (1102.1, 'Compra', 1, 'E'),
                                                             (1556, 'Uso', 1, 'E'),
                                                             (5102, 'Venda', 1, 'S');
            INSERT INTO "VAREK_MAT.NOTA_ENTRADA" VALUES
                (100, 5001, '2024-03-09 15:00:00', '2024-03-10 00:00:00', '2024-03-10 00:00:00',
                 1, 5, 10, NULL, 'N', 1000, 'M'),
                (200, 7001, '2024-03-04 08:00:00', '2024-03-05 00:00:00', '2024-03-05 00:00:00',
                 1, 6, NULL, 20, 'N', 500, 'F'),
                (300, 9001, '2024-03-04 08:00:00', '2024-03-05 00:00:00', '2024-03-06 00:00:00',
                 1, 7, 10, NULL, 'N', 50, 'M');
            INSERT INTO "VAREK_MAT.TRIBUTACAO_ENTRADA" VALUES
                (100, 1102.1, 1, 1, 1000, 180, 18, NULL, NULL),
                (100, 1102.1, 5, 1, 1000, 15, 1.5, NULL, NULL),
                (100, 1556, 1, 4, 100, 0, 0, NULL, NULL),
                (200, 2101, 1, 1, 500, 60, 12, NULL, 'gado'),
                (300, 1102.1, 1, 1, 50, 9, 18, NULL, NULL);
            INSERT INTO "VAREK_FIS.TIPO_IMPOSTO" VALUES (1, NULL), (2, NULL), (5, NULL);
            INSERT INTO "VAREK_FIS.V_NOTA_ENTRADA_IMPOSTOS" VALUES
                (100, 1102.1, 1, '2024-03-10 00:00:00', 1000, 1000, 180, 0, 0, 0, 0, 0, 0, 0, 0),
                (100, 1556, 1, '2024-03-10 00:00:00', 100, 0, 0, 0, 100, 0, 0, 0, 0, 0, 0),
                (200, 2101, 1, '2024-03-05 00:00:00', 500, 500, 60, 0, 0, 0, 0, 0, 0, 0, 0),
                (300, 1102.1, 1, '2024-03-06 00:00:00', 50, 50, 9, 0, 0, 0, 0, 0, 0, 0, 0);
            INSERT INTO "VAREK.CONFIG_VAREK" VALUES (NULL, NULL);
            INSERT INTO "VAREK_PEC.PARAMETROS" VALUES (1, 1);
        )");
    }

    void TearDown() override {
        DbTest::TearDown();
        db::removeConnectionHook(tempTables_);
    }

    int tempTables_ = 0;

    Params filters(double company, double supplier) const {
        return {{"codigo_empresa", core::Variant(company)},
                {"codigo_fornecedor", core::Variant(supplier)},
                {"nota_entrada", core::Variant(0.0)},
                {"categoria_entrada", core::Variant(0.0)},
                {"data_inicial", core::Variant(core::DateTime::fromDate(2024, 3, 1))},
                {"data_final", core::Variant(core::DateTime::fromDate(2024, 3, 31))},
                {"filtrar_data_criacao", core::Variant(0.0)},
                {"data_criacao", core::Variant(core::DateTime::fromDate(2024, 3, 9))},
                {"INCLUI_LIVROS", core::Variant(1.0)},
                {"filtrar_cfop", core::Variant(0.0)}};
    }

    // The named columns of every row of an Oracle query.
    Rows columns(const QString& sql, const Params& params, const QStringList& names) {
        db::Query q;
        q.setDatabaseName(QStringLiteral("Data_Base"));
        q.setSqlText(sql);
        for (const auto& [name, value] : params)
            q.paramByName(name).setValue(value);
        q.open();
        Rows out;
        for (; !q.eof(); q.next()) {
            QStringList row;
            for (const QString& name : names) {
                const db::Field& f = q.fieldByName(name);
                row << (f.isNull() ? kNull : f.asString());
            }
            out << row;
        }
        return out;
    }
};

TEST_F(StatementsTest, MainReportQuery) {
    const QStringList names = {"SEQUENCIAL_NOTA_ENTRADA",
                               "CODIGO_NATUREZA_OPERACAO",
                               "RAZAO_SOCIAL",
                               "IRRF",
                               "INSS",
                               "DESC_EMPRESA",
                               "PERIODO",
                               "DESCRICAO_FORNECEDOR",
                               "USUARIO",
                               "INCLUIRLIVROSFISCAIS"};
    EXPECT_EQ(columns(statementText(report::relatorioSql()), filters(0, 0), names),
              (Rows{{"200", "2101", "33.333 - Cliente Vinte", kNull, "0", "< Todas >",
                     "01/03/2024 a 31/03/2024", "< Todos >", "TESTER", "1"},
                    {"100", "1102,1", "22.222 - Fornecedor Dez", "15", "0", "< Todas >",
                     "01/03/2024 a 31/03/2024", "< Todos >", "TESTER", "1"},
                    {"100", "1556", "22.222 - Fornecedor Dez", kNull, "0", "< Todas >",
                     "01/03/2024 a 31/03/2024", "< Todos >", "TESTER", "1"}}));
    EXPECT_EQ(columns(statementText(report::relatorioSql()), filters(1, 20),
                      {"SEQUENCIAL_NOTA_ENTRADA", "DESC_EMPRESA", "CNPJ_EMPRESA"}),
              (Rows{{"200", "1 - Empresa Um", "11.111"}}));
}

TEST_F(StatementsTest, MainReportQueryWithStagedCfops) {
    exec(QStringLiteral("DELETE VAREK.CLAUSULA_IN WHERE CHAVE = :Chave"),
         {{"Chave", core::Variant(1)}});
    exec(QStringLiteral("INSERT INTO VAREK.CLAUSULA_IN ( CHAVE , \nNUMERO ) \nVALUES ( :CHAVE , "
                        ":DADOS )"),
         {{"CHAVE", core::Variant(1)}, {"DADOS", core::Variant("1556")}});
    Params p = filters(0, 0);
    p.back().second = core::Variant(1.0);
    EXPECT_EQ(columns(statementText(report::relatorioSql()), p, {"CODIGO_NATUREZA_OPERACAO"}),
              Rows{QStringList{"1556"}});
}

TEST_F(StatementsTest, Summaries) {
    EXPECT_EQ(columns(statementText(report::resumoGeralSql()), filters(0, 0),
                      {"CODIGO_NATUREZA_OPERACAO", "TRIBUTADAS", "ICMS", "OUTRAS", "DIFERENCA",
                       "VALOR_TOTAL", "QUEBRA"}),
              (Rows{{"1102,1", "1000", "180", "0", "0", "1000", "1"},
                    {"1556", "0", "0", "100", "100", "100", "1"},
                    {"2101", "500", "60", "0", "0", "500", "1"}}));
    EXPECT_EQ(columns(statementText(report::resumoCfopSql()),
                      {{"sequencial_nota_entrada", core::Variant(100.0)},
                       {"codigo_natureza_operacao", core::Variant("1102,1")}},
                      {"BASE_CALCULO", "VALOR_IMPOSTO", "CODIGO_TIPO_IMPOSTO", "ALIQUOTA"}),
              (Rows{{"1000", "180", "1", "18"}}));
}

TEST_F(StatementsTest, FilterWindowStatements) {
    EXPECT_EQ(rows(QString::fromUtf8(kEmpresas)),
              (Rows{{"1", "( 01) Empresa Um"}, {"0", "< Todas >"}}));
    EXPECT_EQ(rows(QString::fromUtf8(kFornecedores)),
              (Rows{{"0", "< Todos >"}, {"20", "Cliente Vinte"}, {"10", "Fornecedor Dez"}}));
    EXPECT_EQ(rows(QString::fromUtf8(kCategorias)),
              (Rows{{"0", "< Todas >"}, {"5", "Compras"}, {"6", "Restrita"}}));
    EXPECT_EQ(
        rows(QString::fromUtf8(kPermissao), {{"sequencial_categoria_entrada", core::Variant(7.0)}}),
        Rows{});
    exec(QStringLiteral(
             "INSERT INTO VAREK.CLAUSULA_IN ( CHAVE , NUMERO ) VALUES ( :CHAVE , :DADOS )"),
         {{"CHAVE", core::Variant(1)}, {"DADOS", core::Variant("1556")}});
    EXPECT_EQ(rows(QString::fromUtf8(kCfops)), (Rows{{"1102", "Compra", "Entrada"}}));
}

TEST_F(StatementsTest, LookupDialogWrapping) {
    const QStringList lines = {QStringLiteral("SELECT * FROM ("),
                               QString::fromUtf8(kFornecedores),
                               QStringLiteral(")"),
                               QStringLiteral("/* Clausula WHERE */"),
                               QStringLiteral("WHERE Upper(\"Razão Social\") LIKE '%DEZ%'"),
                               QStringLiteral("/* Clausula ORDER BY */"),
                               QStringLiteral("ORDER BY \"Fornecedor/Cliente\"")};
    EXPECT_EQ(rows(lines.join(u'\n')), (Rows{{"10", "Fornecedor Dez"}}));
}

TEST_F(StatementsTest, SharedRoutines) {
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

TEST_F(StatementsTest, ErrorWindowStatements) {
    EXPECT_EQ(rows(QString::fromUtf8(kInconsistencias)), Rows{});
    EXPECT_EQ(rows(QStringLiteral("select varek.pkg_erro.mensagem_erro(:1) mensagem from dual"),
                   {{"1", core::Variant("ORA-00942: table or view does not exist")}}),
              Rows{QStringList{"Mensagem: ORA-00942: table or view does not exist"}});
    exec(QStringLiteral("BEGIN  VAREK.PKG_TESTE.GRAVA(1);  DELETE "
                        "VAREK_FIS.INCONSISTENCIA_CONTABILIZACAO;END;"));
}

TEST_F(StatementsTest, SessionSetUp) {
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
