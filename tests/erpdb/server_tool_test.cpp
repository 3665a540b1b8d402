// The erpdb program against a file and a server database holding the same rows: the report's
// main statement with its ten binds gives the same CSV on both.
#include "erpdb/server.h"
#include "support/erpdb_fixture.h"
#include "support/pg_server.h"

#include <QCoreApplication>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

struct Result {
    int exitCode;
    QString out;
    QString err;
};

Result erpdb(const QStringList& args, const QString& loginPassword,
             const QString& rolePassword = QStringLiteral("ServerRole_7"),
             const QString& newRolePassword = {}) {
    QProcess process;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("VAREK_ROLE_PASSWORD"), rolePassword);
    if (!newRolePassword.isEmpty())
        env.insert(QStringLiteral("VAREK_NEW_ROLE_PASSWORD"), newRolePassword);
    env.insert(QStringLiteral("VAREK_DB_USER"), QStringLiteral("VAREK"));
    env.insert(QStringLiteral("VAREK_DB_PASSWORD"), loginPassword);
    process.setProcessEnvironment(env);
    process.start(QCoreApplication::applicationDirPath() + QStringLiteral("/erpdb"), args);
    EXPECT_TRUE(process.waitForFinished(120000));
    return {process.exitCode(), QString::fromLocal8Bit(process.readAllStandardOutput()),
            QString::fromLocal8Bit(process.readAllStandardError())};
}

