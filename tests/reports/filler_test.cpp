// Pagination: page header and footer, summary, page numbers, stretching and splitting bands.
#include "fixtures.h"
#include "platform/reports/text_metrics.h"

#include <gtest/gtest.h>

namespace reports::test {
namespace {

// Runs whole reports through the filler and checks the pages that come out: which rows land on
// which page, at what height in millimetres and in what print order. Each test joins a Report to a
// pipeline over in-memory rows, then either collects the pages with producePages or pulls them one
// by one from a Filler. Most expected positions come from one sum: a 297 mm page less two 6.35 mm
// margins, the 20 mm header and the 10 mm footer leaves a 254.3 mm body starting at 26.35 mm. The
// fixture's format settings give the totals their dots and commas.
class FillerTest : public ::testing::Test {
protected:
    core::ScopedFormatSettings settings{core::FormatSettings::brazilian()};
};

// Both ends are included, so numbers(1, 50) gives fifty entries; a start above the end gives an
// empty list.
QStringList numbers(int from, int to) {
    QStringList list;
    for (int i = from; i <= to; ++i)
        list << QString::number(i);
    return list;
}

TEST_F(FillerTest, HeaderAndFooterOnEveryPageSummaryOnceAtTheEnd) {
    auto rows = keyedRows(QStringList(120, "k"));
    DataPipeline pipeline(*rows);
    Report report;
    basicLayout(report, pipeline);

    const auto pages = producePages(report);

    // 254.3 mm between header and footer hold 50 rows of 5 mm.
    ASSERT_EQ(pages.size(), 3u);
    for (const Page& page : pages) {
        SCOPED_TRACE(page.number);
        const TextRun* head = runOf(page, "headLabel");
        const TextRun* foot = runOf(page, "footLabel");
        // runOf gives null when the item printed nothing on the page, so both pointers are checked
        // before they are read below.
        ASSERT_TRUE(head && foot);
        EXPECT_DOUBLE_EQ(head->rect.top(), 6.35);
        EXPECT_DOUBLE_EQ(head->rect.left(), 6.35);
        // The footer hangs from the bottom margin at 280.65 mm on the last page too, although its
        // rows end much higher.
        EXPECT_DOUBLE_EQ(foot->rect.top(), 297 - 6.35 - 10);
        EXPECT_EQ(page.textsOf("headPage"), QStringList{QString::number(page.number)});
        EXPECT_EQ(page.textsOf("footPage"), QStringList{QString::number(page.number)});
        // The texts come in print order, so the header's must lead and the footer's must close the
        // page, after rows and summary.
        EXPECT_EQ(page.texts().front()->source, "headLabel");
        EXPECT_EQ(page.texts().back()->source, "footPage");
    }
    EXPECT_EQ(pages[0].textsOf("id"), numbers(1, 50));
    EXPECT_EQ(pages[1].textsOf("id"), numbers(51, 100));
    EXPECT_EQ(pages[2].textsOf("id"), numbers(101, 120));
    EXPECT_DOUBLE_EQ(runOf(pages[1], "id")->rect.top(), 26.35);
    EXPECT_TRUE(pages[0].textsOf("total").isEmpty());
    EXPECT_TRUE(pages[1].textsOf("total").isEmpty());
    // 10 + 20 + ... + 1200
    EXPECT_EQ(pages[2].textsOf("total"), QStringList{"72.600,00"});
    // Twenty rows of 5 mm put the summary at 126.35 mm, straight after row 120 and not at the
    // bottom of the body.
    EXPECT_DOUBLE_EQ(runOf(pages[2], "total")->rect.top(), 26.35 + 20 * 5);
}

// Fifty rows use 250 of the 254.3 mm, and the 8 mm summary cannot go into the 4.3 mm left. The new
// page has no detail rows but must still get its header and footer, and the total still covers all
// rows: 10 * (1 + ... + 50) = 12750.
TEST_F(FillerTest, SummaryThatDoesNotFitGoesToANewPageWithHeaderAndFooter) {
    auto rows = keyedRows(QStringList(50, "k"));
    DataPipeline pipeline(*rows);
    Report report;
    basicLayout(report, pipeline);

    const auto pages = producePages(report);

    ASSERT_EQ(pages.size(), 2u);
    EXPECT_EQ(pages[1].textsOf("total"), QStringList{"12.750,00"});
    EXPECT_EQ(pages[1].textsOf("headLabel"), QStringList{"HEAD"});
    EXPECT_EQ(pages[1].textsOf("footPage"), QStringList{"2"});
}

TEST_F(FillerTest, EmptyPipelineGivesOnePageWithHeaderFooterAndSummary) {
    auto rows = keyedRows({});
    DataPipeline pipeline(*rows);
    Report report;
    basicLayout(report, pipeline);
    int details = 0;
    // Counts handler calls, because a detail band run without a row could go unnoticed in the
    // printed texts.
    report.band(BandKind::Detail)->beforePrint = [&] {
        ++details;
    };

    const auto pages = producePages(report);

    ASSERT_EQ(pages.size(), 1u);
    EXPECT_EQ(details, 0);
    // The list fixes the order as well: header, a zero total from the summary, then the footer,
    // each with page number 1.
    EXPECT_EQ(allTexts(pages), (QStringList{"HEAD", "1", "0,00", "FOOT", "1"}));
}

TEST_F(FillerTest, SecondProductionStartsFromScratchAndGivesTheSamePages) {
    auto rows = keyedRows(QStringList(70, "k"));
    DataPipeline pipeline(*rows);
    Report report;
    basicLayout(report, pipeline);
    // A running value kept by handlers, as report code does: reset at every production.
    double running = 0;
    auto& shown = report.band(BandKind::Summary)->add<Label>("running", QRectF(50, 0, 40, 4));
    report.beforePrint = [&] {
        running = 0;
    };
    report.band(BandKind::Detail)->beforePrint = [&] {
        running += pipeline.value("amount").toDouble();
    };
    report.band(BandKind::Summary)->beforePrint = [&] {
        shown.text = QString::number(running);
    };

    const auto first = producePages(report);
    // The same Report and pipeline are used again with nothing rebuilt in between, so the rows
    // must be read from the first one again.
    const auto second = producePages(report);

    ASSERT_EQ(first.size(), second.size());
    for (std::size_t i = 0; i < first.size(); ++i) {
        const auto a = first[i].texts();
        const auto b = second[i].texts();
        ASSERT_EQ(a.size(), b.size());
        for (std::size_t j = 0; j < a.size(); ++j) {
            EXPECT_EQ(a[j]->text, b[j]->text);
            EXPECT_EQ(a[j]->rect, b[j]->rect);
        }
    }
    // Seventy rows sum to 10 * 2485 = 24850. A running value carried over from the first
    // production would show 49700 here, and so would a total that the engine did not clear by
    // itself.
    EXPECT_EQ(second.back().textsOf("running"), QStringList{"24850"});
    EXPECT_EQ(second.back().textsOf("total"), QStringList{"24.850,00"});
}

// Takes the first page alone and looks at how far the rows have been read, then drains the rest.
// 490 rows make nine pages of 50 and a tenth with 40 rows (200 mm), which leaves room for the
// summary.
TEST_F(FillerTest, PagesComeOutOneAtATime) {
    auto rows = keyedRows(QStringList(490, "k"));
    DataPipeline pipeline(*rows);
    Report report;
    basicLayout(report, pipeline);
    int details = 0;
    report.band(BandKind::Detail)->beforePrint = [&] {
        ++details;
    };

    Filler filler(report);
    auto page = filler.nextPage();

    ASSERT_TRUE(page);
    EXPECT_EQ(page->number, 1);
    EXPECT_FALSE(filler.finished());
    // Fifty rows fit; one more may be prepared to find out that it does not. A higher count would
    // mean that rows are filled ahead of the page asked for.
    EXPECT_LE(details, 51);
    int count = 1;
    // An empty result ends the loop. The count starts at 1 for the page already taken above.
    while (filler.nextPage())
        ++count;
    EXPECT_EQ(count, 10);
    EXPECT_TRUE(filler.finished());
    EXPECT_EQ(details, 490);
}

TEST_F(FillerTest, HandlerErrorEndsTheProductionAndReachesTheCaller) {
    auto rows = keyedRows(QStringList(120, "k"));
    DataPipeline pipeline(*rows);
    Report report;
    basicLayout(report, pipeline);
    report.band(BandKind::Detail)->beforePrint = [&] {
        // Row 77 belongs to the second page (rows 51 to 100), so the first page comes out whole
        // before the error.
        if (pipeline.value("ID").toInt() == 77)
            throw core::Error("ORA-00942: table or view does not exist");
    };

    Filler filler(report);
    ASSERT_TRUE(filler.nextPage());
    EXPECT_THROW(filler.nextPage(), core::Error);
    // After the error the filler counts as finished, and a further call gives an empty result: it
    // neither throws again nor resumes at the failed row.
    EXPECT_TRUE(filler.finished());
    EXPECT_FALSE(filler.nextPage());
}

// The memo prints one run per wrapped line, so the test can rebuild the text from the runs and
// measure the line step from their positions. The second row is there to show how far the first
// one pushed it down.
TEST_F(FillerTest, StretchingMemoGrowsItsBandAndWrapsAtBlanks) {
    MemoryRowSource rows({"CODE", "DESCRIPTION"});
    const QString longText =
        "Conta contabil sem contrapartida no lancamento do documento de entrada numero 4711 "
        "da empresa matriz.\n\nVerifique o cadastro";
    rows.append({core::Variant(1), core::Variant(longText)});
    rows.append({core::Variant(2), core::Variant("curta")});
    DataPipeline pipeline(rows);
    Report report;
    report.pipeline = &pipeline;
    Band& detail = report.addBand(BandKind::Detail, "detail", 3.704);
    detail.dynamic = true;
    detail.add<DBText>("code", QRectF(0, 0, 10, 3.5), "CODE");
    auto& memo = detail.add<Memo>("memo", QRectF(20, 0, 40, 3.5));
    memo.field = "DESCRIPTION";

    const auto pages = producePages(report);

    ASSERT_EQ(pages.size(), 1u);
    const QStringList lines = pages[0].textsOf("memo");
    // More than three runs means at least two wrapped lines of the paragraph, its closing line and
    // "curta". The first two runs are then neighbouring lines, which the step measured below
    // depends on.
    ASSERT_GT(lines.size(), 3);
    EXPECT_EQ(lines.last(), "curta");
    QStringList firstRowLines = lines.mid(0, lines.size() - 1);
    EXPECT_EQ(firstRowLines.last(), "Verifique o cadastro");
    // Joined again, the wrapped lines give the paragraph back: no word was broken.
    const QString paragraph = longText.section('\n', 0, 0);
    // The empty line gives no run of its own; one would leave a trailing blank in the joined text.
    EXPECT_EQ(firstRowLines.mid(0, firstRowLines.size() - 1).join(' '), paragraph);
    for (const TextRun* run : pages[0].texts()) {
        if (run->source == "memo") {
            EXPECT_LE(textWidth(run->text, memo.font), 40.0 + 1e-6) << run->text.toStdString();
        }
    }

    // The empty line keeps its place: the last line of row 1 sits two steps below the one
    // before it, and row 2 starts under row 1's stretched memo after the space the band kept
    // below the memo (3.704 - 3.5 mm), where a rule under the memo would go.
    std::vector<const TextRun*> memoRuns;
    for (const TextRun* run : pages[0].texts())
        if (run->source == "memo")
            memoRuns.push_back(run);
    const double step = memoRuns[1]->rect.top() - memoRuns[0]->rect.top();
    // The last run is row 2's "curta", so row 1 ends at the second to last.
    const auto& lastOfRow1 = *memoRuns[memoRuns.size() - 2];
    const auto& beforeIt = *memoRuns[memoRuns.size() - 3];
    EXPECT_NEAR(lastOfRow1.rect.top() - beforeIt.rect.top(), 2 * step, 1e-9);
    const auto codes = pages[0].texts();
    const TextRun* code2 = nullptr;
    for (const TextRun* run : codes)
        if (run->source == "code" && run->text == "2")
            code2 = run;
    ASSERT_TRUE(code2);
    // The code item sits at the top of its band, so its top marks where row 2 begins: 0.204 mm
    // below row 1's last line.
    EXPECT_NEAR(code2->rect.top() - lastOfRow1.rect.bottom(), 3.704 - 3.5, 1e-9);
}

// One row holds 150 lines, which would have to be under 1.7 mm high to fit the 254.3 mm body. The
// band must therefore be cut, with whole lines on either side of the cut.
TEST_F(FillerTest, BandTallerThanAPageIsSplitBetweenLines) {
    MemoryRowSource rows({"ID", "AMOUNT", "TEXT"});
    QStringList paragraphs;
    for (int i = 1; i <= 150; ++i)
        paragraphs << QStringLiteral("linha %1").arg(i);
    rows.append({core::Variant(1), core::Variant(5.0), core::Variant(paragraphs.join('\n'))});
    DataPipeline pipeline(rows);
    Report report;
    basicLayout(report, pipeline);
    Band& detail = *report.band(BandKind::Detail);
    detail.dynamic = true;
    auto& memo = detail.add<Memo>("memo", QRectF(30, 0, 60, 4));
    memo.field = "TEXT";
    auto& rule = detail.add<Line>("rule", QRectF(0, 0, 0, 5), Line::Orientation::Vertical);
    // The rule is designed 5 mm high and follows the grown band, so the cut has to divide it among
    // the pages too.
    rule.stretchWithParent = true;

    const auto pages = producePages(report);

    ASSERT_GE(pages.size(), 2u);
    QStringList printed;
    for (const Page& page : pages) {
        printed << page.textsOf("memo");
        for (const TextRun* run : page.texts()) {
            if (run->source != "memo")
                continue;
            // The small tolerance absorbs rounding in the summed line heights. A line cut through
            // by the page end would exceed it.
            EXPECT_GE(run->rect.top(), 26.35 - 1e-9);
            EXPECT_LE(run->rect.bottom(), 297 - 6.35 - 10 + 1e-9);
        }
        // The stretching rule runs on each page within the body.
        bool ruled = false;
        for (const auto& item : page.items)
            if (const auto* line = std::get_if<LineRun>(&item)) {
                ruled = true;
                // Either end of the rule may be the upper one, so the lower and higher of the two
                // are taken.
                EXPECT_GE(std::min(line->from.y(), line->to.y()), 26.35 - 1e-9);
                EXPECT_LE(std::max(line->from.y(), line->to.y()), 297 - 6.35 - 10 + 1e-9);
            }
        EXPECT_TRUE(ruled);
    }
    // Comparing the whole list shows that no line is lost, repeated or moved where the band is
    // cut.
    EXPECT_EQ(printed, paragraphs);
}

} // namespace
} // namespace reports::test
