// The page viewer on a real widget, driven by keys and the mouse wheel, read through what it
// draws.
#include "fixtures.h"
#include "platform/reports/text_metrics.h"
#include "platform/reports/viewer.h"

#include <QApplication>
#include <QScrollBar>
#include <QSignalSpy>
#include <QTest>
#include <QWheelEvent>
#include <gtest/gtest.h>

namespace reports::test {
namespace {

// Turns the mouse wheel over the viewer's page area, by `delta` eighths of a degree (120 a
// notch; negative: towards the user, down the page).
void wheel(Viewer& viewer, int delta, Qt::KeyboardModifiers modifiers = Qt::NoModifier,
           QPointF at = {}, Qt::ScrollPhase phase = Qt::NoScrollPhase) {
    // Events go to the viewport, the child widget that receives the mouse in a scroll area, and
    // positions are relative to it.
    QWidget* port = viewer.viewport();
    // A null point stands for the centre, so the exact corner (0, 0) can't be asked for.
    if (at.isNull())
        at = QRectF(port->rect()).center();
    QWheelEvent event(at, port->mapToGlobal(at), QPoint(), QPoint(0, delta), Qt::NoButton,
                      modifiers, phase, false);
    // sendEvent delivers before it returns, so a test can read the page and the scroll bars
    // straight after the call.
    QApplication::sendEvent(port, &event);
}

// The area the found text's mark covers in a picture of the viewer: its saturated orange
// pixels (the page is black on white on grey).
QRect markedArea(const QImage& shot) {
    // Starts null and grows pixel by pixel. It stays null when no pixel matches, which the tests
    // read as no mark shown.
    QRect area;
    for (int y = 0; y < shot.height(); ++y)
        for (int x = 0; x < shot.width(); ++x) {
            const QColor c = shot.pixelColor(x, y);
            // Qt gives greys a saturation of 0 and a hue of -1, so black, white and grey fail both
            // tests. Hue is in degrees, and 15 to 60 runs from orange to yellow.
            if (c.hsvSaturation() > 60 && c.hsvHue() >= 15 && c.hsvHue() <= 60)
                area |= QRect(x, y, 1, 1);
        }
    return area;
}

// The width of the paper drawn across the middle of the viewer.
int paperWidth(const Viewer& viewer) {
    const QImage shot = viewer.viewport()->grab().toImage();
    const QColor paper = viewer.palette().color(QPalette::Base);
    // One row of pixels is enough: the width runs from the first paper pixel to the last, so text
    // or a line between them doesn't shorten it.
    const int y = shot.height() / 2;
    int first = -1, last = -1;
    for (int x = 0; x < shot.width(); ++x)
        if (shot.pixelColor(x, y) == paper) {
            if (first < 0)
                first = x;
            last = x;
        }
    // Both end pixels belong to the paper, hence the 1 added: first 10 and last 19 make 10 pixels.
    // A row without paper gives 0.
    return first < 0 ? 0 : last - first + 1;
}

// Each test gets its own report of 1480 rows in a shown viewer of fixed size, with nothing
// generated yet. The tests call generate() themselves, so they can attach signal spies or set
// options first.
class ViewerTest : public ::testing::Test {
protected:
    void SetUp() override {
        rows = keyedRows(QStringList(1480, "k")); // 30 pages
        pipeline = std::make_unique<DataPipeline>(*rows);
        basicLayout(report, *pipeline);
        // Counts the rows laid out. The tests reset it and read it back to tell whether a call
        // produced the report again or used the pages it had.
        report.band(BandKind::Detail)->beforePrint = [this] {
            ++details;
        };
        // The scroll and pixel checks depend on the window size, so it is fixed before the viewer
        // is shown.
        viewer.resize(800, 600);
        viewer.setReport(&report);
        viewer.show();
    }

    // Waits at most 500 times 10 ms, about five seconds. qWait runs the event loop, which lets the
    // viewer go on making pages between the checks.
    void waitUntilComplete() {
        for (int i = 0; i < 500 && viewer.isGenerating(); ++i)
            QTest::qWait(10);
        ASSERT_FALSE(viewer.isGenerating());
    }

