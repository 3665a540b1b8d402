// Finding a text in display lists: letter case and accents ignored, reading order, the next
// and previous hit across pages with the wrap, and where a hit is drawn.
#include "platform/reports/page.h"
#include "platform/reports/text_metrics.h"
#include "platform/reports/text_search.h"

#include <gtest/gtest.h>
#include <optional>
#include <vector>

namespace reports::test {
namespace {

// Takes top before left, the other way round from QRectF. The box is 60 mm wide and 4 mm high, so
// a run placed at left 10 ends at 70, which the alignment test relies on.
TextRun run(double top, double left, const QString& text, Align align = Align::Left) {
    TextRun r;
    r.rect = QRectF(left, top, 60, 4);
    r.text = text;
    r.font = Font{"Arial", 10};
    r.align = align;
    return r;
}

// Items keep the order they are given in, and that index is what a hit's item refers to. The page
// is A4 in millimetres.
Page pageOf(std::vector<DisplayItem> items) {
    Page page;
    page.size = QSizeF(210, 297);
    page.items = std::move(items);
    return page;
}

// The lambda refers to the caller's vector and copies nothing, so the pages must outlive the
// result. In these tests they are locals declared before the search.
SearchedPages searched(const std::vector<Page>& pages) {
    return {static_cast<int>(pages.size()), [&pages](int i) -> const Page& {
                return pages[i];
            }};
}

TEST(TextSearch, MatchesIgnoringCaseAndAccentsAndMapsBackToTheText) {
    struct Case {
        const char* text;
        const char* sought;
        std::optional<std::pair<int, int>> expected; // start, length in the run's text
    };
    // Starts and lengths count the QString's own characters, not folded ones. "Conferência " takes
    // 12 of them, so "ANALITICA" starts at 12. In "Straße" the ß is character 4, so "ss" maps to
    // that one letter, with length 1.
    const Case cases[] = {
        {"Conferência Analítica - Entradas", "conferencia", std::pair{0, 11}},
        {"Conferência Analítica - Entradas", "ANALITICA", std::pair{12, 9}},
        {"Conferência Analítica - Entradas", "ência", std::pair{6, 5}},
        {"Total: 11.894,33", "894,3", std::pair{10, 5}},
        // Case folding that changes the length maps back to the whole letter.
        {"Straße 12", "STRASSE", std::pair{0, 6}},
        {"Straße 12", "ss", std::pair{4, 1}},
        // Decomposed accents in the page's text match precomposed ones typed.
        {"Sa\u0303o Paulo", "São", std::pair{0, 4}},
        {"Conferência", "conferencias", std::nullopt},
        {"Conferência", "", std::nullopt},
        {"Conferência", "  ", std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.sought);
        const std::vector<Page> pages{pageOf({run(10, 10, QString::fromUtf8(c.text))})};
        const auto hit = findText(searched(pages), QString::fromUtf8(c.sought), 0, std::nullopt,
                                  SearchDirection::Forward);
        // Stops the test when only one side has a value, so the block below can read c.expected
        // once hit is set.
        ASSERT_EQ(hit.has_value(), c.expected.has_value());
        if (hit) {
            EXPECT_EQ(hit->start, c.expected->first);
            EXPECT_EQ(hit->length, c.expected->second);
        }
    }
}

TEST(TextSearch, NextAndPreviousFollowReadingOrderAcrossPagesAndWrap) {
    LineRun rule;
    // Runs placed out of reading order; the line is no text.
    const std::vector<Page> pages{
        pageOf({run(50, 10, "nota 3"), rule, run(10, 80, "nota 2"), run(10, 10, "nota 1 nota 1b")}),
        pageOf({run(10, 10, "sem")}),
        pageOf({run(30, 10, "nota 4")}),
    };
    struct Where {
        int page, item, start;
    };
    // Item 3 is at the top left and holds two hits, the second at 7, after "nota 1 ". Item 2 is at
    // the same height further right, and item 0 lies lower. Page 1 has no hit and is passed over
    // on the way to page 2.
    const std::vector<Where> forward{{0, 3, 0}, {0, 3, 7}, {0, 2, 0}, {0, 0, 0}, {2, 0, 0}};
    std::optional<TextHit> hit;
    int startPage = 0;
    // The second round starts from the last hit, on page 2, so its first search has to wrap to
    // page 0.
    for (int round = 0; round < 2; ++round) {
        for (const Where& w : forward) {
            hit = findText(searched(pages), "NOTA", startPage, hit, SearchDirection::Forward);
            ASSERT_TRUE(hit);
            EXPECT_EQ((std::tuple{hit->page, hit->item, hit->start}),
                      (std::tuple{w.page, w.item, w.start}));
            EXPECT_EQ(hit->length, 4);
            // The page has to follow the hit, because a previous hit counts only on the page the
            // search starts from.
            startPage = hit->page;
        }
    }
    // Backwards from the first hit wraps to the last, then walks back.
    hit = TextHit{0, 3, 0, 4};
    startPage = 0;
    // Walking the list from its end expects page 2 first, which is the wrap, and finishes on the
    // hit the walk began with.
    for (auto it = forward.rbegin(); it != forward.rend(); ++it) {
        hit = findText(searched(pages), "nota", startPage, hit, SearchDirection::Backward);
        ASSERT_TRUE(hit);
        EXPECT_EQ((std::tuple{hit->page, hit->item, hit->start}),
                  (std::tuple{it->page, it->item, it->start}));
        startPage = hit->page;
    }
}

TEST(TextSearch, StartsAtTheEdgeOfThePageShownAndASingleHitFindsItselfAgain) {
    // The "u" stands at 1 in "outro" but at 0 in the other two words, so the pair of page and
    // start tells the pages apart.
    const std::vector<Page> pages{pageOf({run(10, 10, "único")}), pageOf({run(10, 10, "outro")}),
                                  pageOf({run(10, 10, "último")})};
    // No hit yet, or a hit on another page: from the top of the page shown ...
    auto hit = findText(searched(pages), "u", 1, std::nullopt, SearchDirection::Forward);
    ASSERT_TRUE(hit);
    EXPECT_EQ((std::pair{hit->page, hit->start}), (std::pair{1, 1}));
    // The hit is on page 0 while page 1 is shown, so it is ignored and the search gives the same
    // answer as with no hit.
    hit = findText(searched(pages), "u", 1, TextHit{0, 0, 0, 1}, SearchDirection::Forward);
    ASSERT_TRUE(hit);
    EXPECT_EQ((std::pair{hit->page, hit->start}), (std::pair{1, 1}));
    // ... or its bottom, backwards.
    hit = findText(searched(pages), "u", 1, std::nullopt, SearchDirection::Backward);
    ASSERT_TRUE(hit);
    EXPECT_EQ((std::pair{hit->page, hit->start}), (std::pair{1, 1}));

    // With one match in all the pages, the wrap comes back to the starting hit in both directions,
    // not to an empty result.
    const TextHit only{0, 0, 0, 3};
    hit = findText(searched(pages), "uni", 0, only, SearchDirection::Forward);
    EXPECT_EQ(hit, only);
    hit = findText(searched(pages), "uni", 0, only, SearchDirection::Backward);
    EXPECT_EQ(hit, only);
    EXPECT_FALSE(findText({}, "uni", 0, std::nullopt, SearchDirection::Forward));
}

TEST(TextSearch, HitRectCoversTheCharactersWhereTheRunIsDrawn) {
    const Font font{"Arial", 10};
    const QString text = "Total 12,50";
    struct Case {
        Align align;
        double left; // where the run's text starts
    };
    const double width = textWidth(text, font);
    // The run's box goes from 10 to 70 with its middle at 40. Right-aligned text therefore starts
    // at 70 less its width, and centred text at 40 less half of it.
    const Case cases[] = {
        {Align::Left, 10}, {Align::Right, 70 - width}, {Align::Center, 40 - width / 2}};
    for (const Case& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.align));
        const Page page = pageOf({run(20, 10, text, c.align)});
        // Start 6 and length 2 pick "12" out of "Total 12,50". The mark's left edge is then the
        // text's start plus the width of "Total ", space included.
        const QRectF rect = hitRect(page, TextHit{0, 0, 6, 2});
        EXPECT_NEAR(rect.left(), c.left + textWidth("Total ", font), 1e-9);
        EXPECT_NEAR(rect.width(), textWidth("12", font), 1e-9);
        EXPECT_EQ(rect.top(), 20);
        EXPECT_GE(rect.height(), 4);
    }
    // A hit that points at an item without text gives a null rectangle.
    EXPECT_TRUE(hitRect(pageOf({LineRun{}}), TextHit{0, 0, 0, 1}).isNull());
}

} // namespace
} // namespace reports::test
