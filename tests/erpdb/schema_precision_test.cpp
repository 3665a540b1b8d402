// The schema holds the values the report's statements are written for, on both backends: CFOP
// codes with two decimals (the statements cut them to one themselves) and credited tax with
// more than two (the statements round each line to cents themselves). The rows go in through
// `erpdb import` and the statements run through `erpdb sql`, as an administrator would.
#include "erpdb_program.h"

#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace erpdb::test {
namespace {

const char kMasterRows[] = R"(
INSERT INTO VAREK_FIS.EMPRESA (CODIGO_EMPRESA, RAZAO_SOCIAL, CGC) VALUES (1, 'EMPRESA UM', '11.111.111/0001-11')
/
INSERT INTO VAREK_PEC.PARAMETROS (CODIGO_EMPRESA, IMPRIME_IMPOSTO_LIVROS) VALUES (1, 1)
/
INSERT INTO VAREK.USUARIO_EMPRESA (USUARIO, CODIGO_EMPRESA) VALUES ('VAREK', 1)
/
INSERT INTO VAREK_MAT.FORNECEDOR (CODIGO_FORNECEDOR, RAZAO_SOCIAL, CGC) VALUES (10, 'FORNECEDOR DEZ', '10.000.000/0001-10')
/
INSERT INTO VAREK_MAT.CATEGORIA_NOTA_ENTRADA (SEQUENCIAL_CATEGORIA_ENTRADA, DESCRICAO, LIVRO_FISCAL) VALUES (1, 'COMPRA', 1)
/
INSERT INTO VAREK_FIS.TIPO_IMPOSTO (CODIGO_TIPO_IMPOSTO, DESCRICAO) VALUES (1, 'ICMS')
/
INSERT INTO VAREK_FIS.TIPO_IMPOSTO (CODIGO_TIPO_IMPOSTO, DESCRICAO) VALUES (2, 'IPI')
/
INSERT INTO VAREK_FIS.TIPO_IMPOSTO (CODIGO_TIPO_IMPOSTO, DESCRICAO) VALUES (6, 'INSS')
/
INSERT INTO VAREK.CONFIG_VAREK (CONFIG_ID) VALUES (1)
/
INSERT INTO VAREK_MAT.NOTA_ENTRADA (SEQUENCIAL_NOTA_ENTRADA, NOTA_ENTRADA, CODIGO_EMPRESA, SEQUENCIAL_CATEGORIA_ENTRADA, CODIGO_FORNECEDOR, DATA_CRIACAO, DATA_ENTRADA, DATA_LIVRO, VALOR_TOTAL, SITUACAO, ORIGEM) VALUES (1, 100, 1, 1, 10, '05/01/2026', '05/01/2026', '05/01/2026', 405, 'N', 'M')
/
)";

// Three CFOPs that one decimal would merge (1102.05 and 1102.15 round to 1102.1 and 1102.2).
const char kCfops[] = "CODIGO_NATUREZA_OPERACAO,NOME,OPERACAO\n"
                      "1102.05,COMPRA A,E\n"
                      "1102.1,COMPRA B,E\n"
                      "1102.15,COMPRA C,E\n";

// Credited tax of half a cent: stored at two decimals each line would gain 0.005, and the
// sums of two lines would differ by a cent from the statements' own rounding.
const char kTaxLines[] = "SEQUENCIAL_TRIBUTACAO,SEQUENCIAL_NOTA_ENTRADA,CODIGO_NATUREZA_OPERACAO,"
                         "CODIGO_TIPO_IMPOSTO,CODIGO_TIPO_TRIBUTACAO,BASE_CALCULO,ALIQUOTA,"
                         "IMPOSTO_CREDITADO\n"
                         "11,1,1102.05,1,1,100,10,10.005\n"
                         "12,1,1102.05,1,1,100,10,10.005\n"
                         "13,1,1102.05,2,1,100,5,5.0025\n"
                         "14,1,1102.15,1,1,200,12,24.004\n"
                         "15,1,1102.15,6,1,0,0,10.005\n"
                         "16,1,1102.15,6,1,0,0,10.005\n";

const QStringList kReportBinds = {
    QStringLiteral("CODIGO_EMPRESA=num:0"),         QStringLiteral("CODIGO_FORNECEDOR=num:0"),
    QStringLiteral("NOTA_ENTRADA=num:0"),           QStringLiteral("CATEGORIA_ENTRADA=num:0"),
    QStringLiteral("DATA_INICIAL=date:01/01/2026"), QStringLiteral("DATA_FINAL=date:31/01/2026"),
    QStringLiteral("FILTRAR_DATA_CRIACAO=num:0"),   QStringLiteral("DATA_CRIACAO=date:05/01/2026"),
    QStringLiteral("INCLUI_LIVROS=num:1"),          QStringLiteral("FILTRAR_CFOP=num:0")};

QByteArray statementFile(const char* name) {
    QFile file(QStringLiteral(VAREK_REPORT_SQL_DIR "/") + QString::fromLatin1(name));
    EXPECT_TRUE(file.open(QIODevice::ReadOnly)) << name;
    return file.readAll();
}

// The named columns of every row of a CSV result, each row's values joined by '|'.
QStringList columns(const QString& csv, const QStringList& names) {
    QStringList lines = csv.split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    if (lines.isEmpty())
        return {};
    const QStringList header = csvFields(lines.takeFirst());
    QStringList rows;
    for (const QString& line : lines) {
        const QStringList fields = csvFields(line);
        QStringList picked;
        for (const QString& name : names) {
            const qsizetype at = header.indexOf(name);
            picked << (at >= 0 && at < fields.size() ? fields[at] : QStringLiteral("?"));
        }
        rows << picked.join(QLatin1Char('|'));
    }
    return rows;
}

