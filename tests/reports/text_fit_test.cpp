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

// Where a run's text is drawn, from its box and alignment.
std::pair<double, double> textSpan(const TextRun& run) {
    const double width = textWidth(run.text, run.font);
    switch (run.align) {
    case Align::Right:
        return {run.rect.right() - width, run.rect.right()};
    case Align::Center:
        return {run.rect.center().x() - width / 2, run.rect.center().x() + width / 2};
    case Align::Left:
        break;
    }
    return {run.rect.left(), run.rect.left() + width};
}

// The value of the cases above beside a neighbouring value on its growing side.
struct NeighbourCase {
    const char* name;
    Align align;
    bool tightBox;   // the value's box just wider than its text, else kBox wide
    double distance; // from the value's box to the neighbour's text, outwards
    double rule;     // from the value's box to a vertical rule between them; 0 for none
};

void PrintTo(const NeighbourCase& c, std::ostream* os) {
    *os << c.name;
}

class TextFitNeighbour : public testing::TestWithParam<NeighbourCase> {};

TEST_P(TextFitNeighbour, KeepsASpaceFromTheNextText) {
    const NeighbourCase& c = GetParam();
    const bool right = c.align == Align::Right;
    Font font;
    font.size = 7;
    const double boxWidth = c.tightBox ? textWidth(kValue, font) + 0.1 : kBox;
    // The value's box grows from 48 mm leftwards, or from 40 mm rightwards.
    const double boxLeft = right ? 48 - boxWidth : 40;
    const double edge = right ? boxLeft : boxLeft + boxWidth;
    const double outward = right ? -1 : 1;
    const double facing = edge + outward * c.distance;

    MemoryRowSource rows({"ID"});
    rows.append({core::Variant(1)});
    DataPipeline pipeline(rows);
    Report report;
    report.pipeline = &pipeline;
    Band& detail = report.addBand(BandKind::Detail, "detail", 5);
    auto& value = detail.add<Label>("value", QRectF(boxLeft, 0, boxWidth, 3), kValue);
    value.font = font;
    value.alignment = c.align;
    auto& neighbour = detail.add<Label>("neighbour", QRectF(right ? facing - 15 : facing, 0, 15, 3),
                                        QStringLiteral("1.234,56"));
    neighbour.font = font;
    neighbour.alignment = c.align;
    if (c.rule > 0)
        detail.add<Line>("rule", QRectF(edge + outward * c.rule, 0, 0, 5),
                         Line::Orientation::Vertical);

    const auto pages = producePages(report);
    ASSERT_EQ(pages.size(), 1u);
    const TextRun* run = runOf(pages[0], "value");
    const TextRun* next = runOf(pages[0], "neighbour");
    ASSERT_TRUE(run && next);
    EXPECT_EQ(run->text, kValue);
    EXPECT_LE(textWidth(run->text, run->font), run->rect.width() + 1e-9);
    const auto [left, end] = textSpan(*run);
    const auto [nextLeft, nextEnd] = textSpan(*next);
    const double gap = right ? left - nextEnd : nextLeft - end;
    if (c.rule > 0) {
        // The rule keeps them apart: the value grows up to it, as without the neighbour.
        const double margin = report.page.margins.left();
        const double grownTo = right ? run->rect.left() : run->rect.right();
        EXPECT_NEAR(grownTo, margin + edge + outward * (c.rule - 0.25), 1e-9);
    } else {
        EXPECT_GE(gap, textWidth(QStringLiteral(" "), font) - 1e-9) << gap;
    }
}

INSTANTIATE_TEST_SUITE_P(
    Cases, TextFitNeighbour,
    testing::Values(NeighbourCase{"GrowingLeftStopsASpaceShort", Align::Right, false, 5, 0},
                    NeighbourCase{"GrowingRightStopsASpaceShort", Align::Left, false, 5, 0},
                    NeighbourCase{"FittingItsBoxButTouchingShrinks", Align::Right, true, 0, 0},
                    NeighbourCase{"BehindARuleOnlyTheRuleCounts", Align::Right, false, 4.1, 4}));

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