// Companies, a supplier and a customer, categories with and without the fiscal books, the tax
// types, two CFOPs (one with a decimal digit), and five notes of January 2026: material with
// taxed, exempt and other ICMS plus IPI, PIS and COFINS; a return from a customer; a
// rectified note; a cancelled one; one outside the books.
const char kRows[] = R"(
INSERT INTO VAREK_FIS.EMPRESA (CODIGO_EMPRESA, RAZAO_SOCIAL, CGC) VALUES (1, 'EMPRESA UM', '11.111.111/0001-11')
/
INSERT INTO VAREK_FIS.EMPRESA (CODIGO_EMPRESA, RAZAO_SOCIAL, CGC) VALUES (2, 'EMPRESA DOIS', '22.222.222/0001-22')
/
INSERT INTO VAREK_PEC.PARAMETROS (CODIGO_EMPRESA, IMPRIME_IMPOSTO_LIVROS) VALUES (1, 1)
/
INSERT INTO VAREK.USUARIO_EMPRESA (USUARIO, CODIGO_EMPRESA) VALUES ('VAREK', 1)
/
INSERT INTO VAREK_MAT.FORNECEDOR (CODIGO_FORNECEDOR, RAZAO_SOCIAL, CGC) VALUES (10, 'FORNECEDOR DEZ COMERCIO DE INSUMOS AGRICOLAS LTDA', '10.000.000/0001-10')
/
INSERT INTO VAREK_FIN.CLIENTE (CODIGO_CLIENTE, RAZAO_SOCIAL, CGC) VALUES (20, 'CLIENTE VINTE', '20.000.000/0001-20')
/
INSERT INTO VAREK_MAT.CATEGORIA_NOTA_ENTRADA (SEQUENCIAL_CATEGORIA_ENTRADA, DESCRICAO, LIVRO_FISCAL) VALUES (1, 'COMPRA', 1)
/
INSERT INTO VAREK_MAT.CATEGORIA_NOTA_ENTRADA (SEQUENCIAL_CATEGORIA_ENTRADA, DESCRICAO, LIVRO_FISCAL) VALUES (2, 'SEM LIVRO', 0)
/
INSERT INTO VAREK_MAT.NATUREZA_OPERACAO (CODIGO_NATUREZA_OPERACAO, NOME, OPERACAO, ATIVO) VALUES (1102, 'COMPRA', 'E', 1)
/
INSERT INTO VAREK_MAT.NATUREZA_OPERACAO (CODIGO_NATUREZA_OPERACAO, NOME, OPERACAO, ATIVO) VALUES (2102.1, 'COMPRA FORA', 'E', 1)
/
INSERT INTO VAREK_FIS.TIPO_IMPOSTO (CODIGO_TIPO_IMPOSTO, DESCRICAO) VALUES (1, 'ICMS')
/
INSERT INTO VAREK_FIS.TIPO_IMPOSTO (CODIGO_TIPO_IMPOSTO, DESCRICAO) VALUES (2, 'IPI')
/
INSERT INTO VAREK_FIS.TIPO_IMPOSTO (CODIGO_TIPO_IMPOSTO, DESCRICAO) VALUES (3, 'PIS')
/
INSERT INTO VAREK_FIS.TIPO_IMPOSTO (CODIGO_TIPO_IMPOSTO, DESCRICAO) VALUES (4, 'COFINS')
/
INSERT INTO VAREK.CONFIG_VAREK (CONFIG_ID) VALUES (1)
/
INSERT INTO VAREK_MAT.NOTA_ENTRADA (SEQUENCIAL_NOTA_ENTRADA, NOTA_ENTRADA, CODIGO_EMPRESA, SEQUENCIAL_CATEGORIA_ENTRADA, CODIGO_FORNECEDOR, DATA_CRIACAO, DATA_ENTRADA, DATA_LIVRO, VALOR_TOTAL, SITUACAO, ORIGEM) VALUES (1, 100, 1, 1, 10, TO_DATE('04/01/2026 10:30', 'DD/MM/YYYY HH24:MI'), '05/01/2026', '05/01/2026', 1234.56, 'N', 'M')
/
INSERT INTO VAREK_MAT.NOTA_ENTRADA (SEQUENCIAL_NOTA_ENTRADA, NOTA_ENTRADA, CODIGO_EMPRESA, SEQUENCIAL_CATEGORIA_ENTRADA, CODIGO_CLIENTE, DATA_CRIACAO, DATA_ENTRADA, DATA_LIVRO, VALOR_TOTAL, SITUACAO, ORIGEM) VALUES (2, 200, 1, 1, 20, '06/01/2026', '06/01/2026', '06/01/2026', 500, 'N', 'D')
/
INSERT INTO VAREK_MAT.NOTA_ENTRADA (SEQUENCIAL_NOTA_ENTRADA, NOTA_ENTRADA, CODIGO_EMPRESA, SEQUENCIAL_CATEGORIA_ENTRADA, CODIGO_FORNECEDOR, DATA_CRIACAO, DATA_ENTRADA, DATA_LIVRO, VALOR_TOTAL, SITUACAO, ORIGEM) VALUES (3, 300, 2, 1, 10, '20/01/2026', '31/01/2026', '31/01/2026', 300, 'R', 'M')
/
INSERT INTO VAREK_MAT.NOTA_ENTRADA (SEQUENCIAL_NOTA_ENTRADA, NOTA_ENTRADA, CODIGO_EMPRESA, SEQUENCIAL_CATEGORIA_ENTRADA, CODIGO_FORNECEDOR, DATA_CRIACAO, DATA_ENTRADA, DATA_LIVRO, VALOR_TOTAL, SITUACAO, ORIGEM) VALUES (4, 400, 1, 1, 10, '10/01/2026', '10/01/2026', '10/01/2026', 400, 'C', 'M')
/
INSERT INTO VAREK_MAT.NOTA_ENTRADA (SEQUENCIAL_NOTA_ENTRADA, NOTA_ENTRADA, CODIGO_EMPRESA, SEQUENCIAL_CATEGORIA_ENTRADA, CODIGO_FORNECEDOR, DATA_CRIACAO, DATA_ENTRADA, DATA_LIVRO, VALOR_TOTAL, SITUACAO, ORIGEM) VALUES (5, 500, 1, 2, 10, '12/01/2026', '12/01/2026', '12/01/2026', 700, 'N', 'M')
/
INSERT INTO VAREK_MAT.TRIBUTACAO_ENTRADA (SEQUENCIAL_TRIBUTACAO, SEQUENCIAL_NOTA_ENTRADA, CODIGO_NATUREZA_OPERACAO, CODIGO_TIPO_IMPOSTO, CODIGO_TIPO_TRIBUTACAO, BASE_CALCULO, ALIQUOTA, IMPOSTO_CREDITADO) VALUES (11, 1, 1102, 1, 1, 1000, 17.5, 175)
/
INSERT INTO VAREK_MAT.TRIBUTACAO_ENTRADA (SEQUENCIAL_TRIBUTACAO, SEQUENCIAL_NOTA_ENTRADA, CODIGO_NATUREZA_OPERACAO, CODIGO_TIPO_IMPOSTO, CODIGO_TIPO_TRIBUTACAO, BASE_CALCULO, ALIQUOTA, IMPOSTO_CREDITADO) VALUES (12, 1, 1102, 1, 2, 134.56, 0, 0)
/
INSERT INTO VAREK_MAT.TRIBUTACAO_ENTRADA (SEQUENCIAL_TRIBUTACAO, SEQUENCIAL_NOTA_ENTRADA, CODIGO_NATUREZA_OPERACAO, CODIGO_TIPO_IMPOSTO, CODIGO_TIPO_TRIBUTACAO, BASE_CALCULO, ALIQUOTA, IMPOSTO_CREDITADO) VALUES (13, 1, 1102, 2, 1, 1000, 10, 100)
/
INSERT INTO VAREK_MAT.TRIBUTACAO_ENTRADA (SEQUENCIAL_TRIBUTACAO, SEQUENCIAL_NOTA_ENTRADA, CODIGO_NATUREZA_OPERACAO, CODIGO_TIPO_IMPOSTO, CODIGO_TIPO_TRIBUTACAO, BASE_CALCULO, ALIQUOTA, IMPOSTO_CREDITADO) VALUES (14, 1, 1102, 3, 1, 1000, 1.65, 16.5)
/
INSERT INTO VAREK_MAT.TRIBUTACAO_ENTRADA (SEQUENCIAL_TRIBUTACAO, SEQUENCIAL_NOTA_ENTRADA, CODIGO_NATUREZA_OPERACAO, CODIGO_TIPO_IMPOSTO, CODIGO_TIPO_TRIBUTACAO, BASE_CALCULO, ALIQUOTA, IMPOSTO_CREDITADO) VALUES (15, 1, 2102.1, 1, 3, 100, 0, 0)
/
INSERT INTO VAREK_MAT.TRIBUTACAO_ENTRADA (SEQUENCIAL_TRIBUTACAO, SEQUENCIAL_NOTA_ENTRADA, CODIGO_NATUREZA_OPERACAO, CODIGO_TIPO_IMPOSTO, CODIGO_TIPO_TRIBUTACAO, BASE_CALCULO, ALIQUOTA, IMPOSTO_CREDITADO) VALUES (16, 1, 2102.1, 4, 1, 100, 7.6, 7.6)
/
INSERT INTO VAREK_MAT.TRIBUTACAO_ENTRADA (SEQUENCIAL_TRIBUTACAO, SEQUENCIAL_NOTA_ENTRADA, CODIGO_NATUREZA_OPERACAO, CODIGO_TIPO_IMPOSTO, CODIGO_TIPO_TRIBUTACAO, BASE_CALCULO, ALIQUOTA, IMPOSTO_CREDITADO) VALUES (21, 2, 1102, 1, 1, 500, 12, 60)
/
INSERT INTO VAREK_MAT.TRIBUTACAO_ENTRADA (SEQUENCIAL_TRIBUTACAO, SEQUENCIAL_NOTA_ENTRADA, CODIGO_NATUREZA_OPERACAO, CODIGO_TIPO_IMPOSTO, CODIGO_TIPO_TRIBUTACAO, BASE_CALCULO, ALIQUOTA, IMPOSTO_CREDITADO) VALUES (31, 3, 1102, 1, 1, 300, 18, 54)
/
INSERT INTO VAREK_MAT.TRIBUTACAO_ENTRADA (SEQUENCIAL_TRIBUTACAO, SEQUENCIAL_NOTA_ENTRADA, CODIGO_NATUREZA_OPERACAO, CODIGO_TIPO_IMPOSTO, CODIGO_TIPO_TRIBUTACAO, BASE_CALCULO, ALIQUOTA, IMPOSTO_CREDITADO) VALUES (41, 4, 1102, 1, 1, 400, 18, 72)
/
INSERT INTO VAREK_MAT.TRIBUTACAO_ENTRADA (SEQUENCIAL_TRIBUTACAO, SEQUENCIAL_NOTA_ENTRADA, CODIGO_NATUREZA_OPERACAO, CODIGO_TIPO_IMPOSTO, CODIGO_TIPO_TRIBUTACAO, BASE_CALCULO, ALIQUOTA, IMPOSTO_CREDITADO) VALUES (51, 5, 1102, 1, 1, 700, 18, 126)
/
)";

