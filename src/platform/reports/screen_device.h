#pragma once
// The screen device: a production's pages kept for a viewer, made while the event loop runs.

#include "page.h"

#include <QObject>
#include <QTimer>
#include <memory>
#include <vector>

namespace reports {

class Filler;
class Report;

class ScreenDevice : public QObject {
    Q_OBJECT
public:
    explicit ScreenDevice(QObject* parent = nullptr);
    ~ScreenDevice() override;

    /// Starts a new production: the first page is made at once (errors travel to the caller),
    /// the others in small slices from the event loop.
    void start(Report& report);
    /// Stops making pages; the pages made stay.
    void stop();
    /// Makes pages now until there are `count` or the report is complete.
    void ensurePages(int count);
    /// Makes every remaining page now.
    void complete();

    int pageCount() const { return static_cast<int>(pages_.size()); }
    /// 0-based.
    const Page& page(int index) const { return pages_.at(index); }
    bool isComplete() const { return !filler_; }
    bool isGenerating() const { return filler_ != nullptr; }
    /// The report of the last production, or null.
    const Report* report() const { return report_; }

signals:
    /// More pages were made; count is the total so far.
    void pagesAdded(int count);
    /// The last page was made.
    void completed();

private:
    void generateSlice();
    bool makePage();

    std::unique_ptr<Filler> filler_;
    const Report* report_ = nullptr;
    std::vector<Page> pages_;
    QTimer timer_;
};

} // namespace reports
