#pragma once
// Vertical rules of consecutive bands meet end to end: drawn as one line each they cost a
// fraction of the drawing and of the file. Renderers hold them until something that could
// cover them (a box or a picture) or the end of the page, so what lies on top stays on top.

#include "page.h"

#include <QPointF>
#include <map>
#include <utility>
#include <vector>

namespace reports {

class VerticalRules {
public:
    void add(const LineRun& run) {
        LineRun rule = run;
        if (rule.from.y() > rule.to.y())
            std::swap(rule.from, rule.to);
        const auto joined = ends_.find(key(rule.from));
        if (joined != ends_.end()) {
            LineRun& open = rules_[joined->second];
            if (open.weight == rule.weight && open.color == rule.color) {
                open.to = rule.to;
                // The entry moves to the new end without freeing and allocating a node.
                auto moved = ends_.extract(joined);
                moved.key() = key(open.to);
                ends_.insert(std::move(moved));
                return;
            }
        }
        ends_.emplace(key(rule.to), rules_.size());
        rules_.push_back(rule);
    }

    template <class Draw> void flush(Draw&& draw) {
        for (const LineRun& rule : rules_)
            draw(rule);
        rules_.clear();
        ends_.clear();
    }

private:
    // Positions in ten-thousandths of a millimetre, so that ends computed apart still meet.
    static std::pair<qint64, qint64> key(QPointF point) {
        return {qRound64(point.x() * 10000), qRound64(point.y() * 10000)};
    }

    std::vector<LineRun> rules_;
    std::map<std::pair<qint64, qint64>, size_t> ends_;
};

} // namespace reports
