#pragma once
// Finding a text in produced pages, as a reader searches a document.

#include <QRectF>
#include <QString>
#include <functional>
#include <optional>

namespace reports {

struct Page;

/// A text found on a page: which run holds it and where in the run's text.
struct TextHit {
    /// 0-based page index.
    int page = 0;
    /// Index of the text run among the page's display items.
    int item = 0;
    /// Where the match starts in the run's text, and its length, in UTF-16 units.
    int start = 0;
    int length = 0;
    friend bool operator==(const TextHit&, const TextHit&) = default;
};

enum class SearchDirection { Forward, Backward };

/// The pages searched: how many, and the page at a 0-based index.
struct SearchedPages {
    int count = 0;
    std::function<const Page&(int)> page;
};

/// The next match of `text` in reading order (top to bottom, then left to right), ignoring
/// letter case and accents, within one text run. The search starts on page `startPage`:
/// after `current` (before it, backwards) when the hit lies on that page, else at the page's
/// top (its bottom, backwards), and wraps around the pages. None for an empty text or when
/// no run holds it.
std::optional<TextHit> findText(const SearchedPages& pages, const QString& text, int startPage,
                                const std::optional<TextHit>& current, SearchDirection direction);

/// Where a hit is drawn on its page, in millimetres from the paper's corner.
QRectF hitRect(const Page& page, const TextHit& hit);

} // namespace reports
