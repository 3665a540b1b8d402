#pragma once
// Internal: the fill loop of one report, a state machine that walks the pipeline and emits
// its bands to a sink.

#include "band_layout.h"
#include "platform/core/variant.h"

#include <cstdint>
#include <optional>
#include <vector>

namespace reports {

class Band;
class DBCalc;
class Report;

class ReportRun {
public:
    /// An inline run (a subreport) prints no page header or footer; the top-level run leaves
    /// them to the sink, which places them around each page.
    /// `width` is the width of the report's bands.
    ReportRun(Report& report, BlockSink& sink, core::DateTime printTime, double width);

    /// Advances one state; false once the run has finished.
    bool step();

    /// Fires a band's events and lays it out; null when the band is hidden.
    std::optional<Block> printBand(Band& band);

private:
    enum class State { Start, Title, GroupHeaders, Detail, Advance, GroupFooters, Summary, Done };

    void start();
    void output(Band* band);
    int firstBrokenGroup() const;
    int outermostFooterKeptWithRow() const;
    void placeHeld(bool keep);

    Report& report_;
    BlockSink& sink_;
    core::DateTime printTime_;
    double width_;
    /// The last detail row, held until it is known whether footers must stay with it.
    std::optional<Block> held_;
    State state_ = State::Start;
    std::vector<DBCalc*> calcs_;
    std::vector<core::Variant> groupValues_;
    int openFrom_ = 0;  // first group level whose header is still to print
    int closeFrom_ = 0; // outermost group level to close
    std::int64_t nextRow_ = 0;
    bool atEnd_ = false;
};

/// Runs a child report to its end and returns everything it printed as one block.
Block fillInline(Report& child, int pageNumber, core::DateTime printTime, double width);

} // namespace reports
