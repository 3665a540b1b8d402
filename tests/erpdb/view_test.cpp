// How VAREK_FIS.V_NOTA_ENTRADA_IMPOSTOS derives its columns from the tax lines, on the file and
// on a server.
#include "platform/db/connection.h"
#include "support/erpdb_fixture.h"

#include <QDate>
#include <gtest/gtest.h>

namespace erpdb::test {
namespace {

// One tax line of the note. Lines with the same cfop are gathered into one row of the view.
struct Line {
    double cfop;
    // The expected row shows how the codes are used. Tax 1 feeds the ICMS columns, 2 IPI, 3 PIS
    // and 4 COFINS. Taxation 1 gives base and credit, 2 the ISENTAS amount, and 3 and 4 together
    // OUTRAS.
    int tax, taxation;
    double base, credited;
};

class TaxView : public testing::TestWithParam<testpg::Backend> {};

TEST_P(TaxView, OneRowPerNoteAndCfopWithAmountsByTaxAndTaxationType) {
    ErpDatabase erp(GetParam());
    VAREK_SKIP_WITHOUT_SERVER(erp.serverUnavailable());
    const qint64 note = erp.addFailingPostingNote();
    auto connection = erp.connect();
    // Empties the table so that the view sees only the lines below, and so that keys can start at
    // 1.
    ErpDatabase::run(*connection, QStringLiteral("DELETE FROM VAREK_MAT.TRIBUTACAO_ENTRADA"));
    // Eleven lines share CFOP 1102 and one has 1102.1, which must stay apart, hence two rows. For
    // ICMS under 1102 the base is 1000+500=1500, the credit 180+60=240 and OUTRAS 50+25=75. The
    // line with tax 5 must change none of the amounts read below.
    const Line lines[] = {
        {1102, 1, 1, 1000, 180}, {1102, 1, 1, 500, 60},  {1102, 1, 2, 200, 0},
        {1102, 1, 3, 50, 0},     {1102, 1, 4, 25, 0},    {1102, 2, 1, 1000, 100},
        {1102, 2, 2, 30, 0},     {1102, 2, 3, 20, 0},    {1102, 3, 1, 1000, 16.5},
        {1102, 4, 1, 1000, 76},  {1102, 5, 1, 1000, 15}, {1102.1, 1, 1, 100, 12},
    };
    int key = 1;
    for (const Line& l : lines)
        erp.insert(QStringLiteral("VAREK_MAT.TRIBUTACAO_ENTRADA"),
                   {{QStringLiteral("SEQUENCIAL_TRIBUTACAO"), key++},
                    {QStringLiteral("SEQUENCIAL_NOTA_ENTRADA"), note},
                    {QStringLiteral("CODIGO_NATUREZA_OPERACAO"), l.cfop},
                    {QStringLiteral("CODIGO_TIPO_IMPOSTO"), l.tax},
                    {QStringLiteral("CODIGO_TIPO_TRIBUTACAO"), l.taxation},
                    {QStringLiteral("BASE_CALCULO"), l.base},
                    {QStringLiteral("IMPOSTO_CREDITADO"), l.credited}});
    EXPECT_EQ(
        ErpDatabase::text(*connection,
                          QStringLiteral("SELECT COUNT(*) FROM VAREK_FIS.V_NOTA_ENTRADA_IMPOSTOS")),
        QStringLiteral("2"));
    // Joining the columns with "|" lets one comparison cover them all. Turning numbers into text
    // uses a decimal comma, so 16.5 is expected as 16,5.
    const QString row = ErpDatabase::text(
        *connection,
        QStringLiteral(
            "SELECT CODIGO_EMPRESA||'|'||TO_CHAR(DATA_SAIDA_ENTRADA, 'YYYY-MM-DD')||'|'||"
            "VALOR_CONTABIL||'|'||BASE_CALCULO_ICMS||'|'||VALOR_ICMS||'|'||"
            "VALOR_ICMS_ISENTAS||'|'||VALOR_ICMS_OUTRAS||'|'||BASE_CALCULO_IPI||'|'||"
            "VALOR_IPI||'|'||VALOR_IPI_ISENTAS||'|'||VALOR_IPI_OUTRAS||'|'||VALOR_PIS||'|'||"
            "VALOR_COFINS FROM VAREK_FIS.V_NOTA_ENTRADA_IMPOSTOS "
            "WHERE SEQUENCIAL_NOTA = %1 AND CFOP = 1102")
            .arg(note));
    // Accounting value: every ICMS base (1000+500+200+50+25) plus the taxed IPI (100).
    EXPECT_EQ(row, QStringLiteral("1|2026-01-10|1875|1500|240|200|75|1000|100|30|20|16,5|76"));
    // Its single line has tax 1, so only ICMS has an amount, and none of the credit under 1102 may
    // leak into it.
    EXPECT_EQ(
        ErpDatabase::text(*connection,
                          QStringLiteral("SELECT VALOR_ICMS FROM VAREK_FIS.V_NOTA_ENTRADA_IMPOSTOS "
                                         "WHERE CFOP = 1102.1")),
        QStringLiteral("12"));
    // A CFOP whose lines give nothing still shows 0, never NULL.
    EXPECT_EQ(
        ErpDatabase::text(*connection,
                          QStringLiteral("SELECT VALOR_IPI || '|' || VALOR_PIS FROM "
                                         "VAREK_FIS.V_NOTA_ENTRADA_IMPOSTOS WHERE CFOP = 1102.1")),
        QStringLiteral("0|0"));
}

// Runs the test for each backend in the list and puts the backend's name into the test's name.
INSTANTIATE_TEST_SUITE_P(Backends, TaxView, testpg::backends(), testpg::backendName);

} // namespace
} // namespace erpdb::test
