#pragma once
// Internal: places a top-level report's blocks on pages, with the page header at the top and
// the page footer at the bottom of each page.

#include "block.h"
#include "report.h"

#include <deque>

namespace reports {

class ReportRun;

class Paginator : public BlockSink {
public:
    explicit Paginator(Report& report);
    /// The run whose events print the page header and footer.
    void setRun(ReportRun& run) { run_ = &run; }

    void place(Block&& block) override;
    void beginKeep() override;
    void endKeep() override;
    void finish() override;
    int pageNumber() const override;

    /// Finished pages not yet taken.
    std::deque<Page>& readyPages() { return ready_; }

private:
    void placeNow(Block block);
    void put(Block&& block);
    double chooseCut(const Block& block, double available, double bodyHeight) const;
    void startPage();
    void endPage();

    Report& report_;
    ReportRun* run_ = nullptr;
    std::deque<Page> ready_;
    Page page_;
    bool pageOpen_ = false;
    int pageCount_ = 0;
    std::size_t lastPageItems_ = 0; // pages are alike: reserve as much as the last one took
    double cursor_ = 0;
    double bodyTop_ = 0;
    double bodyBottom_ = 0;
    Block keepBuffer_;
    std::vector<double> keepStarts_;
};

} // namespace reports
