/*
 * Joins laid-out blocks from top to bottom and cuts them at a height. Items and keep ranges are
 * shifted together, so their coordinates stay relative to the top of the block that holds them.
 */
#include "block.h"

namespace reports {

BlockSink::~BlockSink() = default;

void Block::append(Block&& other) {
    const QPointF offset(0, height);
    reserveMore(items, other.items.size());
    for (auto& item : other.items) {
        translate(item, offset);
        items.push_back(std::move(item));
    }
    for (const auto& keep : other.keeps)
        keeps.push_back({keep.top + height, keep.bottom + height});
    // Raised last, because the shifts above need the old height.
    height += other.height;
}

Block Block::splitAt(double cut) {
    Block below;
    below.height = height - cut;
    std::vector<DisplayItem> above;
    const QPointF up(0, -cut);
    for (auto& item : items) {
        // An item starting exactly at the cut goes below. With a cut at 100, one at 120 lands at
        // 20.
        if (itemTop(item) >= cut) {
            translate(item, up);
            below.items.push_back(std::move(item));
            continue;
        }
        if (itemBottom(item) > cut) {
            if (auto* line = std::get_if<LineRun>(&item)) {
                // A vertical line from 90 to 130 cut at 100 becomes 90 to 100 here and 0 to 30
                // below. The end to change is chosen by comparison, since a line may run upwards.
                LineRun lower = *line;
                (line->from.y() < line->to.y() ? line->to : line->from).setY(cut);
                (lower.from.y() < lower.to.y() ? lower.from : lower.to).setY(cut);
                translate(below.items.emplace_back(lower), up);
            } else if (auto* box = std::get_if<BoxRun>(&item)) {
                BoxRun lower = *box;
                box->rect.setBottom(cut);
                lower.rect.setTop(cut);
                translate(below.items.emplace_back(lower), up);
            }
        }
        above.push_back(std::move(item));
    }
    items = std::move(above);
    std::vector<KeepRange> keptAbove;
    for (const auto& keep : keeps) {
        // A range starting above the cut stays in the upper block with its bottom unchanged.
        if (keep.top >= cut)
            below.keeps.push_back({keep.top - cut, keep.bottom - cut});
        else
            keptAbove.push_back(keep);
    }
    keeps = std::move(keptAbove);
    height = cut;
    return below;
}

} // namespace reports
