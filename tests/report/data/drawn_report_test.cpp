// The printed report read back from what its pages draw, over a period of a dozen pages with
// a detail amount and totals above ten million: no value is cut by its box, nothing drawn
// crosses a text, and a rate line never starts a page.
#include "printed_report.h"
#include "reports/drawn_checks.h"

namespace report::test {
namespace {

constexpr int kNotes = 180;

// Notes 2000.. of 28/01/2026, CFOP 1102: ICMS at 12 (and a second line at 7 on every third
// note, so some footers carry two rate lines), COFINS and INSS. Note 2000 is worth
// 12.345.678,90, which makes its amount and the ICMS base total pass ten million; COFINS
// adds to 1.025.116,81, CSLL to 11.894,33 and INSS beside it to 134.686,99 (the fixture's own
// INSS is 2,00 and CSLL 1,25).
void addLargePeriod(ReportDatabase& base) {
    QStringList notes;
    QStringList lines;
    int line = 1000000;
    for (int n = 0; n < kNotes; ++n) {
        const int key = 2000 + n;
        const QString value = n == 0 ? QStringLiteral("12345678.9") : QString::number(1000 + n);
        notes << QStringLiteral("(%1, %1, 1, 1, 10, '2026-01-28 00:00:00', '2026-01-28 00:00:00', "
                                "'2026-01-28 00:00:00', %2)")
                     .arg(key)
                     .arg(value);
        lines << QStringLiteral("(%1, %2, 1102, 1, 1, %3, 12, %3 * 0.12)")
                     .arg(++line)
                     .arg(key)
                     .arg(value);
        if (n % 3 == 1)
            lines << QStringLiteral("(%1, %2, 1102, 1, 1, 100, 7, 7)").arg(++line).arg(key);
        const QString cofins = n == 0 ? QStringLiteral("5695.70") : QStringLiteral("5695.09");
        lines << QStringLiteral("(%1, %2, 1102, 4, 1, 0, 0, %3)").arg(++line).arg(key).arg(cofins);
        const QString inss = n < 179 ? QStringLiteral("748.25") : QStringLiteral("748.24");
        lines << QStringLiteral("(%1, %2, 1102, 6, 1, 0, 0, %3)").arg(++line).arg(key).arg(inss);
        const QString csll = n < 179 ? QStringLiteral("66.08") : QStringLiteral("64.76");
        lines << QStringLiteral("(%1, %2, 1102, 13, 1, 0, 0, %3)").arg(++line).arg(key).arg(csll);
    }
    base.addNotes(notes, lines);
}

class DrawnReport : public PrintedReport {
protected:
    void SetUp() override {
        PrintedReport::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        addLargePeriod(base);
        pages = produce();
    }

    std::vector<reports::Page> pages;
};

TEST_P(DrawnReport, FixtureMakesADozenPagesAndTenMillionAmounts) {
    ASSERT_GE(pages.size(), 12u);
    EXPECT_EQ(texts(pages, QStringLiteral("ppDBText10")).count(QStringLiteral("12.345.678,90")), 1);
    EXPECT_EQ(texts(pages, QStringLiteral("ppDBCalc12")), QStringList{"1.025.116,81"});
    EXPECT_EQ(texts(pages, QStringLiteral("ppDBCalc13")), QStringList{"134.686,99"});
    EXPECT_EQ(texts(pages, QStringLiteral("ppDBCalc14")), QStringList{"11.894,33"});
    EXPECT_TRUE(
        texts(pages, QStringLiteral("ppDBCalc1")).value(0).startsWith(QStringLiteral("12.")));
}

TEST_P(DrawnReport, NoValueIsCutOnAnyPage) {
    ASSERT_GE(pages.size(), 12u);
    for (const reports::Page& page : pages) {
        EXPECT_EQ(page.textsOf(QStringLiteral("ppSystemVariable2")),
                  QStringList{QString::number(page.number)});
        const QStringList cut = reports::test::cutValues(page);
        EXPECT_TRUE(cut.isEmpty()) << cut.mid(0, 10).join(QLatin1Char('\n')).toStdString();
    }
}

TEST_P(DrawnReport, NothingDrawnCrossesAText) {
    for (const reports::Page& page : pages) {
        const QStringList faults = reports::test::crossings(page);
        EXPECT_TRUE(faults.isEmpty()) << faults.mid(0, 10).join(QLatin1Char('\n')).toStdString();
    }
}

// "11.894,33134.686,99" read as one number: neighbouring totals keep a space between them,
// grown or shrunk.
TEST_P(DrawnReport, NeighbouringValuesKeepASpaceApart) {
    ASSERT_GE(pages.size(), 12u);
    for (const reports::Page& page : pages) {
        const QStringList cramped = reports::test::crampedValues(page);
        EXPECT_TRUE(cramped.isEmpty()) << cramped.mid(0, 10).join(QLatin1Char('\n')).toStdString();
    }
}

TEST_P(DrawnReport, RateLinesStayOnThePageOfTheirRow) {
    for (const reports::Page& page : pages) {
        double firstRow = page.size.height();
        double firstRate = page.size.height();
        for (const reports::TextRun* run : page.texts()) {
            if (run->source == QStringLiteral("ppDBText6"))
                firstRow = std::min(firstRow, run->rect.top());
            else if (run->source == QStringLiteral("MemoICMS"))
                firstRate = std::min(firstRate, run->rect.top());
        }
        if (firstRate < page.size.height()) {
            EXPECT_LT(firstRow, firstRate) << "page " << page.number;
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Backends, DrawnReport, testpg::backends(), testpg::backendName);

using CfopEcho = PrintedReport;

// Sixty codes make the header's CFOP echo wider than the room to the page's edge: every code
// is still drawn whole.
TEST_P(CfopEcho, ALongListIsDrawnWhole) {
    QList<int> codes;
    for (int n = 0; n < 60; ++n) {
        codes << 1101 + n;
        cfopLines << QString::number(codes.last());
    }
    base.stageCfops(codes);
    filters.filtraCfop = 1;
    const auto pages = produce();
    ASSERT_FALSE(pages.empty());
    EXPECT_EQ(pages.front().textsOf(QStringLiteral("ppLbl_CFOP")),
              QStringList{cfopLines.join(QLatin1Char(','))});
    const QStringList cut = reports::test::cutValues(pages.front());
    EXPECT_TRUE(cut.isEmpty()) << cut.join(QLatin1Char('\n')).toStdString();
}

INSTANTIATE_TEST_SUITE_P(Backends, CfopEcho, testpg::backends(), testpg::backendName);

} // namespace
} // namespace report::test
