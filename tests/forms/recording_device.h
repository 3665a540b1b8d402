#pragma once
// A paint device that records the texts painted on it, with where and in which colour, so
// tests read what a widget's painting shows.

#include <QColor>
#include <QFont>
#include <QList>
#include <QPaintDevice>
#include <QPointF>
#include <QString>
#include <memory>

struct DrawnText {
    QString text;
    QPointF baseline; // start of the text's baseline, in device pixels
    QColor color;
    QFont font;
};

class RecordingEngine;

class RecordingDevice : public QPaintDevice {
public:
    RecordingDevice(QSize size, int dpi);
    ~RecordingDevice() override;

    QPaintEngine* paintEngine() const override;
    const QList<DrawnText>& texts() const;

protected:
    int metric(PaintDeviceMetric metric) const override;

private:
    QSize size_;
    int dpi_;
    std::unique_ptr<RecordingEngine> engine_;
};
