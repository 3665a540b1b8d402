/*
 * Lets a test paint onto a device that keeps the texts instead of pixels. QPainter asks the device
 * for its engine, reports transform and pen changes to updateState, and drawTextItem combines each
 * text with the state last reported. metric answers size and resolution questions from the
 * constructor's arguments. The list is not cleared between paintings, so a device painted on twice
 * holds the texts of both.
 */
#include "recording_device.h"

#include <QPaintEngine>
#include <QTextItem>

class RecordingEngine : public QPaintEngine {
public:
    RecordingEngine() : QPaintEngine(AllFeatures) {}

    bool begin(QPaintDevice*) override { return true; }
    bool end() override { return true; }
    Type type() const override { return User; }

    void updateState(const QPaintEngineState& state) override {
        // A state update carries only what changed, so each value is read under its dirty flag and
        // otherwise kept.
        if (state.state() & DirtyTransform)
            transform_ = state.transform();
        if (state.state() & DirtyPen)
            pen_ = state.pen();
    }

    void drawTextItem(const QPointF& p, const QTextItem& item) override {
        // The point arrives in painter coordinates. After translate(10, 20), a text at (5, 12) is
        // recorded at (15, 32).
        texts.append({item.text(), transform_.map(p), pen_.color(), item.font()});
    }

    // Shapes and images are not what the tests read.
    void drawPixmap(const QRectF&, const QPixmap&, const QRectF&) override {}
    void drawImage(const QRectF&, const QImage&, const QRectF&, Qt::ImageConversionFlags) override {
    }
    void drawTiledPixmap(const QRectF&, const QPixmap&, const QPointF&) override {}
    void drawPath(const QPainterPath&) override {}
    void drawPolygon(const QPointF*, int, PolygonDrawMode) override {}
    void drawPolygon(const QPoint*, int, PolygonDrawMode) override {}
    void drawRects(const QRectF*, int) override {}
    void drawRects(const QRect*, int) override {}
    void drawLines(const QLineF*, int) override {}
    void drawLines(const QLine*, int) override {}
    void drawEllipse(const QRectF&) override {}
    void drawPoints(const QPointF*, int) override {}

    QList<DrawnText> texts;

private:
    QTransform transform_;
    QPen pen_;
};

RecordingDevice::RecordingDevice(QSize size, int dpi)
    : size_(size), dpi_(dpi), engine_(std::make_unique<RecordingEngine>()) {}

// Defined here because the header only forward-declares RecordingEngine, and unique_ptr needs the
// complete type to delete it.
RecordingDevice::~RecordingDevice() = default;

QPaintEngine* RecordingDevice::paintEngine() const {
    return engine_.get();
}

const QList<DrawnText>& RecordingDevice::texts() const {
    return engine_->texts;
}

int RecordingDevice::metric(PaintDeviceMetric metric) const {
    switch (metric) {
    case PdmWidth:
        return size_.width();
    case PdmHeight:
        return size_.height();
    case PdmWidthMM:
        // Multiplies before dividing to stay in whole numbers: 960 pixels at 96 dpi give 960 * 254
        // / 960 = 254 mm.
        return size_.width() * 254 / (10 * dpi_);
    case PdmHeightMM:
        return size_.height() * 254 / (10 * dpi_);
    case PdmNumColors:
        return INT_MAX;
    case PdmDepth:
        return 32;
    case PdmDpiX:
    case PdmDpiY:
    case PdmPhysicalDpiX:
    case PdmPhysicalDpiY:
        return dpi_;
    case PdmDevicePixelRatio:
        return 1;
    case PdmDevicePixelRatioScaled:
        return int(devicePixelRatioFScale());
    }
    return 0;
}