    // Set up before the members below are built, and undone after they are gone. The status texts
    // and the pages are made while the Brazilian settings are in force.
    core::ScopedFormatSettings settings{core::FormatSettings::brazilian()};
    // The order of these members matters. The pipeline is built on the rows and the viewer holds a
    // pointer to the report, and destruction runs backwards: viewer, report, pipeline, rows.
    std::unique_ptr<MemoryRowSource> rows;
    std::unique_ptr<DataPipeline> pipeline;
    Report report;
    Viewer viewer;
    int details = 0;
};

TEST_F(ViewerTest, ShowsTheFirstPageWhileTheRestIsMade) {
    QSignalSpy pageChanges(&viewer, &Viewer::pageChanged);
    QSignalSpy statusChanges(&viewer, &Viewer::statusChanged);

    viewer.generate();

    // No event loop has run since generate(), so the first page is made within the call itself.
    // The count of details below 1480 shows that the call returned before the whole report was
    // laid out.
    EXPECT_EQ(viewer.absolutePageNo(), 1);
    EXPECT_EQ(pageChanges.count(), 1);
    EXPECT_TRUE(viewer.isGenerating());
    EXPECT_LT(details, 1480);
    EXPECT_TRUE(viewer.statusText().startsWith("Página 1 - gerando página"));

    waitUntilComplete();
    EXPECT_EQ(viewer.pageCount(), 30);
    EXPECT_EQ(details, 1480);
    EXPECT_EQ(viewer.statusText(), "Página 1 de 30");
    // At least two changes are expected: the text while pages are being made and the final one.
    // The exact number depends on how the work is sliced, so it isn't fixed.
    EXPECT_GE(statusChanges.count(), 2);
}

TEST_F(ViewerTest, NavigationClampsAndReportsThePage) {
    viewer.generate();
    // Attached after generate(), so the signal for the first page isn't among those counted at the
    // end.
    QSignalSpy pageChanges(&viewer, &Viewer::pageChanged);

    viewer.gotoPage(3);
    EXPECT_EQ(viewer.absolutePageNo(), 3);
    // The footer prints the page number, which shows that the page's content changed along with
    // the number.
    EXPECT_EQ(viewer.currentPage()->textsOf("footPage"), QStringList{"3"});
    viewer.nextPage();
    EXPECT_EQ(viewer.absolutePageNo(), 4);
    viewer.priorPage();
    viewer.priorPage();
    EXPECT_EQ(viewer.absolutePageNo(), 2);
    viewer.lastPage();
    EXPECT_EQ(viewer.absolutePageNo(), 30);
    // lastPage() has to make the pages still missing before it can show the last one, so
    // generation is over when it returns, without a wait.
    EXPECT_FALSE(viewer.isGenerating());
    EXPECT_EQ(viewer.statusText(), "Página 30 de 30");
    viewer.nextPage();
    EXPECT_EQ(viewer.absolutePageNo(), 30);
    viewer.gotoPage(999);
    EXPECT_EQ(viewer.absolutePageNo(), 30);
    viewer.gotoPage(-4);
    EXPECT_EQ(viewer.absolutePageNo(), 1);
    viewer.firstPage();
    EXPECT_EQ(viewer.absolutePageNo(), 1);
    // One signal for each of the nine navigation calls above, including the three that leave the
    // page as it was: nextPage() and gotoPage(999) on page 30, and firstPage() on page 1.
    EXPECT_EQ(pageChanges.count(), 9);
}

TEST_F(ViewerTest, GenerateAgainStartsFromScratch) {
    viewer.generate();
    // Completes the report first, so the second generate() meets a full set of pages. With
    // cachePages not set here, it has to drop them and lay out all 1480 rows again.
    viewer.lastPage();
    details = 0;
    viewer.generate();
    waitUntilComplete();
    EXPECT_EQ(details, 1480);
    EXPECT_EQ(viewer.pageCount(), 30);
    EXPECT_EQ(viewer.absolutePageNo(), 1);
}

TEST_F(ViewerTest, CachedPagesAreShownWithoutProducingAgain) {
    report.cachePages = true;
    viewer.generate();
    viewer.gotoPage(2); // not complete yet: a new generate() produces again
    details = 0;
    viewer.generate();
    EXPECT_GT(details, 0);
    // Reaching the last page completes the report, and that is what allows the next generate() to
    // reuse the pages.
    viewer.lastPage();
    details = 0;
    viewer.generate();
    // Not one detail band was laid out, yet the viewer goes back to page 1 with all 30 pages at
    // hand.
    EXPECT_EQ(details, 0);
    EXPECT_EQ(viewer.absolutePageNo(), 1);
    EXPECT_EQ(viewer.pageCount(), 30);
}

TEST_F(ViewerTest, ZoomAndScrollBars) {
    viewer.generate();
    // With no zoom set yet, the page's 210 mm fill the viewport's width less the dead space on
    // both sides.
    const double pageWidth = viewer.pixelsPerMm();
    EXPECT_NEAR(pageWidth * 210, viewer.viewport()->width() - 2 * viewer.deadSpace(), 1e-6);

    viewer.setZoomSetting(Viewer::ZoomSetting::WholePage);
    const double whole = viewer.pixelsPerMm();
    // In this window the height is the tighter limit for an A4 page, so the 297 mm fill it and
    // nothing is left to scroll.
    EXPECT_NEAR(whole * 297, viewer.viewport()->height() - 2 * viewer.deadSpace(), 1e-6);
    EXPECT_EQ(viewer.verticalScrollBar()->maximum(), 0);

    viewer.setZoomPercentage(100);
    EXPECT_EQ(viewer.zoomSetting(), Viewer::ZoomSetting::Percentage);
    // At 100% a millimetre of paper takes a millimetre of screen: the dots per inch divided by
    // 25.4. At 96 dpi that is about 3.78 pixels.
    EXPECT_NEAR(viewer.pixelsPerMm(), viewer.logicalDpiX() / 25.4, 1e-9);
    QScrollBar* v = viewer.verticalScrollBar();
    EXPECT_GT(v->maximum(), 0);
    EXPECT_GT(v->singleStep(), 0);
    v->setValue(v->maximum() + 500);
    EXPECT_EQ(v->value(), v->maximum());
    v->setValue(-10);
    EXPECT_EQ(v->value(), 0);
}

TEST_F(ViewerTest, PaintsThePageShown) {
    viewer.generate();
    viewer.setZoomPercentage(100);
    const QImage shot = viewer.viewport()->grab().toImage();
    // The paper is white and the text on it dark.
    const QRgb paper = shot.pixel(shot.width() / 2, viewer.deadSpace() + 2);
    // Compares lightness and not the whole colour, with the palette's base as the reference. The
    // pixel is taken two rows below the paper's top edge.
    EXPECT_EQ(QColor(paper).lightness(), QColor(viewer.palette().base().color()).lightness());
    bool ink = false;
    const int top = viewer.deadSpace();
    // Looks for a dark pixel in the left half of the page's top 40 pixel rows and stops at the
    // first one. Lightness runs from 0 to 255, so below 100 is clearly ink.
    for (int y = top; y < top + 40 && !ink; ++y)
        for (int x = viewer.deadSpace(); x < shot.width() / 2 && !ink; ++x)
            ink = QColor(shot.pixel(x, y)).lightness() < 100;
    EXPECT_TRUE(ink);
}

TEST_F(ViewerTest, ReaderKeysCrossPagesAtTheEdgesAndStopAtTheEnds) {
    viewer.generate();
    waitUntilComplete();
    viewer.setZoomPercentage(100);
    // The keys are sent to the viewer itself, and the test ends by checking that turning pages has
    // not moved the focus elsewhere.
    viewer.setFocus();
    QScrollBar* v = viewer.verticalScrollBar();
    ASSERT_GT(v->maximum(), 10 * v->singleStep());
    // Page and scroll position are compared together, since a key may change one, the other or
    // both.
    const auto at = [&] {
        return std::pair{viewer.absolutePageNo(), v->value()};
    };

    QTest::keyClick(&viewer, Qt::Key_Down);
    EXPECT_EQ(at(), (std::pair{1, v->singleStep()}));
    QTest::keyClick(&viewer, Qt::Key_PageDown);
    // Page Down moves ten single steps here: one from the Down key before it plus ten makes 11.
    EXPECT_EQ(at(), (std::pair{1, 11 * v->singleStep()}));
    QTest::keyClick(&viewer, Qt::Key_End);
    EXPECT_EQ(at(), (std::pair{1, v->maximum()}));
    QTest::keyClick(&viewer, Qt::Key_PageDown);
    // Turning forward lands on the top of the next page. Turning back, below, lands on the bottom
    // of the previous one, so reading goes on without a gap either way.
    EXPECT_EQ(at(), (std::pair{2, 0}));
    QTest::keyClick(&viewer, Qt::Key_PageUp);
    EXPECT_EQ(at(), (std::pair{1, v->maximum()}));
    QTest::keyClick(&viewer, Qt::Key_Home);
    EXPECT_EQ(at(), (std::pair{1, 0}));
    // Page Up at the top of the first page, and Page Down at the bottom of the last, stay.
    QTest::keyClick(&viewer, Qt::Key_PageUp);
    EXPECT_EQ(at(), (std::pair{1, 0}));
    // With Ctrl, End and Home go to the ends of the whole report, and without it to the ends of
    // the page.
    QTest::keyClick(&viewer, Qt::Key_End, Qt::ControlModifier);
    EXPECT_EQ(at(), (std::pair{30, v->maximum()}));
    QTest::keyClick(&viewer, Qt::Key_PageDown);
    EXPECT_EQ(at(), (std::pair{30, v->maximum()}));
    QTest::keyClick(&viewer, Qt::Key_Home, Qt::ControlModifier);
    EXPECT_EQ(at(), (std::pair{1, 0}));
    EXPECT_TRUE(viewer.hasFocus());
}

TEST_F(ViewerTest, TheWheelGoesOnToTheNextPageAtTheBottomOfOne) {
    viewer.generate();
    viewer.setZoomPercentage(100);
    QScrollBar* v = viewer.verticalScrollBar();
    ASSERT_GT(v->maximum(), 0);
    const auto at = [&] {
        return std::pair{viewer.absolutePageNo(), v->value()};
    };

    wheel(viewer, -120);
    // There is still page left to scroll, so the notch moves within page 1 and doesn't turn it.
    EXPECT_EQ(viewer.absolutePageNo(), 1);
    EXPECT_GT(v->value(), 0);
    v->setValue(v->maximum());
    wheel(viewer, -120);
    EXPECT_EQ(at(), (std::pair{2, 0}));
    wheel(viewer, 120);
    EXPECT_EQ(at(), (std::pair{1, v->maximum()}));
    // A touchpad's small steps turn a page once they make a notch ...
    wheel(viewer, -60);
    // Half a notch at the edge changes nothing yet. The viewer has to keep the 60, so that the
    // next 60 makes 120 and turns the page.
    EXPECT_EQ(at(), (std::pair{1, v->maximum()}));
    wheel(viewer, -60);
    EXPECT_EQ(at(), (std::pair{2, 0}));
    // ... and its momentum after the swipe turns none.
    v->setValue(v->maximum());
    wheel(viewer, -240, Qt::NoModifier, {}, Qt::ScrollMomentum);
    // The delta is worth two notches and the page is already at its bottom, so only the scroll
    // phase keeps page 2 in place.
    EXPECT_EQ(at(), (std::pair{2, v->maximum()}));
    // A whole page in view turns a page per notch.
    viewer.setZoomSetting(Viewer::ZoomSetting::WholePage);
    wheel(viewer, -120);
    wheel(viewer, -120);
    // Two notches from page 2, with nothing to scroll, make page 4.
    EXPECT_EQ(viewer.absolutePageNo(), 4);
    wheel(viewer, 120);
    EXPECT_EQ(viewer.absolutePageNo(), 3);
}

TEST_F(ViewerTest, CtrlWheelZoomsInStepsAroundThePointUnderTheMouse) {
    viewer.generate();
    QSignalSpy zooms(&viewer, &Viewer::zoomChanged);
    const double pxPerMmAt100 = viewer.logicalDpiX() / 25.4;
    viewer.setZoomSetting(Viewer::ZoomSetting::WholePage);
    // The whole-page zoom as a percentage. The checks below make sure it falls between the steps
    // 25 and 50, because the next notch is expected to go to a step and not a fixed amount down.
    const int whole = qRound(viewer.pixelsPerMm() / pxPerMmAt100 * 100);
    ASSERT_GT(whole, 25);
    ASSERT_LT(whole, 50);
    EXPECT_NEAR(paperWidth(viewer), 210 * viewer.pixelsPerMm(), 2);

    wheel(viewer, -120, Qt::ControlModifier);
    EXPECT_EQ(viewer.zoomSetting(), Viewer::ZoomSetting::Percentage);
    EXPECT_EQ(viewer.zoomPercentage(), 25);
    // One notch gives one signal, although both the zoom setting and the percentage change.
    EXPECT_EQ(zooms.count(), 1);
    EXPECT_NEAR(paperWidth(viewer), 210 * 0.25 * pxPerMmAt100, 2);
    wheel(viewer, 120, Qt::ControlModifier);
    EXPECT_EQ(viewer.zoomPercentage(), 50);
    EXPECT_NEAR(paperWidth(viewer), 210 * 0.5 * pxPerMmAt100, 2);
    wheel(viewer, -120, Qt::ControlModifier);
    wheel(viewer, -120, Qt::ControlModifier);
    // Two notches down from 50 pass 25 and reach 10, the lowest step. One more stays there.
    EXPECT_EQ(viewer.zoomPercentage(), 10);
    wheel(viewer, -120, Qt::ControlModifier);
    EXPECT_EQ(viewer.zoomPercentage(), 10);
    // Twelve notches are more than the steps from 10 to 400, so the zoom also has to stop at the
    // top.
    for (int i = 0; i < 12; ++i)
        wheel(viewer, 120, Qt::ControlModifier);
    EXPECT_EQ(viewer.zoomPercentage(), 400);
    // With Ctrl held, the wheel turned no page in all these notches, not even at the ends of the
    // zoom range.
    EXPECT_EQ(viewer.absolutePageNo(), 1);

    // The point of the paper under the mouse stays under it.
    viewer.setZoomPercentage(100);
    viewer.horizontalScrollBar()->setValue(100);
    viewer.verticalScrollBar()->setValue(300);
    const QPointF mouse(250, 200);
    // The paper's top left corner lies at the dead space less the scroll values. The distance from
    // there to the mouse, divided by the scale, is the point in millimetres of paper. It reads the
    // viewer afresh on each call, so it works before and after the zoom.
    const auto paperPoint = [&] {
        const QPointF origin(viewer.deadSpace() - viewer.horizontalScrollBar()->value(),
                             viewer.deadSpace() - viewer.verticalScrollBar()->value());
        return (mouse - origin) / viewer.pixelsPerMm();
    };
    const QPointF before = paperPoint();
    wheel(viewer, 120, Qt::ControlModifier, mouse);
    EXPECT_EQ(viewer.zoomPercentage(), 150);
    // Scroll bars hold whole pixels, so the point can't be kept exactly. Half a millimetre is
    // allowed.
    EXPECT_NEAR(paperPoint().x(), before.x(), 0.5);
    EXPECT_NEAR(paperPoint().y(), before.y(), 0.5);
}

TEST_F(ViewerTest, FindShowsAndMarksEachHitAcrossThePagesMade) {
    viewer.generate();
    waitUntilComplete();
    const auto shot = [&] {
        return viewer.viewport()->grab().toImage();
    };
    // The plain page must have no orange of its own, or the checks below would take it for the
    // mark.
    ASSERT_TRUE(markedArea(shot()).isNull());

    // The mark lies on the run found, where it is drawn.
    ASSERT_TRUE(viewer.find("head", SearchDirection::Forward));
    EXPECT_EQ(viewer.absolutePageNo(), 1);
    // Points into the page now shown, so it is used before the next search changes the page.
    const TextRun* head = runOf(*viewer.currentPage(), "headLabel");
    ASSERT_NE(head, nullptr);
    const double scale = viewer.pixelsPerMm();
    const QPointF origin(viewer.deadSpace() - viewer.horizontalScrollBar()->value(),
                         viewer.deadSpace() - viewer.verticalScrollBar()->value());
    const QRectF drawn(origin + head->rect.topLeft() * scale, head->rect.size() * scale);
    const QRect marked = markedArea(shot());
    ASSERT_FALSE(marked.isNull());
    // The mark may pass the run's box by 2 pixels on each side, plus one millimetre at the bottom.
    // Being wider than three of the four letters shows that it covers the word and not a part of
    // it.
    EXPECT_TRUE(drawn.adjusted(-2, -2, 2, 2 + scale).contains(QRectF(marked))) << marked.x();
    EXPECT_GT(marked.width(), textWidth("HEA", head->font) * scale);

    ASSERT_TRUE(viewer.find("head", SearchDirection::Forward));
    EXPECT_EQ(viewer.absolutePageNo(), 2);
    ASSERT_TRUE(viewer.find("head", SearchDirection::Backward));
    EXPECT_EQ(viewer.absolutePageNo(), 1);
    ASSERT_TRUE(viewer.find("head", SearchDirection::Backward));
    // Page 1 has no earlier hit, so searching back wraps to page 30.
    EXPECT_EQ(viewer.absolutePageNo(), 30);

    // A hit below the window is scrolled into view: the last row of page 10.
    viewer.gotoPage(10);
    const QString last = viewer.currentPage()->textsOf("id").constLast();
    ASSERT_EQ(last.size(), 3);
    viewer.firstPage();
    ASSERT_TRUE(viewer.find(last, SearchDirection::Forward));
    // The search starts on page 1 and stops at the first match, so this holds as long as the text
    // is not part of anything on pages 1 to 9.
    EXPECT_EQ(viewer.absolutePageNo(), 10);
    EXPECT_GT(viewer.verticalScrollBar()->value(), 0);
    EXPECT_FALSE(markedArea(shot()).isNull());
    // Another page shows no mark.
    viewer.firstPage();
    EXPECT_TRUE(markedArea(shot()).isNull());

    // A search without a result must leave the reader on the same page, with nothing marked.
    const int shown = viewer.absolutePageNo();
    EXPECT_FALSE(viewer.find("não há", SearchDirection::Forward));
    EXPECT_EQ(viewer.absolutePageNo(), shown);
    EXPECT_TRUE(markedArea(shot()).isNull());
}

} // namespace
} // namespace reports::test
