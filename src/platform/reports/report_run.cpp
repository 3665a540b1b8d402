/*
 * Fills one report by walking its pipeline, one state per step(). After the title, each row passes
 * through Detail and Advance. Advance looks at the following row and either returns to Detail or
 * goes to GroupFooters, which closes the broken groups and leads back to GroupHeaders, or to
 * Summary once the rows are used up. A printed detail row waits in held_ until Advance knows
 * whether a group ends, because footers may have to join its block. The finished blocks go to the
 * sink.
 */
#include "report_run.h"

#include "pipeline.h"
#include "report.h"

namespace reports {

namespace {

// Collects an inline report's output into one tall block.
class StackSink : public BlockSink {
public:
    explicit StackSink(int pageNumber) : pageNumber_(pageNumber) {}

    void place(Block&& block) override { block_.append(std::move(block)); }
    void beginKeep() override { keepStarts_.push_back(block_.height); }
    // Keeps may nest, so an end belongs to the latest open start. One begun at height 10 and ended
    // at height 35 is recorded as the range 10 to 35.
    void endKeep() override {
        block_.keeps.push_back({keepStarts_.back(), block_.height});
        keepStarts_.pop_back();
    }
    void finish() override {}
    int pageNumber() const override { return pageNumber_; }

    Block take() { return std::move(block_); }

private:
    int pageNumber_;
    Block block_;
    std::vector<double> keepStarts_;
};

} // namespace

ReportRun::ReportRun(Report& report, BlockSink& sink, core::DateTime printTime, double width)
    : report_(report), sink_(sink), printTime_(printTime), width_(width) {}

std::optional<Block> ReportRun::printBand(Band& band) {
    // Runs before the visibility test, so the handler can still show or hide its own band. A
    // hidden band does not get its afterPrint.
    if (band.beforePrint)
        band.beforePrint();
    if (!band.visible)
        return std::nullopt;
    Block block = layoutBand(band, {report_.pipeline, sink_.pageNumber(), printTime_, width_});
    if (band.afterPrint)
        band.afterPrint();
    return block;
}

void ReportRun::output(Band* band) {
    if (!band)
        return;
    if (auto block = printBand(*band))
        sink_.place(std::move(*block));
}

// The outermost group being closed whose footer stays with the last row; -1 when none.
int ReportRun::outermostFooterKeptWithRow() const {
    const auto& groups = report_.groups();
    // Groups outside closeFrom_ stay open and are not considered: with closeFrom_ 1, a flag on
    // group 0 has no effect.
    for (int level = closeFrom_; level < static_cast<int>(groups.size()); ++level)
        if (groups[level]->keepFooterWithLastRow)
            return level;
    return -1;
}

// Places the held row (with the footers appended to it), as one kept block when asked.
void ReportRun::placeHeld(bool keep) {
    if (!held_)
        return;
    Block block = std::move(*held_);
    // Moving the block out leaves the optional set, so without the reset the row would count as
    // held and be placed again.
    held_.reset();
    if (keep)
        block.keeps.push_back({0, block.height});
    sink_.place(std::move(block));
}

void ReportRun::start() {
    // Comes before the bands are collected and the pipeline is read, so the handler's changes to
    // either take part in this run.
    if (report_.beforePrint)
        report_.beforePrint();
    calcs_.clear();
    for (Band* band : report_.allBands())
        for (const auto& item : band->items())
            if (item->kind() == ItemKind::DBCalc)
                calcs_.push_back(static_cast<DBCalc*>(item.get()));
    for (DBCalc* calc : calcs_)
        calc->total = 0;
    groupValues_.assign(report_.groups().size(), {});
    held_.reset();
    // Without a pipeline the run counts as already at its end and prints only the title and
    // summary.
    atEnd_ = true;
    if (report_.pipeline) {
        report_.pipeline->first();
        atEnd_ = report_.pipeline->eof();
    }
}

// The outermost group whose break field differs on the current row from the value it opened
// with; the group count when none does.
int ReportRun::firstBrokenGroup() const {
    const auto& groups = report_.groups();
    // Searches from the outside in, since a change in an outer group also closes the groups inside
    // it, even if their own values stay equal.
    for (std::size_t level = 0; level < groups.size(); ++level)
        if (!(report_.pipeline->value(groups[level]->breakField) == groupValues_[level]))
            return static_cast<int>(level);
    return static_cast<int>(groups.size());
}

bool ReportRun::step() {
    const auto& groups = report_.groups();
    const int groupCount = static_cast<int>(groups.size());
    switch (state_) {
    case State::Start:
        start();
        state_ = State::Title;
        break;
    case State::Title:
        output(report_.band(BandKind::Title));
        openFrom_ = 0;
        state_ = atEnd_ ? State::Summary : State::GroupHeaders;
        break;
    case State::GroupHeaders:
        for (int level = openFrom_; level < groupCount; ++level) {
            groupValues_[level] = report_.pipeline->value(groups[level]->breakField);
            // Opened before the header is output, so the header lies inside the kept range.
            if (groups[level]->keepTogether)
                sink_.beginKeep();
            output(&groups[level]->header());
        }
        state_ = State::Detail;
        break;
    case State::Detail:
        // Totals are updated before the band is laid out, so they already include the current row
        // when it prints. Missing values are skipped.
        for (DBCalc* calc : calcs_) {
            const auto value = report_.pipeline->value(calc->field);
            if (!value.isMissing())
                calc->total += value.toFloat();
        }
        if (Band* detail = report_.band(BandKind::Detail))
            held_ = printBand(*detail);
        state_ = State::Advance;
        break;
    case State::Advance: {
        // Look at the next row; on a break step back so the footers read this group's last row.
        const std::int64_t current = report_.pipeline->position();
        report_.pipeline->next();
        if (report_.pipeline->eof()) {
            atEnd_ = true;
            closeFrom_ = 0;
            state_ = State::GroupFooters;
            break;
        }
        // With two groups, 0 closes both, 1 closes only the inner one, and 2 means the row
        // continues both.
        const int broken = firstBrokenGroup();
        if (broken == groupCount) {
            placeHeld(false);
            state_ = State::Detail;
            break;
        }
        // Saved before stepping back, so GroupFooters can return to this row once the footers are
        // printed.
        nextRow_ = report_.pipeline->position();
        report_.pipeline->moveTo(current);
        closeFrom_ = broken;
        state_ = State::GroupFooters;
        break;
    }
    case State::GroupFooters: {
        // Footers that stay with the row join its block, up to the outermost such footer.
        const int keptUntil = outermostFooterKeptWithRow();
        if (keptUntil < 0)
            placeHeld(false);
        // Closes from the inside out. With three groups all closing and keptUntil 1, footers 2 and
        // 1 join the row's block, which is then placed, and footer 0 follows on its own. This
        // assumes no group has keepTogether.
        for (int level = groupCount - 1; level >= closeFrom_; --level) {
            if (auto block = printBand(groups[level]->footer())) {
                if (held_)
                    held_->append(std::move(*block));
                else
                    sink_.place(std::move(*block));
            }
            // A group kept together must have its row placed before endKeep(), or the row would
            // fall outside the kept range.
            if (level == keptUntil || groups[level]->keepTogether)
                placeHeld(true);
            if (groups[level]->keepTogether)
                sink_.endKeep();
        }
        placeHeld(keptUntil >= 0);
        if (atEnd_) {
            state_ = State::Summary;
        } else {
            report_.pipeline->moveTo(nextRow_);
            // Only the groups just closed open again; the outer ones continue without a new
            // header.
            openFrom_ = closeFrom_;
            state_ = State::GroupHeaders;
        }
        break;
    }
    case State::Summary:
        placeHeld(false);
        output(report_.band(BandKind::Summary));
        sink_.finish();
        state_ = State::Done;
        break;
    case State::Done:
        return false;
    }
    return true;
}

// Runs the child without a pause. Its blocks pile up in one StackSink, and all of them see the
// same page number.
Block fillInline(Report& child, int pageNumber, core::DateTime printTime, double width) {
    StackSink sink(pageNumber);
    ReportRun run(child, sink, printTime, width);
    while (run.step()) {
    }
    return sink.take();
}

} // namespace reports