class ServerTool : public testing::Test {
protected:
    QString write(const QString& name, const QByteArray& content) {
        const QString path = dir_.filePath(name);
        QFile f(path);
        EXPECT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(content);
        return path;
    }
    QTemporaryDir dir_;
};

TEST_F(ServerTool, TheReportsMainStatementGivesTheSameRowsOnAFileAndOnAServer) {
    QString reason;
    testpg::ServerDatabase* server = testpg::ServerDatabase::get(&reason);
    VAREK_SKIP_WITHOUT_SERVER(reason);
    const QString name = server->createDatabase();
    server->dropRoleAtEnd(erpdb::serverRoleName(name));
    const QString login = QString::fromLatin1(erpdb::test::kServerLoginPassword);
    const QString onServer = QStringLiteral("dbname=") + name;
    const QString onFile = dir_.filePath(QStringLiteral("erp.db"));

    QFile statement(QStringLiteral(VAREK_RELATORIO_SQL));
    ASSERT_TRUE(statement.open(QIODevice::ReadOnly));
    const QString main = write(QStringLiteral("relatorio.sql"), statement.readAll());
    const QString rows = write(QStringLiteral("rows.sql"), kRows);
    const QStringList binds = {QStringLiteral("CODIGO_EMPRESA=num:0"),
                               QStringLiteral("CODIGO_FORNECEDOR=num:0"),
                               QStringLiteral("NOTA_ENTRADA=num:0"),
                               QStringLiteral("CATEGORIA_ENTRADA=num:0"),
                               QStringLiteral("DATA_INICIAL=date:01/01/2026"),
                               QStringLiteral("DATA_FINAL=date:31/01/2026"),
                               QStringLiteral("FILTRAR_DATA_CRIACAO=num:0"),
                               QStringLiteral("DATA_CRIACAO=date:04/01/2026"),
                               QStringLiteral("INCLUI_LIVROS=num:1"),
                               QStringLiteral("FILTRAR_CFOP=num:0")};

    QStringList outputs;
    for (const QString& target : {onFile, onServer}) {
        // The server's VAREK outlives the databases of other test processes: taken explicitly.
        const Result created =
            erpdb({QStringLiteral("create"), target, QStringLiteral("--adopt")}, login);
        ASSERT_EQ(created.exitCode, 0) << created.err.toStdString();
        EXPECT_FALSE(created.out.contains(name)) << "the address is not echoed";
        const Result filled =
            erpdb({QStringLiteral("sql"), target, QStringLiteral("--file"), rows}, login);
        ASSERT_EQ(filled.exitCode, 0) << filled.err.toStdString();
        QStringList args = {QStringLiteral("sql"), target, QStringLiteral("--csv")};
        for (const QString& bind : binds)
            args << QStringLiteral("--bind") << bind;
        args << QStringLiteral("--file") << main;
        const Result report = erpdb(args, login);
        ASSERT_EQ(report.exitCode, 0) << report.err.toStdString();
        outputs << report.out;
    }
    // The header and the material notes 1 (two CFOPs), 2 and 3; neither the cancelled note nor
    // the one outside the fiscal books.
    EXPECT_EQ(outputs[0].count(QLatin1Char('\n')), 5) << outputs[0].toStdString();
    EXPECT_EQ(outputs[1], outputs[0]);
}

