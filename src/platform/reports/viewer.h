#pragma once
// The page viewer: shows a report's pages on screen while they are being made.

#include <QAbstractScrollArea>
#include <QString>

namespace reports {

class Report;
class ScreenDevice;
struct Page;

/// Shows one page at a time, scaled by the zoom, inside a scroll box. Its scroll bars are
/// QAbstractScrollArea's: position value(), line increment singleStep(), and the scrollable
/// range maximum() (the content's extent less the client extent); setting a value clamps it.
class Viewer : public QAbstractScrollArea {
    Q_OBJECT
public:
    enum class ZoomSetting { PageWidth, WholePage, Percentage };

    explicit Viewer(QWidget* parent = nullptr);
    ~Viewer() override;

    void setReport(Report* report);
    Report* report() const { return report_; }

    /// Produces the report again from scratch into the viewer's screen device and shows its
    /// first page; later pages are made while the event loop runs. A report with cachePages
    /// whose production in this viewer is complete is shown from its kept pages.
    void generate();
    /// Prints the report on the printer (a new production).
    void print();

    void firstPage();
    void priorPage();
    void nextPage();
    /// Makes every remaining page, then shows the last.
    void lastPage();
    /// Shows a page, clamped to the pages of the report; makes pages up to it when needed.
    void gotoPage(int pageNo);
    /// 1-based number of the page shown; 0 before any page.
    int absolutePageNo() const { return pageNo_; }
    /// Pages made so far.
    int pageCount() const;
    bool isGenerating() const;
    /// The page shown, or null.
    const Page* currentPage() const;

    /// "Página 2 de 7", or the progress while pages are being made.
    QString statusText() const { return status_; }

    ZoomSetting zoomSetting() const { return zoomSetting_; }
    void setZoomSetting(ZoomSetting setting);
    int zoomPercentage() const { return zoomPercentage_; }
    /// Sets the zoom setting to Percentage as well.
    void setZoomPercentage(int percentage);
    /// Grey space around the page, in pixels.
    int deadSpace() const { return deadSpace_; }
    void setDeadSpace(int pixels);
    /// Pixels per millimetre at the current zoom.
    double pixelsPerMm() const;

signals:
    void pageChanged();
    void statusChanged();

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void scrollContentsBy(int dx, int dy) override;

private:
    void showPage(int pageNo);
    void updateStatus();
    void updateScrollBars();
    QSizeF pageSizeMm() const;

    Report* report_ = nullptr;
    ScreenDevice* device_;
    int pageNo_ = 0;
    QString status_;
    ZoomSetting zoomSetting_ = ZoomSetting::PageWidth;
    int zoomPercentage_ = 100;
    int deadSpace_ = 30;
};

} // namespace reports
