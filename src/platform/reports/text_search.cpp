#include "text_search.h"

#include "page.h"
#include "text_metrics.h"

#include <algorithm>
#include <vector>

namespace reports {

namespace {

// Text folded for matching: letter case and accents dropped, with the index of the original
// character each folded unit came from.
struct Folded {
    QString text;
    std::vector<int> origin;
};

Folded fold(const QString& text) {
    Folded out;
    for (int i = 0; i < text.size(); ++i) {
        const int from = i;
        QString unit(text.at(i));
        if (text.at(i).isHighSurrogate() && i + 1 < text.size())
            unit += text.at(++i);
        for (const QChar c : unit.normalized(QString::NormalizationForm_D)) {
            if (c.category() == QChar::Mark_NonSpacing)
                continue;
            // Upper case first: it spells out letters that fold to two ("ß" is "SS").
            for (const QChar f : QString(c).toUpper().toLower()) {
                out.text += f;
                out.origin.push_back(from);
            }
        }
    }
    out.origin.push_back(static_cast<int>(text.size()));
    return out;
}

// Every match on one page, in reading order.
std::vector<TextHit> hitsOn(const Page& page, int pageIndex, const QString& needle) {
    std::vector<int> runs;
    for (int i = 0; i < static_cast<int>(page.items.size()); ++i) {
        if (std::holds_alternative<TextRun>(page.items[i]))
            runs.push_back(i);
    }
    const auto runAt = [&page](int item) -> const TextRun& {
        return std::get<TextRun>(page.items[item]);
    };
    std::stable_sort(runs.begin(), runs.end(), [&](int a, int b) {
        const QRectF& ra = runAt(a).rect;
        const QRectF& rb = runAt(b).rect;
        return ra.top() != rb.top() ? ra.top() < rb.top() : ra.left() < rb.left();
    });
    std::vector<TextHit> hits;
    for (const int item : runs) {
        const Folded run = fold(runAt(item).text);
        for (qsizetype at = run.text.indexOf(needle); at >= 0;
             at = run.text.indexOf(needle, at + 1)) {
            const int start = run.origin[at];
            // The match ends after the original character its last folded unit came from.
            const QString& original = runAt(item).text;
            int end = run.origin[at + needle.size() - 1] + 1;
            if (end < original.size() && original.at(end).isLowSurrogate())
                ++end;
            if (hits.empty() || hits.back().item != item || hits.back().start != start)
                hits.push_back({pageIndex, item, start, end - start});
        }
    }
    return hits;
}

} // namespace

std::optional<TextHit> findText(const SearchedPages& pages, const QString& text, int startPage,
                                const std::optional<TextHit>& current, SearchDirection direction) {
    const QString needle = fold(text).text;
    if (needle.isEmpty() || pages.count <= 0)
        return std::nullopt;
    startPage = std::clamp(startPage, 0, pages.count - 1);
    const bool forward = direction == SearchDirection::Forward;
    const bool fromHit = current && current->page == startPage;
    // The start page is searched twice when the search began after a hit on it: the rest of
    // it first, its part before the hit after the wrap.
    const int steps = pages.count + (fromHit ? 1 : 0);
    for (int step = 0; step < steps; ++step) {
        const int offset = forward ? step : -step;
        const int index = ((startPage + offset) % pages.count + pages.count) % pages.count;
        std::vector<TextHit> hits = hitsOn(pages.page(index), index, needle);
        if (!forward)
            std::reverse(hits.begin(), hits.end());
        auto first = hits.begin();
        if (step == 0 && fromHit) {
            const auto at = std::find(hits.begin(), hits.end(), *current);
            if (at != hits.end())
                first = at + 1;
        }
        if (first != hits.end())
            return *first;
    }
    return std::nullopt;
}

QRectF hitRect(const Page& page, const TextHit& hit) {
    const auto* run = hit.item >= 0 && hit.item < static_cast<int>(page.items.size())
                          ? std::get_if<TextRun>(&page.items[hit.item])
                          : nullptr;
    if (!run)
        return {};
    const double width = textWidth(run->text, run->font);
    double left = run->rect.left();
    if (run->align == Align::Right)
        left = run->rect.right() - width;
    else if (run->align == Align::Center)
        left = run->rect.center().x() - width / 2;
    const double before = textWidth(run->text.left(hit.start), run->font);
    const double found = textWidth(run->text.mid(hit.start, hit.length), run->font);
    return {left + before, run->rect.top(), found,
            std::max(run->rect.height(), lineHeight(run->font))};
}

} // namespace reports
