#pragma once
// Internal: a laid-out band (or a run of bands) waiting to be placed on a page.

#include "page.h"

#include <algorithm>
#include <cstddef>
#include <vector>

namespace reports {

/// A vertical span that should not be cut across pages when it fits on one.
struct KeepRange {
    double top = 0;
    double bottom = 0;
};

/// Display items relative to the block's top-left corner.
struct Block {
    double height = 0;
    std::vector<DisplayItem> items;
    std::vector<KeepRange> keeps;

    /// Appends another block below this one.
    void append(Block&& other);
    /// Splits at a height: items above stay, items below move to the returned block. Lines
    /// and boxes across the cut are cut in two; anything else across it stays above.
    Block splitAt(double cut);
};

/// Room for `more` items at the end, growing by at least half so that repeated appends stay
/// linear; a reserve of the exact size each time would move every item on every append.
inline void reserveMore(std::vector<DisplayItem>& items, std::size_t more) {
    const std::size_t needed = items.size() + more;
    if (needed > items.capacity())
        items.reserve(std::max(needed, items.capacity() + items.capacity() / 2));
}

/// Receives the blocks of a running report in print order.
class BlockSink {
public:
    virtual ~BlockSink();
    virtual void place(Block&& block) = 0;
    /// Blocks between beginKeep and endKeep belong together.
    virtual void beginKeep() = 0;
    virtual void endKeep() = 0;
    /// The report ran to its end.
    virtual void finish() = 0;
    /// Number of the page being filled.
    virtual int pageNumber() const = 0;
};

} // namespace reports
