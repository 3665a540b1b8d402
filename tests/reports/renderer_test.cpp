// The painter renderer joins the vertical rules of consecutive bands into one line each,
// without drawing them over anything that covers them.
#include "platform/reports/page.h"
#include "platform/reports/painter_renderer.h"
#include "platform/reports/text_metrics.h"

#include <QLineF>
#include <QPaintDevice>
#include <QPaintEngine>
#include <QPainter>
#include <gtest/gtest.h>

namespace {

// Records the lines and boxes drawn, in order, in the painter's own coordinates (it claims
// every feature, so the painter hands over primitives untransformed).
class RecordingEngine : public QPaintEngine {
public:
    RecordingEngine() : QPaintEngine(QPaintEngine::AllFeatures) {}
    bool begin(QPaintDevice*) override { return true; }
    bool end() override { return true; }
    void updateState(const QPaintEngineState&) override {}
    void drawPixmap(const QRectF&, const QPixmap&, const QRectF&) override {}
    Type type() const override { return QPaintEngine::User; }
    void drawLines(const QLineF* lines, int count) override {
        for (int i = 0; i < count; ++i) {
            this->lines << lines[i];
            order += QLatin1Char('L');
        }
    }
    void drawRects(const QRectF*, int count) override { order += QString(count, QLatin1Char('B')); }

    QList<QLineF> lines;
    QString order;
};

class RecordingDevice : public QPaintDevice {
public:
    QPaintEngine* paintEngine() const override { return &engine; }
    mutable RecordingEngine engine;

protected:
    int metric(PaintDeviceMetric metric) const override {
        switch (metric) {
        case PdmWidth:
        case PdmHeight:
            return 1000;
        case PdmDpiX:
        case PdmDpiY:
        case PdmPhysicalDpiX:
        case PdmPhysicalDpiY:
            return 72;
        case PdmDepth:
            return 32;
        case PdmDevicePixelRatioScaled:
            return static_cast<int>(devicePixelRatioFScale());
        default:
            return 1;
        }
    }
};

reports::LineRun rule(double x, double top, double bottom, double weight = 1.0) {
    return reports::LineRun{QPointF(x, top), QPointF(x, bottom), weight, Qt::black};
}

// A line in millimetres as the renderer hands it to the engine (in tenths of a point).
QLineF unitsLine(double x1, double y1, double x2, double y2) {
    return QLineF(QPointF(x1, y1) * reports::unitsPerMm, QPointF(x2, y2) * reports::unitsPerMm);
}

TEST(PainterRenderer, JoinsVerticalRulesEndToEndButNeverAcrossABox) {
    reports::Page page;
    page.size = QSizeF(100, 100);
    page.items = {rule(10, 0, 5),
                  rule(10, 10, 5), // drawn upwards, still meets the first
                  reports::LineRun{QPointF(0, 3), QPointF(30, 3), 1.0, Qt::black},
                  rule(20, 0, 5, 2.0),
                  rule(20, 5, 10), // another weight: its own line
                  rule(10, 10, 15),
                  reports::BoxRun{QRectF(50, 50, 10, 10), 1.0, Qt::black, Qt::yellow},
                  rule(10, 15, 20)};
    RecordingDevice device;
    {
        QPainter painter(&device);
        reports::drawPage(painter, page);
    }
    const RecordingEngine& drawn = device.engine;
    // The horizontal line at once; the waiting rules before the box; the last rule after it.
    EXPECT_EQ(drawn.order, QStringLiteral("LLLLBL"));
    ASSERT_EQ(drawn.lines.size(), 5);
    EXPECT_EQ(drawn.lines[0], unitsLine(0, 3, 30, 3));
    EXPECT_EQ(drawn.lines[1], unitsLine(10, 0, 10, 15));
    EXPECT_EQ(drawn.lines[2], unitsLine(20, 0, 20, 5));
    EXPECT_EQ(drawn.lines[3], unitsLine(20, 5, 20, 10));
    EXPECT_EQ(drawn.lines[4], unitsLine(10, 15, 10, 20));
}

} // namespace
