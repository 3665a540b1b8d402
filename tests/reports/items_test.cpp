// What each kind of item prints.
#include "fixtures.h"
#include "platform/core/formatting.h"
#include "platform/reports/text_metrics.h"

#include <QRegularExpression>
#include <gtest/gtest.h>

namespace reports::test {
namespace {

// Checks what single report items print, by reading the runs left on the finished page: texts,
// boxes, lines, check marks and pictures. Tests that need one detail band hand produceOne a
// function that fills the band; it is called before production, and the resulting page is
// returned. Tests with several rows, handlers of their own or a named pipeline build the Report
// themselves. Positions include the 6.35 mm page margin, and numbers follow the fixture's
// Brazilian format settings.
class ItemsTest : public ::testing::Test {
protected:
    // One row; the detail band gets the items under test.
    Page produceOne(MemoryRowSource& rows, const std::function<void(Band&)>& build) {
        DataPipeline pipeline(rows);
        Report report;
        report.pipeline = &pipeline;
        build(report.addBand(BandKind::Detail, "detail", 5));
        auto pages = producePages(report);
        // The fatal ASSERT form works only in functions returning void, so a wrong page count is
        // recorded here without leaving the function.
        EXPECT_EQ(pages.size(), 1u);
        // The page is returned by value, so it outlives the report and pipeline, which end with
        // this call.
        return pages.front();
    }

