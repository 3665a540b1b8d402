#pragma once
// The filler: runs a report over its pipeline and produces its pages one at a time.

#include "page.h"

#include <memory>
#include <optional>
#include <vector>

namespace reports {

class Report;

/// One production of a report. The report's before-print runs with the first page; each
/// band's before-print runs just before the band prints. Pages come out lazily, so a viewer
/// can show the first one while the rest are still to be made. A new Filler over the same
/// report starts again from scratch.
class Filler {
public:
    explicit Filler(Report& report);
    ~Filler();
    Filler(const Filler&) = delete;
    Filler& operator=(const Filler&) = delete;

    /// The next page, or nothing once the report is complete. Errors raised by handlers or
    /// pipelines travel to the caller and end the production.
    std::optional<Page> nextPage();
    bool finished() const;
    /// Pages handed out so far.
    int pagesProduced() const;

private:
    struct Impl;
    std::unique_ptr<Impl> d;
};

/// Produces every page of a report.
std::vector<Page> producePages(Report& report);

} // namespace reports
