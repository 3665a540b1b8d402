// The page viewer on a real widget.
#include "fixtures.h"
#include "platform/reports/viewer.h"

#include <QScrollBar>
#include <QSignalSpy>
#include <QTest>
#include <gtest/gtest.h>

namespace reports::test {
namespace {

class ViewerTest : public ::testing::Test {
protected:
    void SetUp() override {
        rows = keyedRows(QStringList(1480, "k")); // 30 pages
        pipeline = std::make_unique<DataPipeline>(*rows);
        basicLayout(report, *pipeline);
        report.band(BandKind::Detail)->beforePrint = [this] {
            ++details;
        };
        viewer.resize(800, 600);
        viewer.setReport(&report);
        viewer.show();
    }

    void waitUntilComplete() {
        for (int i = 0; i < 500 && viewer.isGenerating(); ++i)
            QTest::qWait(10);
        ASSERT_FALSE(viewer.isGenerating());
    }

    core::ScopedFormatSettings settings{core::FormatSettings::brazilian()};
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

    EXPECT_EQ(viewer.absolutePageNo(), 1);
    EXPECT_EQ(pageChanges.count(), 1);
    EXPECT_TRUE(viewer.isGenerating());
    EXPECT_LT(details, 1480);
    EXPECT_TRUE(viewer.statusText().startsWith("Página 1 - gerando página"));

    waitUntilComplete();
    EXPECT_EQ(viewer.pageCount(), 30);
    EXPECT_EQ(details, 1480);
    EXPECT_EQ(viewer.statusText(), "Página 1 de 30");
    EXPECT_GE(statusChanges.count(), 2);
}

TEST_F(ViewerTest, NavigationClampsAndReportsThePage) {
    viewer.generate();
    QSignalSpy pageChanges(&viewer, &Viewer::pageChanged);

    viewer.gotoPage(3);
    EXPECT_EQ(viewer.absolutePageNo(), 3);
    EXPECT_EQ(viewer.currentPage()->textsOf("footPage"), QStringList{"3"});
    viewer.nextPage();
    EXPECT_EQ(viewer.absolutePageNo(), 4);
    viewer.priorPage();
    viewer.priorPage();
    EXPECT_EQ(viewer.absolutePageNo(), 2);
    viewer.lastPage();
    EXPECT_EQ(viewer.absolutePageNo(), 30);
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
    EXPECT_EQ(pageChanges.count(), 9);
}

TEST_F(ViewerTest, GenerateAgainStartsFromScratch) {
    viewer.generate();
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
    viewer.lastPage();
    details = 0;
    viewer.generate();
    EXPECT_EQ(details, 0);
    EXPECT_EQ(viewer.absolutePageNo(), 1);
    EXPECT_EQ(viewer.pageCount(), 30);
}

TEST_F(ViewerTest, ZoomAndScrollBars) {
    viewer.generate();
    const double pageWidth = viewer.pixelsPerMm();
    EXPECT_NEAR(pageWidth * 210, viewer.viewport()->width() - 2 * viewer.deadSpace(), 1e-6);

    viewer.setZoomSetting(Viewer::ZoomSetting::WholePage);
    const double whole = viewer.pixelsPerMm();
    EXPECT_NEAR(whole * 297, viewer.viewport()->height() - 2 * viewer.deadSpace(), 1e-6);
    EXPECT_EQ(viewer.verticalScrollBar()->maximum(), 0);

    viewer.setZoomPercentage(100);
    EXPECT_EQ(viewer.zoomSetting(), Viewer::ZoomSetting::Percentage);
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
    EXPECT_EQ(QColor(paper).lightness(), QColor(viewer.palette().base().color()).lightness());
    bool ink = false;
    const int top = viewer.deadSpace();
    for (int y = top; y < top + 40 && !ink; ++y)
        for (int x = viewer.deadSpace(); x < shot.width() / 2 && !ink; ++x)
            ink = QColor(shot.pixel(x, y)).lightness() < 100;
    EXPECT_TRUE(ink);
}

} // namespace
} // namespace reports::test