class SchemaPrecision : public testing::TestWithParam<testpg::Backend> {
protected:
    ProgramResult sql(const QString& target, const QStringList& binds, const QString& statement) {
        QStringList args = {QStringLiteral("sql"), target, QStringLiteral("--csv")};
        for (const QString& bind : binds)
            args << QStringLiteral("--bind") << bind;
        args << QStringLiteral("--file")
             << writeFile(dir, QStringLiteral("statement.sql"), statement.toUtf8());
        return runErpdb(args);
    }
    QTemporaryDir dir;
};

TEST_P(SchemaPrecision, KeepsTheDecimalsTheReportsStatementsCutAndRound) {
    QString reason;
    const QString target = newTarget(GetParam(), dir, &reason);
    VAREK_SKIP_WITHOUT_SERVER(reason);
    ASSERT_EQ(runErpdb({QStringLiteral("create"), target}).exitCode, 0);
    const ProgramResult master =
        runErpdb({QStringLiteral("sql"), target, QStringLiteral("--file"),
                  writeFile(dir, QStringLiteral("master.sql"), QByteArray(kMasterRows))});
    ASSERT_EQ(master.exitCode, 0) << master.err.toStdString();
    for (const auto& [table, csv] : {std::pair{"VAREK_MAT.NATUREZA_OPERACAO", kCfops},
                                     std::pair{"VAREK_MAT.TRIBUTACAO_ENTRADA", kTaxLines}}) {
        const ProgramResult imported =
            runErpdb({QStringLiteral("import"), target, QString::fromLatin1(table),
                      writeFile(dir, QStringLiteral("rows.csv"), QByteArray(csv))});
        ASSERT_EQ(imported.exitCode, 0) << table << ": " << imported.err.toStdString();
    }

    const ProgramResult stored =
        sql(target, {},
            QStringLiteral("SELECT SEQUENCIAL_TRIBUTACAO, "
                           "CODIGO_NATUREZA_OPERACAO, IMPOSTO_CREDITADO "
                           "FROM VAREK_MAT.TRIBUTACAO_ENTRADA ORDER BY 1"));
    EXPECT_EQ(
        columns(stored.out,
                {QStringLiteral("SEQUENCIAL_TRIBUTACAO"),
                 QStringLiteral("CODIGO_NATUREZA_OPERACAO"), QStringLiteral("IMPOSTO_CREDITADO")}),
        (QStringList{QStringLiteral("11|1102,05|10,005"), QStringLiteral("12|1102,05|10,005"),
                     QStringLiteral("13|1102,05|5,0025"), QStringLiteral("14|1102,15|24,004"),
                     QStringLiteral("15|1102,15|10,005"), QStringLiteral("16|1102,15|10,005")}))
        << stored.err.toStdString();

    // The main statement: each CFOP cut to one decimal, the view's sums and INSS unrounded.
    const ProgramResult report =
        sql(target, kReportBinds, QString::fromUtf8(statementFile("relatorio.sql")));
    ASSERT_EQ(report.exitCode, 0) << report.err.toStdString();
    EXPECT_EQ(columns(report.out,
                      {QStringLiteral("CODIGO_NATUREZA_OPERACAO"), QStringLiteral("ICMS_TRIBUTADO"),
                       QStringLiteral("IPI_TRIBUTADO"), QStringLiteral("INSS")}),
              (QStringList{QStringLiteral("1102|20,01|5,0025|0"),
                           QStringLiteral("1102,1|24,004|0|20,01")}));

    // The rate lines of one note and CFOP: matched on the stored code, summed unrounded.
    const ProgramResult rates = sql(target,
                                    {QStringLiteral("SEQUENCIAL_NOTA_ENTRADA=num:1"),
                                     QStringLiteral("CODIGO_NATUREZA_OPERACAO=num:1102,05")},
                                    QString::fromUtf8(statementFile("resumo_cfop.sql")));
    ASSERT_EQ(rates.exitCode, 0) << rates.err.toStdString();
    EXPECT_EQ(columns(rates.out, {QStringLiteral("CODIGO_TIPO_IMPOSTO"), QStringLiteral("ALIQUOTA"),
                                  QStringLiteral("BASE_CALCULO"), QStringLiteral("VALOR_IMPOSTO")}),
              (QStringList{QStringLiteral("1|10|200|20,01"), QStringLiteral("2|5|100|5,0025")}));

    // Posting keeps one entry per stored CFOP with the view's value.
    const ProgramResult posted =
        sql(target, {},
            QStringLiteral("BEGIN VAREK_FIS.PKG_CONTABILIZACAO.CONTABILIZA_NOTA(1); END;\n/\n"
                           "SELECT CODIGO_NATUREZA_OPERACAO, VALOR FROM "
                           "VAREK_FIS.LANCAMENTO_CONTABIL ORDER BY 1"));
    ASSERT_EQ(posted.exitCode, 0) << posted.err.toStdString();
    EXPECT_EQ(
        columns(posted.out, {QStringLiteral("CODIGO_NATUREZA_OPERACAO"), QStringLiteral("VALOR")}),
        (QStringList{QStringLiteral("1102,05|205,0025"), QStringLiteral("1102,15|200")}));
}

INSTANTIATE_TEST_SUITE_P(Backends, SchemaPrecision, testpg::backends(), testpg::backendName);

} // namespace
} // namespace erpdb::test
