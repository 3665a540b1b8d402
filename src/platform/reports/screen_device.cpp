/*
 * Makes a report's pages for a viewer without blocking its window. start() makes the first page
 * directly, then a timer calls generateSlice() from the event loop. The direct calls and the timer
 * both go through makePage(), and the filler exists only while pages remain to be made.
 */
#include "screen_device.h"

#include "filler.h"
#include "platform/core/dispatch.h"

#include <QElapsedTimer>

namespace reports {

namespace {
// Each slice of background work keeps the window responsive.
constexpr int sliceMilliseconds = 30;
} // namespace

ScreenDevice::ScreenDevice(QObject* parent) : QObject(parent) {
    timer_.setInterval(0);
    connect(&timer_, &QTimer::timeout, this,
            [this] { core::dispatch([this] { generateSlice(); }); });
}

ScreenDevice::~ScreenDevice() = default;

void ScreenDevice::start(Report& report) {
    stop();
    pages_.clear();
    report_ = &report;
    filler_ = std::make_unique<Filler>(report);
    makePage();
    // A report that ended with its first page has already dropped its filler and needs no timer.
    if (filler_)
        timer_.start();
}

void ScreenDevice::stop() {
    timer_.stop();
    filler_.reset();
}

// One page more; false once the report is complete. An error ends the production.
bool ScreenDevice::makePage() {
    if (!filler_)
        return false;
    std::optional<Page> page;
    try {
        page = filler_->nextPage();
    } catch (...) {
        // Stops the timer too, so the failed filler is not called again.
        stop();
        throw;
    }
    if (page) {
        pages_.push_back(std::move(*page));
        emit pagesAdded(pageCount());
    }
    if (!page || filler_->finished()) {
        // Comes before the signal, so isComplete() is already true for its receivers.
        stop();
        emit completed();
        return false;
    }
    return true;
}

void ScreenDevice::generateSlice() {
    QElapsedTimer clock;
    clock.start();
    // The time is checked between pages, so a page that takes longer than the slice is still
    // finished.
    while (clock.elapsed() < sliceMilliseconds && makePage()) {
    }
}

void ScreenDevice::ensurePages(int count) {
    while (pageCount() < count && makePage()) {
    }
}

void ScreenDevice::complete() {
    while (makePage()) {
    }
}

} // namespace reports
