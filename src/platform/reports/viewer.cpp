#include "viewer.h"

#include "painter_renderer.h"
#include "printer_device.h"
#include "report.h"
#include "screen_device.h"

#include <QPainter>
#include <QScrollBar>

namespace reports {

namespace {
constexpr int lineIncrement = 20;
}

Viewer::Viewer(QWidget* parent) : QAbstractScrollArea(parent), device_(new ScreenDevice(this)) {
    setBackgroundRole(QPalette::Dark);
    viewport()->setBackgroundRole(QPalette::Dark);
    viewport()->setAutoFillBackground(true);
    horizontalScrollBar()->setSingleStep(lineIncrement);
    verticalScrollBar()->setSingleStep(lineIncrement);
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

void Viewer::setReport(Report* report) {
    device_->stop();
    report_ = report;
}

void Viewer::generate() {
    if (!report_)
        return;
    pageNo_ = 0;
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
    device_->complete();
    gotoPage(device_->pageCount());
}

void Viewer::gotoPage(int pageNo) {
    device_->ensurePages(pageNo);
    if (device_->pageCount() == 0)
        return;
    showPage(std::clamp(pageNo, 1, device_->pageCount()));
}

void Viewer::showPage(int pageNo) {
    pageNo_ = pageNo;
    updateScrollBars();
    viewport()->update();
    updateStatus();
    emit pageChanged();
}

void Viewer::updateStatus() {
    QString status;
    if (device_->isGenerating())
        status = QStringLiteral("Página %1 - gerando página %2...")
                     .arg(pageNo_)
                     .arg(device_->pageCount() + 1);
    else if (device_->pageCount() > 0)
        status = QStringLiteral("Página %1 de %2").arg(pageNo_).arg(device_->pageCount());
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
    return report_ ? report_->page.pageSize() : QSizeF(210, 297);
}

double Viewer::pixelsPerMm() const {
    const QSizeF page = pageSizeMm();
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
    updateScrollBars();
}

void Viewer::scrollContentsBy(int, int) {
    viewport()->update();
}

void Viewer::paintEvent(QPaintEvent*) {
    const Page* page = currentPage();
    if (!page)
        return;
    const double scale = pixelsPerMm();
    const QSizeF size = page->size * scale;
    double left = deadSpace_ - horizontalScrollBar()->value();
    if (size.width() + 2 * deadSpace_ < viewport()->width())
        left = (viewport()->width() - size.width()) / 2;
    const double top = deadSpace_ - verticalScrollBar()->value();

    QPainter painter(viewport());
    const QRectF paper(left, top, size.width(), size.height());
    painter.fillRect(paper.translated(3, 3), palette().shadow());
    painter.fillRect(paper, palette().base());
    painter.setClipRect(paper);
    painter.translate(left, top);
    painter.scale(scale, scale);
    drawPage(painter, *page);
}

} // namespace reports
