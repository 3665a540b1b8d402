#pragma once
// The page viewer: shows a report's pages on screen while they are being made.

#include "text_search.h"

#include <QAbstractScrollArea>
#include <QString>
#include <optional>

namespace reports {

class Report;
class ScreenDevice;
struct Page;

/// Shows one page at a time, scaled by the zoom, inside a scroll box. Its scroll bars are
/// QAbstractScrollArea's: position value(), line increment singleStep(), and the scrollable
/// range maximum() (the content's extent less the client extent); setting a value clamps it.
/// It answers a document reader's keys (navigate) and mouse wheel: the wheel goes on to the
/// next page at the bottom of one (to the previous at its top), and Ctrl+wheel zooms in steps
/// of the zoom list (10% to 400%), keeping the point under the mouse in place.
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
    /// The reader's keys, wherever the focus is in the window around the viewer: arrows
    /// scroll a line; Page Down and Page Up scroll ten lines, and at the page's bottom (top)
    /// show the top of the next page (the bottom of the previous one); Home and End go to the
    /// page's top and bottom, with Ctrl alone to the first and last page. False for any other
    /// key.
    bool navigate(int key, Qt::KeyboardModifiers modifiers);

    /// Finds a text in the pages made so far (SearchDirection, findText): from the hit shown
    /// when the text is the one found last, else from the top (bottom) of the page shown; shows
    /// the hit's page, scrolled to the hit, and marks it on the page. False, and no mark, when
    /// no page holds the text.
    bool find(const QString& text, SearchDirection direction);
    /// The hit marked, if any.
    std::optional<TextHit> foundText() const { return hit_; }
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
    /// The user zoomed in the viewer itself (Ctrl+wheel); the setters do not emit it.
    void zoomChanged();

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void scrollContentsBy(int dx, int dy) override;
    void wheelEvent(QWheelEvent* event) override;

private:
    void showPage(int pageNo);
    /// Shows the top of the next page (step 1) or the bottom of the previous one (-1); false
    /// when there is none.
    bool turnPage(int step);
    void stepZoom(int steps, QPointF anchor);
    /// Where the paper's top-left corner is drawn in the viewport.
    QPointF pageOrigin() const;
    void scrollToHit();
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
    std::optional<TextHit> hit_;
    QString hitText_;
    // Wheel turns not yet used: a page is turned, or the zoom stepped, per notch (120).
    int wheelTurn_ = 0;
    int wheelZoom_ = 0;
};

} // namespace reports