TEST_F(ServerTool, RefusesAPasswordInTheAddressAndASecondCreation) {
    QString reason;
    testpg::ServerDatabase* server = testpg::ServerDatabase::get(&reason);
    VAREK_SKIP_WITHOUT_SERVER(reason);
    const QString login = QString::fromLatin1(erpdb::test::kServerLoginPassword);
    for (const char* address :
         {"postgresql://admin:hunter2@localhost/erp", "dbname=erp password=hunter2",
          "postgresql://localhost/erp?password=hunter2"}) {
        const Result refused =
            erpdb({QStringLiteral("create"), QString::fromLatin1(address)}, login);
        EXPECT_NE(refused.exitCode, 0) << address;
        EXPECT_TRUE(refused.err.contains(QStringLiteral("PGPASSWORD")))
            << refused.err.toStdString();
        EXPECT_FALSE(refused.err.contains(QStringLiteral("hunter2"))) << refused.err.toStdString();
    }
    const QString name = server->createDatabase();
    server->dropRoleAtEnd(erpdb::serverRoleName(name));
    const QString target = QStringLiteral("dbname=") + name;
    ASSERT_EQ(erpdb({QStringLiteral("create"), target, QStringLiteral("--adopt")}, login).exitCode,
              0);
    const Result again = erpdb({QStringLiteral("create"), target}, login);
    EXPECT_NE(again.exitCode, 0);
    EXPECT_TRUE(again.err.contains(QStringLiteral("already holds the ERP schemas")))
        << again.err.toStdString();
}

