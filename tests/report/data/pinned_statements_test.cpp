// Notes of 21 to 23/01/2026 that the base fixture lacks, each showing a rule of the statements
// that its rows leave open: cents that a rounding digit changes, a line whose base plus tax is
// negative, notes whose numbers run against their keys, two tax lines at one rate, rectified
// notes of both branches, a CFOP with IPI only, a category outside the fiscal books. Checked
// through the statements' rows and through the printed cells, row by row.
// scripts/mutate-statements.sh puts small faults into the statements and expects a test of
// this folder to fail for each.
#include "platform/db/query.h"
#include "printed_report.h"
#include "report_fixture.h"

#include <cmath>
#include <functional>
#include <gtest/gtest.h>
#include <tuple>

namespace report::test {
namespace {

QString day(int d) {
    return QStringLiteral("'2026-01-%1 00:00:00'").arg(d);
}

// A note of supplier 10, created, entered and booked on `d` of January 2026.
QString note(int key, int number, int company, int category, int d, const QString& total) {
    return QStringLiteral("(%1, %2, %3, %4, 10, %5, %5, %5, %6)")
        .arg(key)
        .arg(number)
        .arg(company)
        .arg(category)
        .arg(day(d), total);
}

// Company 1 keeps the fiscal books' tax printing off (PARAMETROS 0), company 2 has no row
// (on). Category 1 prints returns, 6 (livestock) does not, 2 is outside the fiscal books.
//  41 no. 4100 before 40 no. 4200 on one day (keys against numbers); 41 has two ICMS lines
//     at 12 (one rate line of 200 / 24); 40 has a line of type 4 with a credited tax (no rate
//     line; DIFERENCA 50 + 30) and CFOP 2102 with IPI only
//  48 outside the fiscal books
//  42 livestock F, company 2, category 6: its only line credits 0,04 on base 0, listed
//     because 0,04 rounded to cents is not zero
//  43 livestock E, company 1, category 1 (returns printed): the same
//  44 livestock F, company 1, category 6: IRRF 1,27 and INSS 0,73 to the cent; created at
//     09:45
//  45 livestock E: base plus tax negative (-100 - 12), listed
//  46 livestock F rectified: total 0, no CFOP, its IRRF counts 0
//  49 livestock F cancelled: the same
//  47 material rectified with two CFOPs: both rows take the larger CFOP of its lines and
//     merge; its IRRF counts 0
void addPinnedNotes(ReportDatabase& base) {
    base.addNotes({note(40, 4200, 1, 1, 21, QStringLiteral("1000")),
                   note(41, 4100, 1, 1, 21, QStringLiteral("200")),
                   note(48, 4800, 1, 2, 21, QStringLiteral("80")),
                   note(42, 4300, 2, 6, 22, QStringLiteral("10")),
                   note(43, 4400, 1, 1, 22, QStringLiteral("10")),
                   note(44, 4500, 1, 6, 22, QStringLiteral("500")),
                   note(45, 4600, 2, 1, 22, QStringLiteral("-100")),
                   note(46, 4700, 2, 1, 22, QStringLiteral("300")),
                   note(49, 4750, 2, 1, 22, QStringLiteral("400")),
                   note(47, 4900, 1, 1, 23, QStringLiteral("200"))},
                  {QStringLiteral("(4001, 40, 1102, 1, 1, 1000, 12, 120)"),
                   QStringLiteral("(4002, 40, 1102, 1, 4, 50, 7, 3.5)"),
                   QStringLiteral("(4003, 40, 1102, 1, 4, 30, NULL, 0)"),
                   QStringLiteral("(4004, 40, 2102, 2, 1, 100, 10, 10)"),
                   QStringLiteral("(4101, 41, 1102, 1, 1, 150, 12, 18)"),
                   QStringLiteral("(4102, 41, 1102, 1, 1, 50, 12, 6)"),
                   QStringLiteral("(4801, 48, 1102, 1, 1, 80, 12, 9.6)"),
                   QStringLiteral("(4201, 42, 1101, 1, 1, 0, 12, 0.04)"),
                   QStringLiteral("(4301, 43, 1101, 1, 1, 0, 12, 0.04)"),
                   QStringLiteral("(4401, 44, 1101, 1, 1, 500, 12, 60)"),
                   QStringLiteral("(4402, 44, 1101, 5, 1, 100, 1.27, 1.27)"),
                   QStringLiteral("(4403, 44, 1101, 6, 1, 100, 0.73, 0.73)"),
                   QStringLiteral("(4501, 45, 2101, 1, 1, -100, 12, -12)"),
                   QStringLiteral("(4601, 46, 1101, 1, 1, 300, 12, 36)"),
                   QStringLiteral("(4602, 46, 1101, 5, 1, 300, 1.5, 4.5)"),
                   QStringLiteral("(4901, 49, 1101, 1, 1, 400, 12, 48)"),
                   QStringLiteral("(4902, 49, 1101, 5, 1, 400, 1.5, 6)"),
                   QStringLiteral("(4701, 47, 1102, 1, 1, 100, 12, 12)"),
                   QStringLiteral("(4702, 47, 2102, 1, 1, 100, 12, 12)"),
                   QStringLiteral("(4703, 47, 2102, 5, 1, 100, 1.5, 1.5)")});
    base.exec(QStringLiteral(R"(
UPDATE "VAREK_MAT.NOTA_ENTRADA" SET ORIGEM = 'F' WHERE SEQUENCIAL_NOTA_ENTRADA IN (42, 44, 46, 49);
UPDATE "VAREK_MAT.NOTA_ENTRADA" SET ORIGEM = 'E' WHERE SEQUENCIAL_NOTA_ENTRADA IN (43, 45);
UPDATE "VAREK_MAT.NOTA_ENTRADA" SET SITUACAO = 'R' WHERE SEQUENCIAL_NOTA_ENTRADA IN (46, 47);
UPDATE "VAREK_MAT.NOTA_ENTRADA" SET SITUACAO = 'C' WHERE SEQUENCIAL_NOTA_ENTRADA = 49;
UPDATE "VAREK_MAT.NOTA_ENTRADA" SET DATA_CRIACAO = '2026-01-22 09:45:00'
 WHERE SEQUENCIAL_NOTA_ENTRADA = 44;)"));
}

// The detail columns checked below, in the layout's order.
const QStringList kFields{QStringLiteral("NOTA_ENTRADA"),
                          QStringLiteral("CODIGO_NATUREZA_OPERACAO"),
                          QStringLiteral("VALOR_TOTAL"),
                          QStringLiteral("BASE_CALCULO_ICMS"),
                          QStringLiteral("ICMS_TRIBUTADO"),
                          QStringLiteral("ICMS_OUTRAS"),
                          QStringLiteral("BASE_CALCULO_IPI"),
                          QStringLiteral("IPI_TRIBUTADO"),
                          QStringLiteral("IRRF"),
                          QStringLiteral("INSS")};
const QStringList kCells{QStringLiteral("ppDBText6"),  QStringLiteral("ppDBText9"),
                         QStringLiteral("ppDBText10"), QStringLiteral("ppDBText18"),
                         QStringLiteral("ppDBText19"), QStringLiteral("ppDBText13"),
                         QStringLiteral("ppDBText20"), QStringLiteral("ppDBText21"),
                         QStringLiteral("ppDBText22"), QStringLiteral("ppDBText34")};

// The printed detail rows: for each run of `items.first()`, the runs of `items` on its line
// joined by '|', an empty cell where nothing is printed.
QStringList printedRows(const std::vector<reports::Page>& pages, const QStringList& items) {
    QStringList rows;
    for (const reports::Page& page : pages) {
        const auto runs = page.texts();
        for (const reports::TextRun* first : runs) {
            if (first->source != items.first())
                continue;
            QStringList cells;
            for (const QString& item : items) {
                QString cell;
                for (const reports::TextRun* run : runs) {
                    if (run->source == item && std::abs(run->rect.top() - first->rect.top()) < 0.1)
                        cell = run->text;
                }
                cells << cell;
            }
            rows << cells.join(QLatin1Char('|'));
        }
    }
    return rows;
}

QStringList summaryRows(const FilterValues& filters) {
    db::Query query;
    query.setDatabaseName(QStringLiteral("Data_Base"));
    query.setSql(resumoGeralSql());
    bindFilterParams(query, filters);
    query.open();
    return ReportDatabase::rows(
        query, {QStringLiteral("CODIGO_NATUREZA_OPERACAO"), QStringLiteral("VALOR_TOTAL"),
                QStringLiteral("TRIBUTADAS"), QStringLiteral("ICMS"), QStringLiteral("ISENTAS"),
                QStringLiteral("OUTRAS"), QStringLiteral("IPI"), QStringLiteral("DIFERENCA")});
}

class PinnedStatements : public PrintedReport {
protected:
    void SetUp() override {
        PrintedReport::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        addPinnedNotes(base);
        filters.dataInicial = core::DateTime::fromDate(2026, 1, 21);
        filters.dataFinal = core::DateTime::fromDate(2026, 1, 23);
    }

    QStringList relatorio() {
        db::Query query;
        base.open(query, relatorioSql(), filters);
        return ReportDatabase::rows(query, QStringList{QStringLiteral("SEQUENCIAL_NOTA_ENTRADA")} +
                                               kFields);
    }
    QStringList resumoGeral() { return summaryRows(filters); }
    QStringList resumoCfop(double key, const QString& cfop) {
        db::Query query;
        query.setDatabaseName(QStringLiteral("Data_Base"));
        query.setSql(resumoCfopSql());
        bindResumoCfopParams(query, key, cfop);
        query.open();
        return ReportDatabase::rows(
            query, {QStringLiteral("CODIGO_TIPO_IMPOSTO"), QStringLiteral("ALIQUOTA"),
                    QStringLiteral("BASE_CALCULO"), QStringLiteral("VALOR_IMPOSTO")});
    }
    // The printed summary by CFOP, one line per CFOP and the total line.
    static QStringList printedSummary(const std::vector<reports::Page>& pages) {
        QStringList rows =
            printedRows(pages, {QStringLiteral("ppDBText27"), QStringLiteral("ppResumoValor1"),
                                QStringLiteral("ppResumoValor2"), QStringLiteral("ppResumoValor3"),
                                QStringLiteral("ppResumoValor4"), QStringLiteral("ppResumoValor5"),
                                QStringLiteral("ppResumoValor6")});
        QStringList total;
        for (int n = 1; n <= 6; ++n)
            total << texts(pages, QStringLiteral("ppResumoTotal%1").arg(n)).join(QLatin1Char('/'));
        rows << total.join(QLatin1Char('|'));
        return rows;
    }
};

TEST_P(PinnedStatements, RowsInTheirOrderToTheCent) {
    EXPECT_EQ(
        relatorio(),
        (QStringList{// Numbers before keys; IRRF and ISSQN only where such a line is.
                     "41|4100|1102|200|200|24|0|0|0|~|0", "40|4200|1102|1000|1000|120|80|0|0|~|0",
                     "40|4200|2102|1000|0|0|0|100|10|~|0",
                     // 0,04 of tax on a zero base keeps a livestock line.
                     "42|4300|1101|10|0|0,04|0|0|0|~|0", "43|4400|1101|10|0|0,04|0|0|0|~|0",
                     // Retained taxes rounded to the cent, not to ten cents.
                     "44|4500|1101|500|500|60|0|0|0|1,27|0,73",
                     // A negative base plus tax is not zero.
                     "45|4600|2101|-100|-100|-12|0|0|0|~|0",
                     // Rectified or cancelled: total and retained tax 0; the livestock
                     // ones without CFOP, the material one with the larger CFOP of its lines.
                     "46|4700|~|0|300|36|0|0|0|0|0", "49|4750|~|0|400|48|0|0|0|0|0",
                     "47|4900|2102|0|100|12|0|0|0|0|0"}));
}

TEST_P(PinnedStatements, PrintedRowsInTheirOrderToTheCent) {
    const auto pages = produce();
    EXPECT_EQ(
        printedRows(pages, kCells),
        (QStringList{"4100|1102|200,00|200,00|24,00|||||",
                     "4200|1102|1.000,00|1.000,00|120,00|80,00||||",
                     "4200|2102|1.000,00||||100,00|10,00||", "4300|1101|10,00||0,04|||||",
                     "4400|1101|10,00||0,04|||||", "4500|1101|500,00|500,00|60,00||||1,27|0,73",
                     "4600|2101|-100,00|-100,00|-12,00|||||", "4700||0,00|300,00|36,00|||||",
                     "4750||0,00|400,00|48,00|||||", "4900|2102|0,00|100,00|12,00|||||"}));
    // Each note counted once: 200 + 1000 + 10 + 10 + 500 - 100 + 0 + 0.
    EXPECT_EQ(texts(pages, QStringLiteral("ppLabel14")), QStringList{"1.620,00"});
    EXPECT_EQ(texts(pages, QStringLiteral("ppDBCalc10")), QStringList{"1,27"});
    EXPECT_EQ(texts(pages, QStringLiteral("ppDBCalc13")), QStringList{"0,73"});
    EXPECT_EQ(texts(pages, QStringLiteral("ppDBCalc2")), QStringList{"288,08"});
}

TEST_P(PinnedStatements, RateLinesSumTheLinesOfOneRate) {
    EXPECT_EQ(resumoCfop(41, QStringLiteral("1102")), QStringList{"1|12|200|24"});
    // The line of type 4 credits 3,50 at 7 and is no rate line.
    EXPECT_EQ(resumoCfop(40, QStringLiteral("1102")), QStringList{"1|12|1000|120"});
    EXPECT_EQ(resumoCfop(40, QStringLiteral("2102")), QStringList{"2|10|100|10"});
    EXPECT_EQ(resumoCfop(45, QStringLiteral("2101")), QStringList{});
    const auto pages = produce();
    EXPECT_EQ(
        texts(pages, QStringLiteral("MemoICMS")),
        (QStringList{
            " Base: 200,00 Aliq.: 12,00 Imp.: 24,00", " Base: 1.000,00 Aliq.: 12,00 Imp.: 120,00",
            " Base: 0,00 Aliq.: 12,00 Imp.: 0,04", " Base: 0,00 Aliq.: 12,00 Imp.: 0,04",
            " Base: 500,00 Aliq.: 12,00 Imp.: 60,00", " Base: 100,00 Aliq.: 12,00 Imp.: 12,00"}));
    EXPECT_EQ(texts(pages, QStringLiteral("MemoIPI")),
              QStringList{" Base: 100,00 Aliq.: 10,00 Imp.: 10,00"});
}

TEST_P(PinnedStatements, SummaryByCfopWithAnIpiOnlyCfop) {
    EXPECT_EQ(resumoGeral(),
              (QStringList{"1101|500|500|60,08|0|0|0|0", "1102|1280|1200|144|0|80|0|80",
                           "2101|-100|-100|-12|0|0|0|0", "2102|10|0|0|0|0|10|0"}));
    EXPECT_EQ(printedSummary(produce()),
              (QStringList{"1101|500,00|500,00|60,08|0,00|0,00|0,00",
                           "1102|1.280,00|1.200,00|144,00|0,00|80,00|0,00",
                           "2101|(100,00)|(100,00)|(12,00)|0,00|0,00|0,00",
                           "2102|10,00|0,00|0,00|0,00|0,00|10,00",
                           "1.690,00|1.600,00|192,08|0,00|80,00|10,00"}));
}

TEST_P(PinnedStatements, SummaryByCfopTakesEveryCategoryWhenTheBooksAreOff) {
    filters.incluiLivros = false;
    EXPECT_EQ(resumoGeral(),
              (QStringList{"1101|500|500|60,08|0|0|0|0", "1102|1360|1280|153,6|0|80|0|80",
                           "2101|-100|-100|-12|0|0|0|0", "2102|10|0|0|0|0|10|0"}));
    EXPECT_EQ(printedSummary(produce()),
              (QStringList{"1101|500,00|500,00|60,08|0,00|0,00|0,00",
                           "1102|1.360,00|1.280,00|153,60|0,00|80,00|0,00",
                           "2101|(100,00)|(100,00)|(12,00)|0,00|0,00|0,00",
                           "2102|10,00|0,00|0,00|0,00|0,00|10,00",
                           "1.770,00|1.680,00|201,68|0,00|80,00|10,00"}));
}

TEST_P(PinnedStatements, CreationDateTakesTheWholeDay) {
    filters.filtrarDataCriacao = true;
    filters.dataCriacao = core::DateTime::fromDate(2026, 1, 22);
    // Note 44 was created at 09:45.
    EXPECT_EQ(relatorio(),
              (QStringList{"42|4300|1101|10|0|0,04|0|0|0|~|0", "43|4400|1101|10|0|0,04|0|0|0|~|0",
                           "44|4500|1101|500|500|60|0|0|0|1,27|0,73",
                           "45|4600|2101|-100|-100|-12|0|0|0|~|0", "46|4700|~|0|300|36|0|0|0|0|0",
                           "49|4750|~|0|400|48|0|0|0|0|0"}));
    EXPECT_EQ(resumoGeral(),
              (QStringList{"1101|500|500|60,08|0|0|0|0", "2101|-100|-100|-12|0|0|0|0"}));
}

INSTANTIATE_TEST_SUITE_P(Backends, PinnedStatements, testpg::backends(), testpg::backendName);

struct SummaryCase {
    const char* name;
    std::function<void(FilterValues&)> set;
    QStringList rows;
};

void PrintTo(const SummaryCase& c, std::ostream* os) {
    *os << c.name;
}

// The summary by CFOP over the base fixture's January, under each filter of the window.
class SummaryFilters : public testing::TestWithParam<std::tuple<testpg::Backend, SummaryCase>> {
protected:
    void SetUp() override { base.skipWithoutServer(); }

    ReportDatabase base{std::get<0>(GetParam())};
};

TEST_P(SummaryFilters, SelectNotes) {
    const SummaryCase& c = std::get<1>(GetParam());
    FilterValues values = ReportDatabase::january();
    c.set(values);
    EXPECT_EQ(summaryRows(values), c.rows);
}

const QStringList kNote11{"1102|130|100|12|0|30|0|30"};

INSTANTIATE_TEST_SUITE_P(
    Cases, SummaryFilters,
    testing::Combine(
        testpg::backends(),
        testing::Values(
            // Note 7 (note 3, rectified, is left out).
            SummaryCase{
                "company2", [](FilterValues& v) { v.codigoEmpresa = 2; }, {"2101|0|0|50|0|0|0|0"}},
            SummaryCase{"customerCode",
                        [](FilterValues& v) { v.codigoFornecedor = 20; },
                        {"1202|500|500|60|0|0|0|0"}},
            SummaryCase{"grantedCategory", [](FilterValues& v) { v.categoriaEntrada = 3; },
                        kNote11},
            SummaryCase{"noteNumber", [](FilterValues& v) { v.notaEntrada = 1100; }, kNote11},
            // Note 1, created at 10:30 on the 4th.
            SummaryCase{"creationDate",
                        [](FilterValues& v) { v.filtrarDataCriacao = true; },
                        {"1102|940|900|86|0|0|40|0", "5102|200|0|0|200|0|0|0"}})),
    [](const testing::TestParamInfo<std::tuple<testpg::Backend, SummaryCase>>& info) {
        return std::string(std::get<1>(info.param).name) +
               (std::get<0>(info.param) == testpg::Backend::Sqlite ? "_Sqlite" : "_PostgreSql");
    });

} // namespace
} // namespace report::test
