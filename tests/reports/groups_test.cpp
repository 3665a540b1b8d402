// Groups: footers that read the closing group's last row, nested breaks, inline subreports
// that stretch their band, keep-together.
#include "fixtures.h"

#include <gtest/gtest.h>

namespace reports::test {
namespace {

// Rows of (NOTE, CFOP, ID).
std::unique_ptr<MemoryRowSource> noteRows(const std::vector<std::pair<int, int>>& pairs) {
    auto rows = std::make_unique<MemoryRowSource>(QStringList{"NOTE", "CFOP", "ID"});
    int id = 0;
    for (auto [note, cfop] : pairs)
        rows->append({core::Variant(note), core::Variant(cfop), core::Variant(++id)});
    return rows;
}

TEST(GroupsTest, FooterFollowsEachGroupAndReadsItsLastRow) {
    auto rows = keyedRows({"A", "A", "B", "C", "C", "C"});
    DataPipeline pipeline(*rows);
    Report report;
    report.pipeline = &pipeline;
    report.addBand(BandKind::Detail, "detail", 5).add<DBText>("id", QRectF(0, 0, 20, 4), "ID");
    Group& group = report.addGroup("byKey", "KEY");
    group.header().height = 5;
    group.header().add<DBText>("head", QRectF(0, 0, 20, 4), "KEY");
    group.footer().height = 5;
    auto& closing = group.footer().add<Label>("foot", QRectF(0, 0, 40, 4));
    group.footer().beforePrint = [&] {
        closing.text = QStringLiteral("end %1 at %2")
                           .arg(pipeline.value("KEY").toString(), pipeline.value("ID").toString());
    };

    const auto pages = producePages(report);

    ASSERT_EQ(pages.size(), 1u);
    EXPECT_EQ(allTexts(pages), (QStringList{"A", "1", "2", "end A at 2", "B", "3", "end B at 3",
                                            "C", "4", "5", "6", "end C at 6"}));
}

// 21 groups of one 4 mm row and a 10 mm footer on a 284.3 mm page: the last row fits on the
// first page, its footer does not.
TEST(GroupsTest, FooterKeptWithLastRowTakesTheRowToTheNextPage) {
    for (bool kept : {false, true}) {
        QStringList keys;
        for (int i = 0; i < 21; ++i)
            keys << QString::number(100 + i);
        auto rows = keyedRows(keys);
        DataPipeline pipeline(*rows);
        Report report;
        report.pipeline = &pipeline;
        report.addBand(BandKind::Detail, "detail", 4).add<DBText>("id", QRectF(0, 0, 20, 3), "KEY");
        Group& group = report.addGroup("byKey", "KEY");
        group.keepFooterWithLastRow = kept;
        group.footer().height = 10;
        group.footer().add<DBText>("foot", QRectF(0, 0, 20, 3), "KEY");

        const auto pages = producePages(report);

        ASSERT_EQ(pages.size(), 2u);
        EXPECT_EQ(pages[1].textsOf("foot"), QStringList{"120"});
        EXPECT_EQ(pages[1].textsOf("id"), kept ? QStringList{"120"} : QStringList{}) << kept;
        EXPECT_EQ(pages[0].textsOf("id").size(), kept ? 20 : 21);
    }
}

TEST(GroupsTest, OuterBreakClosesInnerGroupsInnermostFirst) {
    // Note 2 keeps CFOP 6102 of note 1: only the outer key changes, both groups break.
    auto rows = noteRows({{1, 5102}, {1, 5102}, {1, 6102}, {2, 6102}, {3, 1102}});
    DataPipeline pipeline(*rows);
    Report report;
    report.pipeline = &pipeline;
    QStringList events;
    auto log = [&](const QString& what) {
        return [&, what] {
            events << what + pipeline.value("ID").toString();
        };
    };
    report.addBand(BandKind::Detail, "detail", 4).beforePrint = log("D");
    Group& notes = report.addGroup("notes", "NOTE");
    Group& cfops = report.addGroup("cfops", "CFOP");
    notes.header().beforePrint = log("H1.");
    cfops.header().beforePrint = log("H2.");
    cfops.footer().beforePrint = log("F2.");
    notes.footer().beforePrint = log("F1.");

    producePages(report);

    EXPECT_EQ(events.join(' '), "H1.1 H2.1 D1 D2 F2.2 H2.3 D3 F2.3 F1.3 H1.4 H2.4 D4 F2.4 F1.4 "
                                "H1.5 H2.5 D5 F2.5 F1.5");
}

TEST(GroupsTest, InlineSubreportRowsStretchTheFooterBand) {
    auto rows = noteRows({{1, 5102}, {1, 6102}, {2, 5102}});
    DataPipeline pipeline(*rows);
    // The child's rows are fetched by the footer's handler for the closing note and CFOP.
    MemoryRowSource rates({"RATE"});
    DataPipeline ratePipeline(rates);

    Report report;
    report.pipeline = &pipeline;
    report.addBand(BandKind::Detail, "detail", 4).add<DBText>("id", QRectF(0, 0, 20, 3), "ID");
    report.addGroup("notes", "NOTE");
    Group& cfops = report.addGroup("cfops", "CFOP");
    Band& footer = cfops.footer();
    footer.height = 6;
    footer.dynamic = true;
    auto& sub = footer.add<SubReport>("sub", QRectF(0, 0, 100, 4.5));
    Report& child = sub.child();
    child.pipeline = &ratePipeline;
    child.addBand(BandKind::Title, "childTitle", 2).add<Label>("title", QRectF(10, 0, 30, 2), "T");
    child.addBand(BandKind::Detail, "childDetail", 3)
        .add<DBText>("rate", QRectF(10, 0, 30, 3), "RATE");
    auto& memo =
        child.addBand(BandKind::Summary, "childSummary", 4).add<Memo>("memo", QRectF(50, 0, 40, 3));
    child.band(BandKind::Detail)->beforePrint = [&] {
        memo.text = "last " + ratePipeline.value("RATE").toString();
    };
    footer.beforePrint = [&] {
        memo.text.clear();
        rates = MemoryRowSource({"RATE"});
        const int count = pipeline.value("ID").toInt(); // 1, 2 and 3 rate rows
        for (int i = 1; i <= count; ++i)
            rates.append({core::Variant(pipeline.value("CFOP").toInt() * 100 + i)});
    };

    const auto pages = producePages(report);

    ASSERT_EQ(pages.size(), 1u);
    EXPECT_EQ(allTexts(pages),
              (QStringList{"1", "T", "510201", "last 510201", "2", "T", "610201", "610202",
                           "last 610202", "3", "T", "510201", "510202", "510203", "last 510203"}));
    // Row 2 starts under the footer of row 1, grown to title 2 + 1 row 3 + summary 4 = 9 mm.
    const double top = 6.35;
    const auto texts = pages[0].texts();
    EXPECT_DOUBLE_EQ(texts[0]->rect.top(), top);
    EXPECT_DOUBLE_EQ(texts[1]->rect.top(), top + 4);
    EXPECT_DOUBLE_EQ(texts[4]->rect.top(), top + 4 + 9);
    // With two rates the footer is 2 + 6 + 4 = 12 mm.
    EXPECT_DOUBLE_EQ(texts[9]->rect.top(), top + 4 + 9 + 4 + 12);
}

TEST(GroupsTest, KeepTogetherGroupMovesWholeToTheNextPage) {
    // 40 rows of 5 mm fill 200 of the 254.3 mm; the next group (15 rows, 75 mm) does not fit.
    QStringList keys = QStringList(40, "A") + QStringList(15, "B") + QStringList(60, "C");
    auto rows = keyedRows(keys);
    DataPipeline pipeline(*rows);
    Report report;
    basicLayout(report, pipeline);
    Group& group = report.addGroup("byKey", "KEY");
    group.keepTogether = true;
    group.header().height = 5;
    group.header().add<DBText>("groupKey", QRectF(0, 0, 20, 4), "KEY");

    const auto pages = producePages(report);

    ASSERT_GE(pages.size(), 3u);
    EXPECT_EQ(pages[0].textsOf("groupKey"), QStringList{"A"});
    EXPECT_EQ(pages[0].textsOf("id").last(), "40");
    EXPECT_EQ(pages[1].textsOf("groupKey").first(), "B");
    EXPECT_EQ(pages[1].textsOf("id").first(), "41");
    // Group C is taller than a page: it starts where B ends and runs on.
    EXPECT_EQ(pages[1].textsOf("groupKey"), (QStringList{"B", "C"}));
    EXPECT_EQ(pages[2].textsOf("id").last(), "115");
}

TEST(GroupsTest, KeepTogetherInsideASubreportKeepsItsGroupOnOnePage) {
    auto rows = keyedRows(QStringList(10, "k"));
    DataPipeline pipeline(*rows);
    Report report;
    basicLayout(report, pipeline);
    auto summaryRows = keyedRows(QStringList(50, "a") + QStringList(6, "b"));
    DataPipeline summaryPipeline(*summaryRows);
    Band& summary = *report.band(BandKind::Summary);
    summary.dynamic = true;
    auto& sub = summary.add<SubReport>("sub", QRectF(0, 8, 100, 5));
    Report& child = sub.child();
    child.pipeline = &summaryPipeline;
    Group& box = child.addGroup("box", "KEY");
    box.keepTogether = true;
    box.header().height = 10;
    box.header().add<DBText>("boxTitle", QRectF(0, 0, 50, 4), "KEY");
    child.addBand(BandKind::Detail, "rows", 4).add<DBText>("row", QRectF(0, 0, 20, 4), "ID");
    child.addBand(BandKind::Summary, "childSummary", 4)
        .add<Label>("after", QRectF(0, 0, 20, 4), "Total");

    const auto pages = producePages(report);

    // The summary band (8 + 210 + 34 + 4 mm) is taller than a page: it is cut, but above
    // group "a" (210 mm), which fits on a page of its own, not inside it.
    ASSERT_EQ(pages.size(), 2u);
    EXPECT_EQ(pages[0].textsOf("total").size(), 1);
    EXPECT_TRUE(pages[0].textsOf("boxTitle").isEmpty());
    EXPECT_EQ(pages[1].textsOf("boxTitle"), (QStringList{"a", "b"}));
    EXPECT_EQ(pages[1].textsOf("row").size(), 56);
    EXPECT_EQ(pages[1].textsOf("after"), QStringList{"Total"});
    EXPECT_DOUBLE_EQ(runOf(pages[1], "boxTitle")->rect.top(), 26.35);
}

} // namespace
} // namespace reports::test