TEST_F(ServerTool, AddsAccountsAndChangesTheRolesPassword) {
    QString reason;
    testpg::ServerDatabase* server = testpg::ServerDatabase::get(&reason);
    VAREK_SKIP_WITHOUT_SERVER(reason);
    const QString login = QString::fromLatin1(erpdb::test::kServerLoginPassword);
    const QString name = server->createDatabase();
    server->dropRoleAtEnd(erpdb::serverRoleName(name));
    const QString target = QStringLiteral("dbname=") + name;
    ASSERT_EQ(erpdb({QStringLiteral("create"), target, QStringLiteral("--adopt")}, login).exitCode,
              0);
    // A login of another database is not erpdb user's to take: this one is the test's own.
    server->dropRoleAtEnd(QStringLiteral("BRUNO"));
    const Result added = erpdb({QStringLiteral("user"), target, QStringLiteral("bruno")}, login);
    ASSERT_EQ(added.exitCode, 0) << added.err.toStdString();
    const QStringList whoAmI = {QStringLiteral("sql"),
                                target,
                                QStringLiteral("--user"),
                                QStringLiteral("BRUNO"),
                                QStringLiteral("--csv"),
                                QStringLiteral("--no-header"),
                                QStringLiteral("select user from dual")};
    const Result asBruno = erpdb(whoAmI, login);
    EXPECT_EQ(asBruno.exitCode, 0) << asBruno.err.toStdString();
    EXPECT_EQ(asBruno.out, QStringLiteral("BRUNO\n"));

    const Result wrong = erpdb({QStringLiteral("role-password"), target}, login,
                               QStringLiteral("NotTheRole"), QStringLiteral("NewRole_8"));
    EXPECT_NE(wrong.exitCode, 0);
    const Result changed = erpdb({QStringLiteral("role-password"), target}, login,
                                 QStringLiteral("ServerRole_7"), QStringLiteral("NewRole_8"));
    ASSERT_EQ(changed.exitCode, 0) << changed.err.toStdString();
    const Result old = erpdb(whoAmI, login);
    EXPECT_NE(old.exitCode, 0);
    EXPECT_TRUE(old.err.contains(QStringLiteral("ORA-01979"))) << old.err.toStdString();
    EXPECT_EQ(erpdb(whoAmI, login, QStringLiteral("NewRole_8")).out, QStringLiteral("BRUNO\n"));
}

} // namespace