    core::ScopedFormatSettings settings{core::FormatSettings::brazilian()};
};

// One row holds all the values, and an index ties things together: case i is column Vi, printed by
// item ti. The cases show that a zero goes blank only with the flag set, that a second format
// section shapes negative numbers, that an empty format prints 4711 without separators, and that
// null prints nothing even without the flag.
TEST_F(ItemsTest, DataTextFormatsAndBlankWhenZero) {
    struct Case {
        core::Variant value;
        QString format;
        bool blankWhenZero;
        QString printed;
    };
    const std::vector<Case> cases = {
        {core::Variant(0.0), "#,0.00;-#,0.00", true, ""},
        {core::Variant(0), "#,0.00;-#,0.00", true, ""},
        {core::Variant(0.0), "#,0.00;-#,0.00", false, "0,00"},
        {core::Variant(1234567.891), "#,0.00;-#,0.00", true, "1.234.567,89"},
        {core::Variant(-1234.5), "#,0.00;-#,0.00", true, "-1.234,50"},
        {core::Variant(-1234.5), "#,0.00;(#,0.00)", false, "(1.234,50)"},
        {core::Variant(4711), "", false, "4711"},
        {core::Variant(core::DateTime::fromDate(2024, 3, 5)), "dd/mm/yyyy", false, "05/03/2024"},
        {core::Variant("Fornecedor"), "", true, "Fornecedor"},
        {core::Variant::null(), "#,0.00;-#,0.00", false, ""},
    };
    MemoryRowSource rows({"V0", "V1", "V2", "V3", "V4", "V5", "V6", "V7", "V8", "V9"});
    std::vector<core::Variant> row;
    for (const Case& c : cases)
        row.push_back(c.value);
    rows.append(row);

    const Page page = produceOne(rows, [&](Band& band) {
        for (std::size_t i = 0; i < cases.size(); ++i) {
            // The fields are asked for as "v0" while the columns are named "V0", so the lookup
            // must ignore case.
            auto& text = band.add<DBText>(QStringLiteral("t%1").arg(i), QRectF(i * 20.0, 0, 19, 3),
                                          QStringLiteral("v%1").arg(i));
            text.displayFormat = cases[i].format;
            text.blankWhenZero = cases[i].blankWhenZero;
        }
    });

    for (std::size_t i = 0; i < cases.size(); ++i) {
        const QStringList printed = page.textsOf(QStringLiteral("t%1").arg(i));
        // value(0) gives an empty string for an empty list, so a blank case passes whether the
        // item printed an empty run or no run.
        EXPECT_EQ(printed.value(0), cases[i].printed) << "case " << i;
    }
}

TEST_F(ItemsTest, UnknownFieldIsAClearError) {
    MemoryRowSource rows({"A"});
    rows.append({core::Variant(1)});
    DataPipeline pipeline(rows, "ppBDEPipeline1");
    Report report;
    report.pipeline = &pipeline;
    // Adding the item stays outside the try block: a wrong field name must be accepted here and
    // reported when the row is printed.
    report.addBand(BandKind::Detail, "detail", 5).add<DBText>("t", QRectF(0, 0, 10, 3), "MISSING");

    try {
        producePages(report);
        // Reached only if production did not throw; without it a missing error would let the test
        // pass.
        FAIL() << "no error";
    } catch (const core::Error& e) {
        // The pipeline's name leads the message, which tells the reader which of several data
        // sources lacks the field.
        EXPECT_EQ(e.message(), "ppBDEPipeline1: Field 'MISSING' not found");
    }
}

// Both texts are wider than their boxes, so the boxes must grow, and the alignment decides which
// edge stays. The left label keeps 26.35 mm and grows to the right; the right one keeps its right
// edge at 6.35 + 100 + 10 = 116.35 mm and grows to the left.
TEST_F(ItemsTest, AutoSizedLabelKeepsTheEdgeOfItsAlignment) {
    MemoryRowSource rows({"A"});
    rows.append({core::Variant(1)});
    const Page page = produceOne(rows, [](Band& band) {
        auto& left = band.add<Label>("left", QRectF(20, 0, 5, 3), "5102,1102,6102");
        left.autoSize = true;
        auto& right = band.add<Label>("right", QRectF(100, 0, 10, 3), "1.234.567,89");
        right.autoSize = true;
        right.alignment = Align::Right;
    });

    const TextRun* left = runOf(page, "left");
    const TextRun* right = runOf(page, "right");
    ASSERT_TRUE(left && right);
    EXPECT_DOUBLE_EQ(left->rect.left(), 6.35 + 20);
    // The label's font is left untouched, so a default Font measures the same text.
    EXPECT_NEAR(left->rect.width(), textWidth("5102,1102,6102", Font{}), 1e-9);
    EXPECT_GT(left->rect.width(), 5);
    EXPECT_DOUBLE_EQ(right->rect.right(), 6.35 + 110);
    EXPECT_GT(right->rect.width(), 10);
}

TEST_F(ItemsTest, BeforePrintChangesTextsAndVisibility) {
    MemoryRowSource rows({"FLAG"});
    rows.append({core::Variant(1)});
    rows.append({core::Variant(0)});
    rows.append({core::Variant(1)});
    DataPipeline pipeline(rows);
    Report report;
    report.pipeline = &pipeline;
    Band& detail = report.addBand(BandKind::Detail, "detail", 5);
    auto& label = detail.add<Label>("label", QRectF(0, 0, 30, 3), "design");
    auto& hidden = detail.add<Label>("hidden", QRectF(40, 0, 30, 3), "only when flagged");
    detail.beforePrint = [&] {
        const bool flagged = pipeline.value("FLAG").toInt() == 1;
        // Set on every row, in both directions: a value left by one row would otherwise hold for
        // the next, and row 3 has to show the label again after row 2 hid it.
        hidden.visible = flagged;
        label.text = flagged ? "sim" : "não";
    };
    Band& summary = report.addBand(BandKind::Summary, "summary", 5);
    summary.add<Label>("summaryLabel", QRectF(0, 0, 30, 3), "fim");
    summary.beforePrint = [&] {
        // The band hides itself from its own handler, so visibility must be read after the handler
        // has run. "fim" is missing from the expected texts for that reason.
        summary.visible = false;
    };

    const auto pages = producePages(report);

    EXPECT_EQ(allTexts(pages),
              (QStringList{"sim", "only when flagged", "não", "sim", "only when flagged"}));
}

TEST_F(ItemsTest, SystemVariablesPrintDateAndPageNumber) {
    MemoryRowSource rows({"A"});
    rows.append({core::Variant(1)});
    const Page page = produceOne(rows, [](Band& band) {
        auto& stamp = band.add<SystemVariable>("stamp", QRectF(0, 0, 30, 3),
                                               SystemVariable::Variable::PrintDateTime);
        stamp.displayFormat = "dd/mm/yyyy hh:nn";
        band.add<SystemVariable>("date", QRectF(40, 0, 30, 3), SystemVariable::Variable::PrintDate);
        band.add<SystemVariable>("page", QRectF(80, 0, 5, 3), SystemVariable::Variable::PageNumber);
    });

    // The time of printing is not known beforehand, so only the shape of the text is checked.
    EXPECT_TRUE(QRegularExpression(R"(^\d\d/\d\d/\d{4} \d\d:\d\d$)")
                    .match(page.textsOf("stamp").value(0))
                    .hasMatch());
    // Without a display format the date prints in the default form of DateTime.
    EXPECT_EQ(page.textsOf("date").value(0), core::DateTime::today().toString());
    EXPECT_EQ(page.textsOf("page"), QStringList{"1"});
}

TEST_F(ItemsTest, GraphicItemsCheckBoxAndImage) {
    MemoryRowSource rows({"INCLUI"});
    rows.append({core::Variant("1")});
    rows.append({core::Variant("0")});
    DataPipeline pipeline(rows);
    Report report;
    report.pipeline = &pipeline;
    Band& detail = report.addBand(BandKind::Detail, "detail", 25);
    detail.add<DBCheckBox>("check", QRectF(0, 0, 6.35, 6.35), "INCLUI");
    auto& image = detail.add<Image>("logo", QRectF(10, 0, 40, 20));
    image.picture = QImage(100, 20, QImage::Format_RGB32);
    // A new QImage has undefined pixels until it is filled.
    image.picture.fill(Qt::red);
    image.stretch = true;
    image.maintainAspectRatio = true;
    image.center = true;
    detail.add<Shape>("box", QRectF(60, 0, 20, 10));
    detail.add<Line>("rule", QRectF(0, 22, 100, 0), Line::Orientation::Horizontal, 0.75);
    detail.add<Region>("empty", QRectF(0, 0, 100, 20));

    const auto pages = producePages(report);

    ASSERT_EQ(pages.size(), 1u);
    std::vector<bool> checks;
    std::vector<QRectF> images;
    int boxes = 0, lines = 0;
    // Each printed item is one of several run types, and get_if gives null for the others, so the
    // chain sorts them by kind. With two rows each kind is expected twice.
    for (const auto& item : pages[0].items) {
        if (const auto* check = std::get_if<CheckBoxRun>(&item))
            checks.push_back(check->checked);
        else if (const auto* picture = std::get_if<ImageRun>(&item))
            images.push_back(picture->rect);
        else if (std::holds_alternative<BoxRun>(item))
            ++boxes;
        else if (const auto* line = std::get_if<LineRun>(&item)) {
            ++lines;
            EXPECT_DOUBLE_EQ(line->weight, 0.75);
        }
    }
    // The texts "1" and "0" are read as checked and unchecked, in row order.
    EXPECT_EQ(checks, (std::vector<bool>{true, false}));
    ASSERT_EQ(images.size(), 2u);
    // 100 x 20 pixels fitted into 40 x 20 mm keeps 5:1, centred: 40 x 8 at top 6 of the box.
    EXPECT_NEAR(images[0].width(), 40, 1e-9);
    EXPECT_NEAR(images[0].height(), 8, 1e-9);
    // The 8 mm picture leaves 12 of the box's 20 mm, half of it above: 6 mm, plus the page margin.
    EXPECT_NEAR(images[0].top(), 6.35 + 6, 1e-9);
    EXPECT_EQ(boxes, 2); // the borderless region prints nothing
    EXPECT_EQ(lines, 2);
}

} // namespace
} // namespace reports::test
