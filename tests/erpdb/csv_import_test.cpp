// CSV import: real CSV, column subsets with defaults, all or nothing, errors that point.
#include "erpdb/csv_import.h"
#include "platform/core/errors.h"
#include "sql_helpers.h"
#include "support/erpdb_fixture.h"

#include <gtest/gtest.h>

namespace erpdb::test {
namespace {

// Every test starts with an ErpDatabase of its own, so rows imported by one cannot reach another.
// Failures travel as text: importError catches core::Error and returns its message, with an empty
// string for success, while any other exception escapes and fails the test.
class CsvImport : public testing::Test {
protected:
    QString importError(const QString& table, const QByteArray& csv) {
        try {
            importCsv(erp.admin(), table, csv, QStringLiteral("dados.csv"));
        } catch (const core::Error& e) {
            return e.message();
        }
        return {};
    }
    // Schema and table form one SQLite identifier with a dot in it, hence the double quotes around
    // the whole name: without them VAREK_FIN.CLIENTE would mean a table of an attached database.
    QVariant count(const char* table) {
        return scalar(
            erp.admin(),
            QStringLiteral("SELECT COUNT(*) FROM \"%1\"").arg(QString::fromLatin1(table)));
    }
    ErpDatabase erp;
};

TEST_F(CsvImport, ReadsQuotedFieldsEmbeddedQuotesAndLineBreaks) {
    // CRLF and LF line ends are mixed, the header has lower and upper case, and the blank line
    // does not count as a row. In row 2 the doubled quotes become single ones and the line break
    // stays inside the value.
    const QByteArray csv = "codigo_fornecedor,RAZAO_SOCIAL,cgc\r\n"
                           "1,\"ALFA, BETA & CIA\",11.222.333/0001-81\r\n"
                           "\r\n"
                           "2,\"O \"\"BOM\"\" PREÇO\nFILIAL\",\r\n"
                           "3,,\"\"\n";
    EXPECT_EQ(importCsv(erp.admin(), QStringLiteral("varek_mat.fornecedor"), csv,
                        QStringLiteral("f.csv")),
              3);
    EXPECT_EQ(
        scalar(
            erp.admin(),
            QStringLiteral(
                "SELECT RAZAO_SOCIAL FROM \"VAREK_MAT.FORNECEDOR\" WHERE CODIGO_FORNECEDOR = 1")),
        QVariant(QStringLiteral("ALFA, BETA & CIA")));
    EXPECT_EQ(
        scalar(
            erp.admin(),
            QStringLiteral(
                "SELECT RAZAO_SOCIAL FROM \"VAREK_MAT.FORNECEDOR\" WHERE CODIGO_FORNECEDOR = 2")),
        QVariant(QStringLiteral("O \"BOM\" PREÇO\nFILIAL")));
    // Supplier 2 ends with a comma and nothing after it, supplier 3 has a quoted empty string:
    // both become NULL, which gives the count of 2.
    EXPECT_EQ(
        scalar(erp.admin(),
               QStringLiteral("SELECT COUNT(*) FROM \"VAREK_MAT.FORNECEDOR\" WHERE CGC IS NULL")),
        QVariant(qint64(2)));
}

TEST_F(CsvImport, ColumnsLeftOutTakeTheirDefaultsAndValuesConvertByType) {
    erp.addFailingPostingNote();
    const QByteArray csv =
        "SEQUENCIAL_NOTA_ENTRADA,NOTA_ENTRADA,CODIGO_EMPRESA,SEQUENCIAL_CATEGORIA_ENTRADA,"
        "DATA_CRIACAO,DATA_ENTRADA,DATA_LIVRO\n"
        "50,123,1,1,05/01/2026 14:30:00,05/01/2026,2026-01-06\n";
    EXPECT_EQ(importError(QStringLiteral("VAREK_MAT.NOTA_ENTRADA"), csv), QString());
    // VALOR_TOTAL, SITUACAO and ORIGEM are not in the header, so 0NM is their defaults 0, N and M
    // joined. DATA_CRIACAO keeps its time, and the ISO date in DATA_LIVRO gets midnight.
    EXPECT_EQ(scalar(erp.admin(),
                     QStringLiteral(
                         "SELECT VALOR_TOTAL||SITUACAO||ORIGEM||'|'||DATA_CRIACAO||'|'||DATA_LIVRO "
                         "FROM \"VAREK_MAT.NOTA_ENTRADA\" WHERE SEQUENCIAL_NOTA_ENTRADA = 50")),
              QVariant(QStringLiteral("0NM|2026-01-05 14:30:00|2026-01-06 00:00:00")));
    // This line belongs to note 50, imported just above. The amount is quoted because its decimal
    // comma would otherwise split the field; a decimal point, as in 1102.1, is read as well.
    const QByteArray lines = "SEQUENCIAL_TRIBUTACAO,SEQUENCIAL_NOTA_ENTRADA,CODIGO_NATUREZA_"
                             "OPERACAO,CODIGO_TIPO_IMPOSTO,BASE_CALCULO\n"
                             "900,50,1102.1,1,\"1234,56\"\n";
    EXPECT_EQ(importError(QStringLiteral("VAREK_MAT.TRIBUTACAO_ENTRADA"), lines), QString());
    EXPECT_EQ(
        scalar(erp.admin(), QStringLiteral("SELECT CODIGO_NATUREZA_OPERACAO||'|'||BASE_CALCULO "
                                           "FROM \"VAREK_MAT.TRIBUTACAO_ENTRADA\" "
                                           "WHERE SEQUENCIAL_TRIBUTACAO = 900")),
        QVariant(QStringLiteral("1102.1|1234.56")));
}

// Both texts are C strings, so a case here cannot hold a NUL character: the input would end at it.
// That refusal has a test of its own below.
struct BadCase {
    const char* csv;
    const char* error;
};

// CsvImport derives from testing::Test and has no parameters; WithParamInterface adds GetParam
// while the helpers stay shared.
class CsvImportErrors : public CsvImport, public testing::WithParamInterface<BadCase> {};

TEST_P(CsvImportErrors, ABadRowLeavesTheTableUnchangedAndNamesTheLine) {
    // Client 7 has two uses: the count must still be 1 afterwards, which shows that good rows
    // before the bad line were not kept, and its code is the duplicate that the row 7,B runs into.
    erp.exec(QStringLiteral("INSERT INTO \"VAREK_FIN.CLIENTE\" (CODIGO_CLIENTE, RAZAO_SOCIAL) "
                            "VALUES (7, 'EXISTENTE')"));
    EXPECT_EQ(
        importError(QStringLiteral("VAREK_FIN.CLIENTE"), QByteArray(GetParam().csv)).toStdString(),
        GetParam().error);
    EXPECT_EQ(count("VAREK_FIN.CLIENTE"), QVariant(qint64(1)));
}

INSTANTIATE_TEST_SUITE_P(
    Cases, CsvImportErrors,
    testing::Values(
        BadCase{"CODIGO_CLIENTE,RAZAO_SOCIAL\n1,A\n2,B\nx3,C\n",
                "dados.csv, line 4, column 1 (CODIGO_CLIENTE): 'x3' is not a valid number"},
        BadCase{"CODIGO_CLIENTE,RAZAO_SOCIAL\n1,\"A\nB\"\n2,B,extra\n",
                "dados.csv, line 4: expected 2 fields, found 3"},
        BadCase{"CODIGO_CLIENTE,RAZAO_SOCIAL\n1,A\n7,B\n",
                "dados.csv, line 3: UNIQUE constraint failed: VAREK_FIN.CLIENTE.CODIGO_CLIENTE"},
        BadCase{
            "CODIGO_CLIENTE,NOME\n1,A\n",
            "dados.csv, line 1, column 2 (NOME): the table VAREK_FIN.CLIENTE has no column 'NOME'"},
        BadCase{"CODIGO_CLIENTE,RAZAO_SOCIAL\n1,\"ABERTO\n2,B\n",
                "dados.csv, line 2, column 2 (RAZAO_SOCIAL): a quoted field is not closed"},
        BadCase{"CODIGO_CLIENTE,RAZAO_SOCIAL\n1,A\"B\n",
                "dados.csv, line 2, column 2 (RAZAO_SOCIAL): a stray quote: expected a comma or "
                "the end of the line after a quoted field, and \"\" for a quote inside one"},
        BadCase{"CODIGO_CLIENTE,RAZAO_SOCIAL\n1,"
                "AAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAA\n",
                "dados.csv, line 2, column 2 (RAZAO_SOCIAL): value too long (76 characters, at "
                "most 60)"},
        BadCase{"", "dados.csv, line 1: the file has no header row"},
        BadCase{"CODIGO_CLIENTE,RAZAO_SOCIAL\n1,A\n2\n",
                "dados.csv, line 3: expected 2 fields, found 1"},
        BadCase{"CODIGO_CLIENTE,RAZAO_SOCIAL\n1,\"A\"B\n",
                "dados.csv, line 2, column 2 (RAZAO_SOCIAL): a stray quote: expected a comma or "
                "the end of the line after a quoted field, and \"\" for a quote inside one"},
        // A long wrong value is shown cut, with its length.
        BadCase{"CODIGO_CLIENTE,RAZAO_SOCIAL\n"
                "1234567890123456789012345678901234567890123456789x,A\n",
                "dados.csv, line 2, column 1 (CODIGO_CLIENTE): "
                "'1234567890123456789012345678901234567890…' (50 characters) is not a valid "
                "number"},
        // Characters are counted as the server and Oracle count them, not in UTF-16 units.
        BadCase{"CODIGO_CLIENTE,RAZAO_SOCIAL\n1,"
                "\xF0\x9F\x98\x80\xF0\x9F\x98\x80\xF0\x9F\x98\x80\xF0\x9F\x98\x80\xF0\x9F\x98\x80"
                "\xF0\x9F\x98\x80\xF0\x9F\x98\x80\xF0\x9F\x98\x80\xF0\x9F\x98\x80\xF0\x9F\x98\x80"
                "AAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAA\n",
                "dados.csv, line 2, column 2 (RAZAO_SOCIAL): value too long (61 characters, at "
                "most 60)"},
        BadCase{"CODIGO_CLIENTE,RAZAO_SOCIAL\n1,A\n2,JOS\xC9\n",
                "dados.csv, line 3, column 2 (RAZAO_SOCIAL): the value is not UTF-8 text"},
        BadCase{"CODIGO_CLIENTE,RAZAO_SOCIAL\n1,\"A\nB\xFF\xFE\"\n",
                "dados.csv, line 2, column 2 (RAZAO_SOCIAL): the value is not UTF-8 text"},
        BadCase{"CODIGO_CLIENTE,RAZAO_SOCIAL\n1,A\n123456789012345,B\n",
                "dados.csv, line 3, column 1 (CODIGO_CLIENTE): ORA-01438: value larger than "
                "specified precision allowed for this column"},
        BadCase{"CODIGO_CLIENTE,RAZAO_SOCIAL\n999999999.5,A\n",
                "dados.csv, line 2, column 1 (CODIGO_CLIENTE): ORA-01438: value larger than "
                "specified precision allowed for this column"}),
    [](const auto& info) { return "case" + std::to_string(info.index); });

// A name of 60 characters fits however many UTF-16 units they take; a date needs its four-digit
// year (Oracle's YYYY would read 26 as the year 26).
TEST_F(CsvImport, CountsCharactersAndWantsFourDigitYears) {
    // One such character takes four bytes in UTF-8 and two UTF-16 units, so the name has 240 bytes
    // and 120 units but 60 characters. A limit applied to QString::size() would refuse it.
    QByteArray smiles;
    for (int i = 0; i < 60; ++i)
        smiles += "\xF0\x9F\x98\x80";
    EXPECT_EQ(importError(QStringLiteral("VAREK_FIN.CLIENTE"),
                          "CODIGO_CLIENTE,RAZAO_SOCIAL\n1," + smiles + "\n"),
              QString());
    EXPECT_EQ(importError(QStringLiteral("VAREK_MAT.NOTA_ENTRADA"),
                          "SEQUENCIAL_NOTA_ENTRADA,DATA_CRIACAO\n1,10/01/26\n")
                  .toStdString(),
              "dados.csv, line 2, column 2 (DATA_CRIACAO): '10/01/26' is not a valid date "
              "(dd/mm/yyyy, the year in four digits)");
    EXPECT_EQ(count("VAREK_MAT.NOTA_ENTRADA"), QVariant(qint64(0)));
}

// Oracle rounds to the column's scale, half away from zero, and refuses integer digits beyond
// precision - scale.
TEST_F(CsvImport, NumbersTakeTheColumnsPrecisionAndScale) {
    // CODIGO_CLIENTE has scale 0: 1.5 becomes 2, -0.4 becomes 0 and the quoted 7,49 becomes 7. The
    // three results differ, so rounding causes no duplicate key.
    EXPECT_EQ(importError(QStringLiteral("VAREK_FIN.CLIENTE"),
                          "CODIGO_CLIENTE,RAZAO_SOCIAL\n1.5,A\n-0.4,B\n\"7,49\",C\n"),
              QString());
    // TYPEOF shows that the rounded codes are stored as integers and not as reals such as 2.0. The
    // inner ORDER BY is there to fix the order of the joined text.
    EXPECT_EQ(scalar(erp.admin(), QStringLiteral("SELECT GROUP_CONCAT(CODIGO_CLIENTE || '=' || "
                                                 "TYPEOF(CODIGO_CLIENTE), ' ') FROM (SELECT "
                                                 "CODIGO_CLIENTE FROM \"VAREK_FIN.CLIENTE\" "
                                                 "ORDER BY 1)")),
              QVariant(QStringLiteral("0=integer 2=integer 7=integer")));
    erp.exec(QStringLiteral("DELETE FROM \"VAREK_FIN.CLIENTE\""));
    // Scale 4, half away from zero: 1102.00015 goes up to 1102.0002 and -5102.00005 down to
    // -5102.0001, while 99999.99994 becomes 99999.9999. The first two have no exact binary form,
    // so rounding them as doubles could fall on either side of the half.
    EXPECT_EQ(importError(QStringLiteral("VAREK_MAT.NATUREZA_OPERACAO"),
                          "CODIGO_NATUREZA_OPERACAO,NOME,OPERACAO\n1102.00015,A,E\n"
                          "-5102.00005,B,S\n99999.99994,C,E\n"),
              QString());
    EXPECT_EQ(
        scalar(erp.admin(),
               QStringLiteral("SELECT GROUP_CONCAT(CODIGO_NATUREZA_OPERACAO, ' ') FROM (SELECT "
                              "CODIGO_NATUREZA_OPERACAO FROM \"VAREK_MAT.NATUREZA_OPERACAO\" "
                              "ORDER BY 1)")),
        QVariant(QStringLiteral("-5102.0001 1102.0002 99999.9999")));
    // Rounding gives 100000.0000 here, with six digits before the point where five are allowed.
    EXPECT_TRUE(importError(QStringLiteral("VAREK_MAT.NATUREZA_OPERACAO"),
                            "CODIGO_NATUREZA_OPERACAO,NOME,OPERACAO\n99999.99995,D,E\n")
                    .endsWith(QStringLiteral("ORA-01438: value larger than specified precision "
                                             "allowed for this column")));
    erp.addFailingPostingNote();
    const QByteArray total = "SEQUENCIAL_NOTA_ENTRADA,NOTA_ENTRADA,CODIGO_EMPRESA,"
                             "SEQUENCIAL_CATEGORIA_ENTRADA,DATA_CRIACAO,DATA_ENTRADA,DATA_LIVRO,"
                             "VALOR_TOTAL\n";
    EXPECT_EQ(importError(QStringLiteral("VAREK_MAT.NOTA_ENTRADA"),
                          total + "60,1,1,1,05/01/2026,05/01/2026,05/01/2026,"
                                  "99999999999999999999999\n"),
              QStringLiteral("dados.csv, line 2, column 8 (VALOR_TOTAL): ORA-01438: value larger "
                             "than specified precision allowed for this column"));
    // Thirteen digits before the point still fit, and the third decimal, a 5, takes .455 up to
    // .46.
    EXPECT_EQ(importError(QStringLiteral("VAREK_MAT.NOTA_ENTRADA"),
                          total + "61,1,1,1,05/01/2026,05/01/2026,05/01/2026,"
                                  "1234567890123.455\n"),
              QString());
    EXPECT_EQ(scalar(erp.admin(), QStringLiteral("SELECT printf('%.2f', VALOR_TOTAL) FROM "
                                                 "\"VAREK_MAT.NOTA_ENTRADA\" WHERE "
                                                 "SEQUENCIAL_NOTA_ENTRADA = 61")),
              QVariant(QStringLiteral("1234567890123.46")));
}

TEST_F(CsvImport, TextWithANulCharacterIsRefusedByPlace) {
    erp.exec(QStringLiteral("INSERT INTO \"VAREK_FIN.CLIENTE\" (CODIGO_CLIENTE, RAZAO_SOCIAL) "
                            "VALUES (7, 'EXISTENTE')"));
    // sizeof counts the whole array, and the subtraction drops the terminator that ends every
    // string literal. Building the QByteArray from the pointer alone would stop at the embedded
    // NUL and cut the last row short.
    const char text[] = "CODIGO_CLIENTE,RAZAO_SOCIAL\n1,A\n2,\"B\0C\"\n";
    const QByteArray csv(text, sizeof text - 1);
    ASSERT_EQ(csv.count('\0'), 1);
    EXPECT_EQ(importError(QStringLiteral("VAREK_FIN.CLIENTE"), csv),
              QStringLiteral("dados.csv, line 3, column 2 (RAZAO_SOCIAL): the value holds a NUL "
                             "character"));
    EXPECT_EQ(count("VAREK_FIN.CLIENTE"), QVariant(qint64(1)));
}

TEST_F(CsvImport, OnlyTablesOfTheErpSchema) {
    // The message names the file but no line, since the target is refused and not a row. A schema
    // prefix is not enough: the second name has one and is refused too.
    EXPECT_EQ(importError(QStringLiteral("ERPDB_USERS"), "USERNAME\nX\n"),
              QStringLiteral("dados.csv: the table ERPDB_USERS does not exist in the ERP schema."));
    EXPECT_EQ(
        importError(QStringLiteral("VAREK.EMPRESAS_PERMITIDAS"), "CODIGO_EMPRESA\n1\n"),
        QStringLiteral(
            "dados.csv: the table VAREK.EMPRESAS_PERMITIDAS does not exist in the ERP schema."));
}

} // namespace
} // namespace erpdb::test
