/*
 * Shows one report page in a scroll area and turns keys, wheel turns and searches into page,
 * scroll and zoom changes. Pages come from the screen device, whose signals lead to showPage or
 * updateStatus. The scale is not stored: pixelsPerMm works it out from the page, the viewport and
 * the zoom at each call, and painting, hit scrolling and pageOrigin build on it. The scroll ranges
 * are stored in the bars, so a change of page, zoom, margin or size must be followed by
 * updateScrollBars.
 */
#include "viewer.h"

#include "painter_renderer.h"
#include "printer_device.h"
#include "report.h"
#include "screen_device.h"

#include <QKeyEvent>
#include <QPainter>
#include <QScrollBar>
#include <QWheelEvent>
#include <algorithm>
#include <array>
#include <cstdlib>

namespace reports {

namespace {
// Pixels per scroll step; Page Down and Page Up move ten of them, 200 pixels.
constexpr int lineIncrement = 20;
// One notch of a mouse wheel, in eighths of a degree.
constexpr int wheelNotch = 120;
// The zoom list's percentages, and larger ones for reading on a large screen.
constexpr std::array zoomSteps{10, 25, 50, 75, 100, 150, 200, 300, 400};
// The found text's mark: translucent, so the text stays readable under it.
const QColor foundMark(255, 140, 0, 110);
} // namespace

// The device is a child object of the viewer, so Qt deletes it along with the viewer.
Viewer::Viewer(QWidget* parent) : QAbstractScrollArea(parent), device_(new ScreenDevice(this)) {
    setBackgroundRole(QPalette::Dark);
    viewport()->setBackgroundRole(QPalette::Dark);
    viewport()->setAutoFillBackground(true);
    horizontalScrollBar()->setSingleStep(lineIncrement);
    verticalScrollBar()->setSingleStep(lineIncrement);
    // The first page to arrive is shown at once; later ones change only the page count in the
    // status text.
    connect(device_, &ScreenDevice::pagesAdded, this, [this] {
        if (pageNo_ == 0)
            showPage(1);
        else
            updateStatus();
    });
    connect(device_, &ScreenDevice::completed, this, &Viewer::updateStatus);
    status_ = QStringLiteral("...");
}

Viewer::~Viewer() = default;

// Production stops before the pointer changes. The viewer does not own the report, and the page
// number stays as it is until generate resets it.
void Viewer::setReport(Report* report) {
    device_->stop();
    report_ = report;
    hit_.reset();
}

void Viewer::generate() {
    if (!report_)
        return;
    // Zero means no page is shown yet. It must be set before start, because both the pagesAdded
    // handler and the check after start rely on it to show page 1 once.
    pageNo_ = 0;
    hit_.reset();
    // Kept pages are reused only when the device made them from this same report, ran to the end
    // and holds at least one.
    if (report_->cachePages && device_->report() == report_ && device_->isComplete() &&
        device_->pageCount() > 0) {
        showPage(1);
        return;
    }
    device_->start(*report_);
    if (pageNo_ == 0 && device_->pageCount() > 0)
        showPage(1);
}

void Viewer::print() {
    if (!report_)
        return;
    // The print production walks the same pipeline: the screen's pages are finished first.
    device_->complete();
    printToPrinter(*report_);
}

int Viewer::pageCount() const {
    return device_->pageCount();
}

bool Viewer::isGenerating() const {
    return device_->isGenerating();
}

// Page numbers count from 1, the device's from 0. The upper check matters when the device holds
// fewer pages than the number last shown.
const Page* Viewer::currentPage() const {
    return pageNo_ > 0 && pageNo_ <= device_->pageCount() ? &device_->page(pageNo_ - 1) : nullptr;
}

void Viewer::firstPage() {
    gotoPage(1);
}

void Viewer::priorPage() {
    gotoPage(pageNo_ - 1);
}

void Viewer::nextPage() {
    gotoPage(pageNo_ + 1);
}

void Viewer::lastPage() {
    // The page count covers only pages made so far, so the rest must be made before it names the
    // last one.
    device_->complete();
    gotoPage(device_->pageCount());
}

void Viewer::gotoPage(int pageNo) {
    device_->ensurePages(pageNo);
    // Without pages the clamp's upper bound would lie below its lower one, which std::clamp does
    // not allow. With 7 pages, a request for 9 shows 7 and one for 0 shows 1.
    if (device_->pageCount() == 0)
        return;
    showPage(std::clamp(pageNo, 1, device_->pageCount()));
}

bool Viewer::turnPage(int step) {
    const int target = pageNo_ + step;
    if (pageNo_ == 0 || target < 1)
        return false;
    gotoPage(target);
    // gotoPage clamps: on page 7 of 7 the target is 8 but the page stays 7, so nothing was turned
    // and the scroll position is left alone.
    if (pageNo_ != target)
        return false;
    QScrollBar* v = verticalScrollBar();
    // Read after gotoPage, so the maximum is that of the new page.
    v->setValue(step > 0 ? 0 : v->maximum());
    return true;
}

bool Viewer::navigate(int key, Qt::KeyboardModifiers modifiers) {
    QScrollBar* v = verticalScrollBar();
    QScrollBar* h = horizontalScrollBar();
    // Keys of the numeric pad count as well, but Ctrl together with Shift or Alt does not.
    const bool ctrlOnly = (modifiers & ~Qt::KeypadModifier) == Qt::ControlModifier;
    switch (key) {
    case Qt::Key_Up:
        v->setValue(v->value() - v->singleStep());
        return true;
    case Qt::Key_Down:
        v->setValue(v->value() + v->singleStep());
        return true;
    case Qt::Key_Left:
        h->setValue(h->value() - h->singleStep());
        return true;
    case Qt::Key_Right:
        h->setValue(h->value() + h->singleStep());
        return true;
    case Qt::Key_PageDown:
        // A page that fits the window has maximum 0, so it is at its bottom and its top at once
        // and each key press turns the page.
        if (v->value() >= v->maximum())
            turnPage(1);
        else
            v->setValue(v->value() + 10 * v->singleStep());
        return true;
    case Qt::Key_PageUp:
        if (v->value() <= 0)
            turnPage(-1);
        else
            v->setValue(v->value() - 10 * v->singleStep());
        return true;
    case Qt::Key_Home:
        if (ctrlOnly)
            firstPage();
        v->setValue(0);
        return true;
    case Qt::Key_End:
        if (ctrlOnly)
            lastPage();
        // The range is read after lastPage, which may have changed it.
        v->setValue(v->maximum());
        return true;
    default:
        return false;
    }
}

void Viewer::keyPressEvent(QKeyEvent* event) {
    if (navigate(event->key(), event->modifiers()))
        event->accept();
    else
        QAbstractScrollArea::keyPressEvent(event);
}

void Viewer::wheelEvent(QWheelEvent* event) {
    const int delta = event->angleDelta().y();
    if (event->modifiers() & Qt::ControlModifier) {
        wheelZoom_ += delta;
        // The division rounds toward zero and the remainder is carried with its sign: three deltas
        // of 50 make 150, one step with 30 left over.
        const int steps = wheelZoom_ / wheelNotch;
        wheelZoom_ -= steps * wheelNotch;
        if (steps != 0)
            stepZoom(steps, event->position());
        event->accept();
        return;
    }
    // At the page's edge the wheel turns the page, a notch at a time; a touchpad's momentum
    // after the swipe ended turns nothing.
    const QScrollBar* v = verticalScrollBar();
    const bool atEdge = (delta < 0 && v->value() >= v->maximum()) || (delta > 0 && v->value() <= 0);
    if (delta == 0 || !atEdge || event->phase() == Qt::ScrollMomentum) {
        // Ordinary scrolling drops a partly collected turn, so reaching the edge starts a fresh
        // count.
        wheelTurn_ = 0;
        QAbstractScrollArea::wheelEvent(event);
        return;
    }
    // A change of direction discards what was collected the other way.
    if ((wheelTurn_ < 0) != (delta < 0))
        wheelTurn_ = 0;
    wheelTurn_ += delta;
    // The rest is dropped, not carried: deltas of 50 reach 150 at the third and turn one page, and
    // a single delta of 240 also turns just one.
    if (std::abs(wheelTurn_) >= wheelNotch) {
        wheelTurn_ = 0;
        turnPage(delta < 0 ? 1 : -1);
    }
    event->accept();
}

void Viewer::stepZoom(int steps, QPointF anchor) {
    const double scale = pixelsPerMm();
    // Starts from the scale in effect, not the stored percentage, so stepping also works from the
    // fitted zooms: a page width fit at 87% steps up to 100 or down to 75.
    int percentage = qRound(scale * 25.4 / logicalDpiX() * 100);
    for (; steps > 0; --steps) {
        // Past the list's end nothing is found and the percentage stays, as at 400 when stepping
        // up.
        const auto next = std::find_if(zoomSteps.begin(), zoomSteps.end(),
                                       [&](int step) { return step > percentage; });
        if (next != zoomSteps.end())
            percentage = *next;
    }
    for (; steps < 0; ++steps) {
        const auto next = std::find_if(zoomSteps.rbegin(), zoomSteps.rend(),
                                       [&](int step) { return step < percentage; });
        if (next != zoomSteps.rend())
            percentage = *next;
    }
    // The page point under the mouse must be taken before the zoom changes, while origin and scale
    // still belong together.
    const QPointF mm = (anchor - pageOrigin()) / scale;
    setZoomPercentage(percentage);
    const QPointF drawn = mm * pixelsPerMm();
    // Solves pageOrigin for the scroll value, whose range setZoomPercentage has just renewed. With
    // dead space 30, the point 400 pixels into the page and the mouse at 250, the value is 180:
    // the page starts at -150 and the point lands on 250.
    horizontalScrollBar()->setValue(qRound(deadSpace_ + drawn.x() - anchor.x()));
    verticalScrollBar()->setValue(qRound(deadSpace_ + drawn.y() - anchor.y()));
    emit zoomChanged();
}

bool Viewer::find(const QString& text, SearchDirection direction) {
    // A different text must not continue after the old text's hit.
    if (text != hitText_)
        hit_.reset();
    hitText_ = text;
    const SearchedPages pages{device_->pageCount(), [this](int index) -> const Page& {
                                  return device_->page(index);
                              }};
    // Before any page is shown the number is 0, and the maximum keeps the index from becoming -1.
    // A hit on a page other than the one shown does not set the starting point.
    hit_ = findText(pages, text, std::max(pageNo_ - 1, 0), hit_, direction);
    if (hit_) {
        // The page is changed first, because scrollToHit measures the current page; a hit on the
        // same page emits no pageChanged.
        if (hit_->page + 1 != pageNo_)
            showPage(hit_->page + 1);
        scrollToHit();
    }
    // Needed without a hit too, to remove the old mark.
    viewport()->update();
    return hit_.has_value();
}

void Viewer::scrollToHit() {
    const Page* page = currentPage();
    if (!page || !hit_)
        return;
    const double scale = pixelsPerMm();
    const QRectF mm = hitRect(*page, *hit_);
    const QRectF drawn(pageOrigin() + mm.topLeft() * scale, mm.size() * scale);
    const QRectF area(QPointF(0, 0), QSizeF(viewport()->size()));
    // A hit out of sight comes to a third of the way into the window.
    if (drawn.top() < area.top() || drawn.bottom() > area.bottom()) {
        QScrollBar* v = verticalScrollBar();
        // The hit's position is relative to the viewport, so it is added to the current value: at
        // value 100, a hit at 900 in a window 600 high gives 800 and appears at 200. Near the
        // page's ends the bar clamps this.
        v->setValue(v->value() + qRound(drawn.top() - area.height() / 3));
    }
    if (drawn.left() < area.left() || drawn.right() > area.right()) {
        QScrollBar* h = horizontalScrollBar();
        h->setValue(h->value() + qRound(drawn.left() - area.width() / 3));
    }
}

// Expects a number already within the device's pages. It is stored first because the scroll ranges
// and the status read it. The scroll position is only clamped to the new range, not reset;
// turnPage does that itself.
void Viewer::showPage(int pageNo) {
    pageNo_ = pageNo;
    updateScrollBars();
    viewport()->update();
    updateStatus();
    emit pageChanged();
}

void Viewer::updateStatus() {
    QString status;
    // While generating, the second number is the page in progress: with 5 pages made and page 2
    // shown, it names page 6.
    if (device_->isGenerating())
        status = QStringLiteral("Página %1 - gerando página %2...")
                     .arg(pageNo_)
                     .arg(device_->pageCount() + 1);
    else if (device_->pageCount() > 0)
        status = QStringLiteral("Página %1 de %2").arg(pageNo_).arg(device_->pageCount());
    // pagesAdded and completed may change nothing visible, so listeners hear only of a new text.
    if (status == status_)
        return;
    status_ = status;
    emit statusChanged();
}

void Viewer::setZoomSetting(ZoomSetting setting) {
    zoomSetting_ = setting;
    updateScrollBars();
    viewport()->update();
}

void Viewer::setZoomPercentage(int percentage) {
    // The lower bound keeps the scale above zero, since stepZoom divides by it.
    zoomPercentage_ = std::clamp(percentage, 1, 1000);
    setZoomSetting(ZoomSetting::Percentage);
}

void Viewer::setDeadSpace(int pixels) {
    deadSpace_ = std::max(0, pixels);
    updateScrollBars();
    viewport()->update();
}

QSizeF Viewer::pageSizeMm() const {
    if (const Page* page = currentPage())
        return page->size;
    // Before the first page, the report's page setup, or A4 without a report, keeps scale and
    // ranges defined.
    return report_ ? report_->page.pageSize() : QSizeF(210, 297);
}

double Viewer::pixelsPerMm() const {
    const QSizeF page = pageSizeMm();
    // The margin is taken off both sides: a viewport 900 wide with dead space 30 leaves 840, or 4
    // pixels per millimetre for a 210 mm page. The minimum of 1 below keeps the scale positive in
    // a tiny window.
    const QSize area = viewport()->size() - QSize(2 * deadSpace_, 2 * deadSpace_);
    const double byWidth = std::max(1, area.width()) / page.width();
    switch (zoomSetting_) {
    case ZoomSetting::PageWidth:
        return byWidth;
    case ZoomSetting::WholePage:
        return std::min(byWidth, std::max(1, area.height()) / page.height());
    case ZoomSetting::Percentage:
        break;
    }
    return logicalDpiX() / 25.4 * zoomPercentage_ / 100.0;
}

void Viewer::updateScrollBars() {
    const QSizeF page = pageSizeMm() * pixelsPerMm();
    // Rounded up so that a last partial pixel of the page can still be scrolled into view.
    const QSize content(qCeil(page.width()) + 2 * deadSpace_,
                        qCeil(page.height()) + 2 * deadSpace_);
    const QSize area = viewport()->size();
    horizontalScrollBar()->setPageStep(area.width());
    verticalScrollBar()->setPageStep(area.height());
    horizontalScrollBar()->setRange(0, std::max(0, content.width() - area.width()));
    verticalScrollBar()->setRange(0, std::max(0, content.height() - area.height()));
}

void Viewer::resizeEvent(QResizeEvent* event) {
    QAbstractScrollArea::resizeEvent(event);
    // The fitted zooms follow the viewport, so the page's extent may change along with the
    // window's.
    updateScrollBars();
}

void Viewer::scrollContentsBy(int, int) {
    // Repaints everything instead of shifting pixels, as paintEvent reads the new position through
    // pageOrigin.
    viewport()->update();
}

QPointF Viewer::pageOrigin() const {
    const double width = pageSizeMm().width() * pixelsPerMm();
    double left = deadSpace_ - horizontalScrollBar()->value();
    // A page narrower than the window is centred, where the horizontal range is 0: 400 pixels in
    // 1000 start at 300. Vertically it stays at the top.
    if (width + 2 * deadSpace_ < viewport()->width())
        left = (viewport()->width() - width) / 2;
    return {left, static_cast<double>(deadSpace_ - verticalScrollBar()->value())};
}

void Viewer::paintEvent(QPaintEvent*) {
    const Page* page = currentPage();
    if (!page)
        return;
    const double scale = pixelsPerMm();
    const QSizeF size = page->size * scale;
    const QPointF origin = pageOrigin();

    QPainter painter(viewport());
    const QRectF paper(origin, size);
    painter.fillRect(paper.translated(3, 3), palette().shadow());
    painter.fillRect(paper, palette().base());
    // Set after the shadow, which lies partly outside the paper, and before the change to
    // millimetres, as the rectangle is in pixels.
    painter.setClipRect(paper);
    painter.translate(origin);
    painter.scale(scale, scale);
    drawPage(painter, *page);
    // The hit survives paging away, so its mark returns with its page.
    if (hit_ && hit_->page == pageNo_ - 1)
        painter.fillRect(hitRect(*page, *hit_), foundMark);
}

} // namespace reports
