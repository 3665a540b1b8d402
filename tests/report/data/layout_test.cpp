// The printed report on the fixture of report_fixture.cpp, read through its display lists.
#include "platform/db/connection.h"
#include "platform/db/errors.h"
#include "platform/db/statistics.h"
#include "platform/reports/filler.h"
#include "platform/reports/pdf_device.h"
#include "printed_report.h"
#include "report/data/report_bands.h"
#include "report/data/report_layout.h"
#include "report/data/summaries_ahead.h"
#include "report_fixture.h"
#include "support/failing_connection.h"

#include <QProcess>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace report::test {
namespace {

// Number 100 belongs to two notes, so the filter yields three rows: two of note 1 and one of note
// 2. A zero amount leaves no entry in the list, which is why the tax lists are shorter than the
// list of CFOPs.
TEST_P(PrintedReport, DetailRowsLeaveZeroTaxesBlank) {
    filters.notaEntrada = 100;
    const auto pages = produce();
    EXPECT_EQ(texts(pages, QStringLiteral("ppDBText9")), (QStringList{"1102", "5102", "1202"}));
    EXPECT_EQ(texts(pages, QStringLiteral("ppDBText10")),
              (QStringList{"1.000,00", "1.000,00", "500,00"}));
    // The ICMS base prints for 1102 and 1202 only; the exempt amount for 5102 only.
    EXPECT_EQ(texts(pages, QStringLiteral("ppDBText18")), (QStringList{"900,00", "500,00"}));
    EXPECT_EQ(texts(pages, QStringLiteral("ppDBText12")), QStringList{"200,00"});
    EXPECT_EQ(texts(pages, QStringLiteral("ppDBText22")), QStringList{"4,50"});
    EXPECT_EQ(texts(pages, QStringLiteral("ppDBText7")),
              (QStringList{"05/01/2026", "05/01/2026", "05/01/2026"}));
}

// The two totals follow different rules. Adding the note's value for every row would count note 1
// twice and give 3.790,00 instead of 2.790,00.
TEST_P(PrintedReport, ValorContabilTotalCountsEachNoteOnce) {
    const auto pages = produce();
    // 1000 + 500 + 0 + 1000 + 50 + 130 + 0 + 10 + 100 + 0; note 1 has two CFOP rows.
    EXPECT_EQ(texts(pages, QStringLiteral("ppLabel14")), QStringList{"2.790,00"});
    // The data-bound totals add every row: ICMS base 900 + 500 + 700 + 1000 + 100 + 100 + 300.
    EXPECT_EQ(texts(pages, QStringLiteral("ppDBCalc1")), QStringList{"3.600,00"});
}

// Calls the band's handler directly, without producing pages, so the test moves the query itself
// and can fire the handler again on an unmoved row.
TEST_P(PrintedReport, DetailFiredTwiceForARowCountsItsNoteOnce) {
    filters.notaEntrada = 100;
    open();
    // The running values live outside the report's bands; clearing them makes the sums below start
    // from zero.
    runningValues() = {};
    auto& detail = report.ppReport1.band(reports::BandKind::Detail)->beforePrint;
    detail();
    detail();
    report.Q_Relatorio.next(); // the same note's second CFOP
    detail();
    // Three firings over two rows of note 1, worth 1000, must still add it once.
    EXPECT_EQ(runningValues().TotalValorContabil, 1000.0);
    report.Q_Relatorio.next(); // another note with the same number
    detail();
    EXPECT_EQ(runningValues().TotalValorContabil, 1500.0);
    // UltimaNota holds the note's key, 2, and not its number. Both notes have number 100, so
    // telling them apart by number would leave the total at 1000.
    EXPECT_EQ(runningValues().UltimaNota, 2.0);
}

TEST_P(PrintedReport, SecondProductionGivesTheSameTotals) {
    const auto first = produce();
    // Produced again from the same report object without setting it up anew: totals that did not
    // restart would come to 5.580,00 in ppLabel14.
    const auto second = reports::producePages(report.ppReport1);
    for (const char* item : {"ppLabel14", "ppDBCalc1", "ppDBCalc2", "ppResumoTotal1"})
        EXPECT_EQ(texts(second, QString::fromLatin1(item)), texts(first, QString::fromLatin1(item)))
            << item;
    EXPECT_EQ(texts(second, QStringLiteral("ppLabel14")), QStringList{"2.790,00"});
}

// The fault is injected into the file's connection.
class PrintedReportOnFile : public PrintedReport {};

// Takes a clean production as reference, makes a footer's query fail in the middle of the next
// one, and then expects a third to match the reference.
TEST_P(PrintedReportOnFile, StatementFailingInABandHandlerEndsTheProductionAndLeavesNoTrace) {
    const auto clean = produce();
    runningValues() = {};
    // Every main row held and read, so only the footers' queries run later.
    report.Q_Relatorio.setForwardOnly(false);
    open();
    // Going to the last row reads the whole result, and first() returns to the start for the
    // production. Without this a fetch of the main query could be what fails, and the error would
    // not come from a band handler.
    report.Q_Relatorio.last();
    report.Q_Relatorio.first();
    {
        // The block limits the life of the failing connection: it is gone before the report is
        // produced again below.
        testsupport::FailingConnection lost(base.session().sqlite());
        lost.failAfter(0);
        try {
            reports::producePages(report.ppReport1);
            FAIL() << "the production ended normally";
        } catch (const db::DatabaseError& e) {
            // The message has to begin with "ORA-" although this suite runs on SQLite only.
            EXPECT_TRUE(e.message().startsWith(QStringLiteral("ORA-"))) << qPrintable(e.message());
        }
    }
    // The exception leaves the handler halfway, so the footer's query must have been closed on
    // that path too.
    EXPECT_FALSE(report.Q_ResumoCFOP.active());
    const auto again = produce();
    for (const char* item : {"ppLabel14", "ppDBCalc1", "MemoICMS", "ppResumoTotal1"})
        EXPECT_EQ(texts(again, QString::fromLatin1(item)), texts(clean, QString::fromLatin1(item)))
            << item;
}

// An ICMS line of note 2 without a rate: Q_ResumoCFOP returns it with ALIQUOTA NULL, last.
void addRatelessLine(ReportDatabase& base) {
    // Gives note 2 a second ICMS line under CFOP 1202, beside the one at 12. The credited tax of
    // 25 is stored, so it can be printed even though no rate is there to derive it from. Note 2
    // must already be in the base.
    base.exec(QStringLiteral(R"(INSERT INTO "VAREK_MAT.TRIBUTACAO_ENTRADA" (SEQUENCIAL_TRIBUTACAO,
  SEQUENCIAL_NOTA_ENTRADA, CODIGO_NATUREZA_OPERACAO, CODIGO_TIPO_IMPOSTO, CODIGO_TIPO_TRIBUTACAO,
  BASE_CALCULO, ALIQUOTA, IMPOSTO_CREDITADO) VALUES (202, 2, 1202, 1, 1, 500, NULL, 25);)"));
}

TEST_P(PrintedReport, RateLinesListEveryRateInTheStatementsOrder) {
    addRatelessLine(base);
    filters.notaEntrada = 100;
    const auto pages = produce();
    // Footers of 1102 (ICMS at 7 and 12, IPI at 5), 5102 (none) and 1202 (ICMS at 12 and one
    // line without a rate, which sorts last).
    EXPECT_EQ(texts(pages, QStringLiteral("MemoICMS")),
              (QStringList{
                  " Base: 200,00 Aliq.: 7,00 Imp.: 14,00", " Base: 600,00 Aliq.: 12,00 Imp.: 72,00",
                  " Base: 500,00 Aliq.: 12,00 Imp.: 60,00", " Base: 500,00 Aliq.: Imp.: 25,00"}));
    // Only the footer of 1102 has an IPI line, 800 at 5; the other footers add no entry.
    EXPECT_EQ(texts(pages, QStringLiteral("MemoIPI")),
              QStringList{" Base: 800,00 Aliq.: 5,00 Imp.: 40,00"});
}

TEST_P(PrintedReport, SummaryByCfopOnlyWithoutANoteFilter) {
    auto pages = produce();
    // One line per code, in ascending order, however many notes share it.
    EXPECT_EQ(texts(pages, QStringLiteral("ppDBText27")),
              (QStringList{"1101", "1102", "1102,1", "1202", "2101", "5102"}));
    // This is 10 less than the 2.790,00 that ppLabel14 shows for the same rows, so the two totals
    // are not interchangeable.
    EXPECT_EQ(texts(pages, QStringLiteral("ppResumoTotal1")), QStringList{"2.780,00"});
    filters.notaEntrada = 100;
    pages = produce();
    EXPECT_TRUE(texts(pages, QStringLiteral("ppDBText27")).isEmpty());
    // The note filter drops the summary but not the report's total, now 1000 + 500 for the two
    // notes numbered 100.
    EXPECT_EQ(texts(pages, QStringLiteral("ppLabel14")), QStringList{"1.500,00"});
}

TEST_P(PrintedReport, CfopCaptionFromTheMemo) {
    // The caption comes from these lines, while the staged codes together with filtraCfop choose
    // the rows. The memo's order is kept, 5102 before 1102, and the blank line leaves no extra
    // comma.
    cfopLines = {QStringLiteral("5102"), QStringLiteral("  "), QStringLiteral("1102")};
    base.stageCfops({5102, 1102});
    filters.filtraCfop = 1;
    const auto pages = produce();
    EXPECT_EQ(texts(pages, QStringLiteral("ppLbl_CFOP")).value(0), QStringLiteral("5102,1102"));
}

TEST_P(PrintedReport, FiscalBooksCheckBoxFollowsTheOption) {
    for (bool on : {true, false}) {
        filters.incluiLivros = on;
        const auto pages = produce();
        int boxes = 0;
        for (const reports::DisplayItem& item : pages.at(0).items) {
            if (const auto* box = std::get_if<reports::CheckBoxRun>(&item)) {
                ++boxes;
                EXPECT_EQ(box->checked, on);
            }
        }
        // Without this count the test would pass on a page with no check box at all, because the
        // expectation inside the loop would never run.
        EXPECT_EQ(boxes, 1);
        EXPECT_EQ(pages.at(0).textsOf(QStringLiteral("ppDBText26")), QStringList{"VAREK"});
    }
}

TEST(CfopCaption, JoinsTheNonBlankLines) {
    EXPECT_EQ(cfopCaption({}), QStringLiteral("< Todos >"));
    EXPECT_EQ(cfopCaption({QStringLiteral(" "), QStringLiteral("")}), QString());
    EXPECT_EQ(cfopCaption({QStringLiteral("5102"), QString(), QStringLiteral("1102")}),
              QStringLiteral("5102,1102"));
}

// The same report object is produced with the filter off and then on, so the caption and the date
// must both follow the current setting and not the one of the first production.
TEST_P(PrintedReport, CreationDateEchoOnlyWithItsFilter) {
    auto pages = produce();
    EXPECT_TRUE(texts(pages, QStringLiteral("ppLabel19")).isEmpty());
    EXPECT_TRUE(texts(pages, QStringLiteral("ppDBText11")).isEmpty());
    filters.filtrarDataCriacao = true;
    pages = produce();
    EXPECT_EQ(texts(pages, QStringLiteral("ppLabel19")), QStringList{"Data Criação:"});
    EXPECT_EQ(texts(pages, QStringLiteral("ppDBText11")), QStringList{"04/01/2026"});
}

TEST_P(PrintedReport, LogoIsFetchedOncePerWindowEvenWhenItFails) {
    logoFails = true;
    // Two productions in one window with a fetch that fails: the image's tag is set to 1 even
    // then, which marks the attempt as made, and the second production does not ask again.
    produce();
    produce();
    EXPECT_EQ(logoCalls, 1);
    EXPECT_EQ(report.ppReport1.find<reports::Image>(QStringLiteral("ppImage1"))->tag, 1);
}

TEST_P(PrintedReport, NegativeValuesSignedInTheTableAndInParenthesesInTheSummary) {
    base.exec(QStringLiteral(R"(
INSERT INTO "VAREK_MAT.NOTA_ENTRADA" (SEQUENCIAL_NOTA_ENTRADA, NOTA_ENTRADA, CODIGO_EMPRESA,
  SEQUENCIAL_CATEGORIA_ENTRADA, CODIGO_FORNECEDOR, DATA_CRIACAO, DATA_ENTRADA, DATA_LIVRO,
  VALOR_TOTAL) VALUES (17, 1700, 1, 1, 10, '2026-01-27 00:00:00', '2026-01-27 00:00:00',
  '2026-01-27 00:00:00', -100);
INSERT INTO "VAREK_MAT.TRIBUTACAO_ENTRADA" (SEQUENCIAL_TRIBUTACAO, SEQUENCIAL_NOTA_ENTRADA,
  CODIGO_NATUREZA_OPERACAO, CODIGO_TIPO_IMPOSTO, CODIGO_TIPO_TRIBUTACAO, BASE_CALCULO, ALIQUOTA,
  IMPOSTO_CREDITADO) VALUES (1701, 17, 1949, 1, 1, -100, 12, -12);)"));
    base.stageCfops({1949});
    // Filtering by 1949, the CFOP of the added line, keeps the fixture's positive amounts out, so
    // the totals equal this one note's values.
    filters.filtraCfop = 1;
    const auto pages = produce();
    EXPECT_EQ(texts(pages, QStringLiteral("ppDBText10")), QStringList{"-100,00"});
    EXPECT_EQ(texts(pages, QStringLiteral("ppDBText19")), QStringList{"-12,00"});
    EXPECT_EQ(texts(pages, QStringLiteral("ppDBCalc2")), QStringList{"-12,00"});
    EXPECT_EQ(texts(pages, QStringLiteral("ppLabel14")), QStringList{"-100,00"});
    // The same -100 is "-100,00" in the table and "(100,00)" here; the tax of -12 likewise becomes
    // "(12,00)", in the summary's total as well.
    EXPECT_EQ(texts(pages, QStringLiteral("ppResumoValor1")), QStringList{"(100,00)"});
    EXPECT_EQ(texts(pages, QStringLiteral("ppResumoValor3")), QStringList{"(12,00)"});
    EXPECT_EQ(texts(pages, QStringLiteral("ppResumoTotal3")), QStringList{"(12,00)"});
}

TEST_P(PrintedReport, HeaderEchoRepeatsOnEveryPage) {
    QStringList notes;
    QStringList lines;
    for (int key = 100; key < 160; ++key) {
        notes << QStringLiteral("(%1, %1, 1, 1, 10, '2026-01-28 00:00:00', '2026-01-28 00:00:00', "
                                "'2026-01-28 00:00:00', 10)")
                     .arg(key);
        // Multiplying the note's key by 100 gives line keys from 10000 to 15900, distinct from one
        // another and from the fixture's small ones.
        lines << QStringLiteral("(%1, %2, 1102, 1, 1, 10, 12, 1.2)").arg(key * 100).arg(key);
    }
    base.addNotes(notes, lines);
    filters.codigoEmpresa = 1;
    const auto pages = produce();
    // The loop proves a repeated header only if there is a second page, so a layout that fits
    // everything on one must stop the test.
    ASSERT_GE(pages.size(), 2u);
    for (const reports::Page& page : pages) {
        EXPECT_EQ(page.textsOf(QStringLiteral("ppDBText1")), QStringList{"1 - EMPRESA UM"});
        EXPECT_EQ(page.textsOf(QStringLiteral("ppDBText5")),
                  QStringList{"01/01/2026 a 31/01/2026"});
        EXPECT_EQ(page.textsOf(QStringLiteral("ppLbl_CFOP")), QStringList{"< Todos >"});
        EXPECT_EQ(page.textsOf(QStringLiteral("ppHead5")), QStringList{"Valor Contábil"});
    }
    // 2790 of the fixture less note 7 (company 2), plus 60 notes of 10.
    EXPECT_EQ(texts(pages, QStringLiteral("ppLabel14")), QStringList{"3.340,00"});
}

// More footers than are kept on their way at once, each with a rate of its own: every
// footer shows its own note's rate line, a second production too, and on a server every
// summary (each footer's and the one by CFOP) was taken from what was sent ahead.
TEST_P(PrintedReport, EveryFooterShowsItsOwnRatesWhenSummariesAreSentAhead) {
    QStringList notes;
    QStringList lines;
    QStringList expected;
    // The count is tied to kHigh, so the notes still exceed twice that limit if it is changed.
    for (int key = 1000; key < 1000 + 2 * SummariesAhead::kHigh + 17; ++key) {
        notes << QStringLiteral("(%1, %1, 1, 1, 10, '2026-01-28 00:00:00', '2026-01-28 00:00:00', "
                                "'2026-01-28 00:00:00', 10)")
                     .arg(key);
        // Rates run from 1 to 23 and neighbouring notes always differ: 1000 gives 12 and 1001
        // gives 13. A footer that received the result meant for the next one would show the wrong
        // rate.
        const int rate = key % 23 + 1;
        // On a base of 100 the tax equals the rate, so one argument fills both columns.
        lines
            << QStringLiteral("(%1, %2, 1102, 1, 1, 100, %3, %3)").arg(key * 10).arg(key).arg(rate);
        expected << QStringLiteral(" Base: 100,00 Aliq.: %1,00 Imp.: %1,00").arg(rate);
    }
    base.addNotes(notes, lines);
    // Company 1's notes of the fixture come first (earlier dates), their rate lines before these.
    filters.codigoEmpresa = 1;
    const bool server = GetParam() == testpg::Backend::PostgreSql;
    for (int production = 1; production <= 2; ++production) {
        // Reset in each round so that the second production's count does not include the first's.
        db::resetCacheStatistics();
        const auto pages = production == 1 ? produce() : reports::producePages(report.ppReport1);
        const QStringList memos = texts(pages, QStringLiteral("MemoICMS"));
        // Only the tail of the list is compared, as the fixture's own rate lines precede it. A
        // shorter list would make the start position below negative, hence the assertion.
        ASSERT_GE(memos.size(), expected.size()) << "production " << production;
        EXPECT_EQ(memos.mid(memos.size() - expected.size()), expected)
            << "production " << production;
        // One footer per note and CFOP: each detail row here (a row without a CFOP prints none).
        const qsizetype footers = texts(pages, QStringLiteral("ppDBText6")).size();
        // The extra one is the summary by CFOP, which is printed once, after the footers'
        // summaries. On SQLite nothing is sent ahead, so the count stays 0.
        EXPECT_EQ(db::cacheStatistics().runsTakenAhead, server ? footers + 1 : 0)
            << "production " << production;
    }
}

TEST_P(PrintedReport, PdfCarriesTheTitleRowsAndTotals) {
    filters.notaEntrada = 100;
    open();
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("report.pdf"));
    ASSERT_EQ(reports::printToPdf(report.ppReport1, file), 1);
    QProcess pdftotext;
    // The pdftotext program must be installed. "-layout" keeps words that stand side by side on
    // one text line, which the search for a whole rate line relies on, and the final "-" sends the
    // text to standard output.
    pdftotext.start(QStringLiteral("pdftotext"),
                    {QStringLiteral("-layout"), file, QStringLiteral("-")});
    // Also false when the program could not be started, so a missing tool fails here and not in
    // the text comparisons.
    ASSERT_TRUE(pdftotext.waitForFinished(30000));
    const QString text = QString::fromUtf8(pdftotext.readAllStandardOutput());
    EXPECT_TRUE(text.contains(QStringLiteral("Conferência Analítica - Entradas")))
        << text.toStdString();
    EXPECT_TRUE(text.contains(QStringLiteral("Totais:")));
    EXPECT_TRUE(text.contains(QStringLiteral("1.500,00")));
    EXPECT_TRUE(text.contains(QStringLiteral("Base: 600,00 Aliq.: 12,00 Imp.: 72,00")));
    // The note filter is on, so the summary by CFOP must be missing from the file as it is from
    // the pages.
    EXPECT_FALSE(text.contains(QStringLiteral("RESUMO DE ENTRADA POR CFOP")));
}

TEST_P(PrintedReport, PdfCarriesEveryRateLineAndTheRatelessOne) {
    addRatelessLine(base);
    open();
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("report.pdf"));
    ASSERT_GT(reports::printToPdf(report.ppReport1, file), 0);
    QProcess pdftotext;
    pdftotext.start(QStringLiteral("pdftotext"), {file, QStringLiteral("-")});
    ASSERT_TRUE(pdftotext.waitForFinished(30000));
    // simplified() turns every run of spaces and line breaks into one space, so a rate line is
    // found even if the extracted text breaks it in two.
    const QString text = QString::fromUtf8(pdftotext.readAllStandardOutput()).simplified();
    for (const char* line :
         {"Base: 200,00 Aliq.: 7,00 Imp.: 14,00", "Base: 600,00 Aliq.: 12,00 Imp.: 72,00",
          "Base: 500,00 Aliq.: 12,00 Imp.: 60,00", "Base: 500,00 Aliq.: Imp.: 25,00"})
        EXPECT_TRUE(text.contains(QString::fromLatin1(line))) << line << "\n" << text.toStdString();
}

INSTANTIATE_TEST_SUITE_P(Backends, PrintedReport, testpg::backends(), testpg::backendName);
// The failing connection wraps the session's SQLite handle, so this suite runs on that backend
// alone.
INSTANTIATE_TEST_SUITE_P(File, PrintedReportOnFile, testing::Values(testpg::Backend::Sqlite),
                         testpg::backendName);

} // namespace
} // namespace report::test
