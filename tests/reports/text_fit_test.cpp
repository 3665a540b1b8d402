// A printed value is never cut: it grows away from its alignment into free room on its line,
// else its font shrinks until it fits; other texts keep their box.
#include "fixtures.h"
#include "platform/reports/text_metrics.h"

#include <gtest/gtest.h>

namespace reports::test {
namespace {

constexpr double kBox = 8; // the value's box: 40 to 48 mm
const QString kValue = QStringLiteral("12.345.678,90");

struct FitCase {
    const char* name;
    Align align;
    double ruleAt; // a vertical rule on the value's line; 0 for none
    bool shrinks;
};

void PrintTo(const FitCase& c, std::ostream* os) {
    *os << c.name;
}

class TextFit : public testing::TestWithParam<FitCase> {};

TEST_P(TextFit, ValueGrowsIntoFreeRoomElseShrinks) {
    const FitCase& c = GetParam();
    MemoryRowSource rows({"ID"});
    rows.append({core::Variant(1)});
    DataPipeline pipeline(rows);
    Report report;
    report.pipeline = &pipeline;
    Band& detail = report.addBand(BandKind::Detail, "detail", 5);
    auto& value = detail.add<Label>("value", QRectF(40, 0, kBox, 3), kValue);
    value.font.size = 7;
    value.alignment = c.align;
    if (c.ruleAt > 0)
        detail.add<Line>("rule", QRectF(c.ruleAt, 0, 0, 5), Line::Orientation::Vertical);

    const auto pages = producePages(report);
    ASSERT_EQ(pages.size(), 1u);
    const TextRun* run = runOf(pages[0], "value");
    ASSERT_TRUE(run);
    EXPECT_TRUE(run->whole);
    EXPECT_EQ(run->text, kValue);
    const double left = report.page.margins.left();
    // The text fits its box, and the box keeps clear of the rule.
    EXPECT_LE(textWidth(run->text, run->font), run->rect.width() + 1e-9);
    if (c.ruleAt > 0) {
        const double rule = left + c.ruleAt;
        EXPECT_TRUE(run->rect.right() < rule || run->rect.left() > rule) << run->rect.left();
    }
    EXPECT_EQ(run->font.size < 7, c.shrinks) << run->font.size;
    // The edge the alignment names stays where it was.
    const double anchor = c.align == Align::Right  ? run->rect.right()
                          : c.align == Align::Left ? run->rect.left()
                                                   : run->rect.center().x();
    const double designed = c.align == Align::Right  ? left + 40 + kBox
                            : c.align == Align::Left ? left + 40
                                                     : left + 40 + kBox / 2;
    EXPECT_NEAR(anchor, designed, 1e-9);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, TextFit,
    testing::Values(FitCase{"RightGrowsLeft", Align::Right, 0, false},
                    FitCase{"RightGrowsUpToARuleThenShrinks", Align::Right, 38, true},
                    FitCase{"RightIgnoresARuleOnItsOtherSide", Align::Right, 49, false},
                    FitCase{"LeftGrowsRight", Align::Left, 0, false},
                    FitCase{"LeftGrowsUpToARuleThenShrinks", Align::Left, 50, true},
                    FitCase{"CenterGrowsBothWays", Align::Center, 0, false},
                    FitCase{"CenterShrinksByTheNearerObstacle", Align::Center, 38.5, true}));

TEST(TextFitOthers, NamesKeepTheirBoxAndPageNumbersGrow) {
    auto rows = keyedRows({"A"});
    DataPipeline pipeline(*rows);
    Report report;
    basicLayout(report, pipeline);
    Band& detail = *report.band(BandKind::Detail);
    detail.add<Label>("name", QRectF(30, 0, 10, 3), "FORNECEDOR DE INSUMOS LTDA");
    Band& footer = *report.band(BandKind::Footer);
    auto& page = footer.add<SystemVariable>("narrowPage", QRectF(150, 0, 0.5, 4),
                                            SystemVariable::Variable::PageNumber);
    page.font.size = 30;

    const auto pages = producePages(report);
    const TextRun* name = runOf(pages[0], "name");
    ASSERT_TRUE(name);
    EXPECT_FALSE(name->whole);
    EXPECT_DOUBLE_EQ(name->rect.width(), 10);
    const TextRun* number = runOf(pages[0], "narrowPage");
    ASSERT_TRUE(number);
    EXPECT_TRUE(number->whole);
    EXPECT_DOUBLE_EQ(number->font.size, 30);
    EXPECT_NEAR(number->rect.width(), textWidth("1", number->font), 1e-9);
}

} // namespace
} // namespace reports::test
