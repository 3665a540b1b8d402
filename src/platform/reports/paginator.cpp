/*
 * Fills pages from top to bottom with the blocks it receives and queues each finished page in
 * ready_. A block goes straight to placeNow unless a keep is open; then it gathers in keepBuffer_
 * until the outermost keep ends and travels on as part of one block. placeNow puts, moves or cuts
 * that block, measuring the room left between cursor_ and bodyBottom_. The run must be set before
 * the first page of a report with a header or footer opens, because it prints both bands.
 */
#include "paginator.h"

#include "report_run.h"

namespace reports {

namespace {
constexpr double epsilon = 1e-6;

bool isCuttable(const DisplayItem& item) {
    return std::holds_alternative<LineRun>(item) || std::holds_alternative<BoxRun>(item);
}
} // namespace

Paginator::Paginator(Report& report) : report_(report) {}

int Paginator::pageNumber() const {
    return pageOpen_ ? page_.number : pageCount_ + 1;
}

void Paginator::place(Block&& block) {
    if (keepStarts_.empty())
        placeNow(std::move(block));
    else
        keepBuffer_.append(std::move(block));
}

void Paginator::beginKeep() {
    if (keepStarts_.empty())
        keepBuffer_ = Block{};
    // A keep starts at the height gathered so far, so nested keeps become ranges inside the one
    // buffer.
    keepStarts_.push_back(keepBuffer_.height);
}

void Paginator::endKeep() {
    keepBuffer_.keeps.push_back({keepStarts_.back(), keepBuffer_.height});
    keepStarts_.pop_back();
    if (keepStarts_.empty())
        placeNow(std::move(keepBuffer_));
}

void Paginator::finish() {
    while (!keepStarts_.empty())
        endKeep();
    // A report that placed no block still gets one page, with its header and footer.
    if (!pageOpen_)
        startPage();
    endPage();
}

void Paginator::placeNow(Block block) {
    for (;;) {
        if (!pageOpen_)
            startPage();
        const double available = bodyBottom_ - cursor_;
        const double bodyHeight = bodyBottom_ - bodyTop_;
        // A body without height takes the block whole, since no later page would offer more room.
        if (block.height <= available + epsilon || bodyHeight <= epsilon) {
            put(std::move(block));
            return;
        }
        const bool pageHasContent = cursor_ > bodyTop_ + epsilon;
        // A block that fits an empty page moves there uncut.
        if (pageHasContent && block.height <= bodyHeight + epsilon) {
            endPage();
            continue;
        }
        double cut = chooseCut(block, available, bodyHeight);
        if (cut <= epsilon) {
            if (pageHasContent) {
                endPage();
                continue;
            }
            cut = available;
        }
        if (cut <= epsilon) {
            put(std::move(block));
            return;
        }
        Block rest = block.splitAt(cut);
        put(std::move(block));
        endPage();
        block = std::move(rest);
    }
}

// The lowest cut at or above the available height that splits no kept range, text, picture
// or check box that would fit on a page of its own.
double Paginator::chooseCut(const Block& block, double available, double bodyHeight) const {
    double cut = available;
    auto lift = [&](double top, double bottom) {
        if (top < cut - epsilon && bottom > cut + epsilon && bottom - top <= bodyHeight + epsilon) {
            cut = top;
            return true;
        }
        return false;
    };
    // Lifting the cut out of one range can land it in another, so passes repeat until nothing
    // moves. With 100 available, a text at 95-105 lifts the cut to 95, and a keep at 90-98 then
    // lifts it to 90.
    for (bool moved = true; moved;) {
        moved = false;
        for (const auto& keep : block.keeps)
            moved = lift(keep.top, keep.bottom) || moved;
        for (const auto& item : block.items)
            if (!isCuttable(item))
                moved = lift(itemTop(item), itemBottom(item)) || moved;
    }
    return cut;
}

void Paginator::put(Block&& block) {
    const QPointF offset(report_.page.margins.left(), cursor_);
    reserveMore(page_.items, block.items.size());
    for (auto& item : block.items) {
        translate(item, offset);
        page_.items.push_back(std::move(item));
    }
    cursor_ += block.height;
}

void Paginator::startPage() {
    page_ = Page{};
    page_.items.reserve(lastPageItems_);
    page_.number = ++pageCount_;
    page_.size = report_.page.pageSize();
    // Set before the header prints, so that pageNumber() already gives this page's number.
    pageOpen_ = true;
    cursor_ = report_.page.margins.top();
    if (Band* header = report_.band(BandKind::Header))
        if (auto block = run_->printBand(*header))
            put(std::move(*block));
    bodyTop_ = cursor_;
    const Band* footer = report_.band(BandKind::Footer);
    bodyBottom_ =
        page_.size.height() - report_.page.margins.bottom() - (footer ? footer->height : 0.0);
}

void Paginator::endPage() {
    if (Band* footer = report_.band(BandKind::Footer)) {
        // The footer sits at the bottom of the body, however little the page holds.
        cursor_ = bodyBottom_;
        if (auto block = run_->printBand(*footer))
            put(std::move(*block));
    }
    pageOpen_ = false;
    lastPageItems_ = page_.items.size();
    ready_.push_back(std::move(page_));
}

} // namespace reports
