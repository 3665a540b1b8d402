/*
 * Produces a report's pages on demand. Each request steps the run, which feeds the paginator,
 * until a page is ready or the run has ended; surplus pages wait in the queue for later requests.
 */
#include "filler.h"

#include "paginator.h"
#include "report_run.h"

namespace reports {

struct Filler::Impl {
    // The run takes the paginator in its constructor, so the paginator must stay declared first;
    // it learns of the run only once both exist.
    explicit Impl(Report& report)
        : paginator(report),
          run(report, paginator, core::DateTime::now(), report.page.printableWidth()) {
        paginator.setRun(run);
    }

    Paginator paginator;
    ReportRun run;
    bool finished = false;
    int produced = 0;
};

Filler::Filler(Report& report) : d(std::make_unique<Impl>(report)) {}

Filler::~Filler() = default;

std::optional<Page> Filler::nextPage() {
    auto& ready = d->paginator.readyPages();
    try {
        while (ready.empty() && !d->finished)
            d->finished = !d->run.step();
    } catch (...) {
        // After an error the waiting pages are dropped and later calls return nothing instead of
        // resuming the run.
        d->finished = true;
        ready.clear();
        throw;
    }
    if (ready.empty())
        return std::nullopt;
    Page page = std::move(ready.front());
    ready.pop_front();
    ++d->produced;
    return page;
}

bool Filler::finished() const {
    // An ended run may still have pages waiting to be handed out.
    return d->finished && d->paginator.readyPages().empty();
}

int Filler::pagesProduced() const {
    return d->produced;
}

std::vector<Page> producePages(Report& report) {
    std::vector<Page> pages;
    Filler filler(report);
    while (auto page = filler.nextPage())
        pages.push_back(std::move(*page));
    return pages;
}

} // namespace reports
