/*
 * Paints two pixmaps in code at whatever size the caller asks for. Both functions work out their
 * shapes from that size, keep no state between calls and return a new pixmap. QPixmap needs a
 * running QGuiApplication.
 */
#include "erro_art.h"

#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>

namespace errors {

namespace {

const QColor kNavy(0, 0, 128);

} // namespace

QPixmap backgroundArt(QSize size) {
    QPixmap art(size);
    art.fill(Qt::white);
    QPainter painter(&art);
    painter.setRenderHint(QPainter::Antialiasing);

    // Integer division drops the fraction: a width of 455 gives a band of 136. The curve's control
    // points scale with the band, and the thin rule starts at its right edge.
    const int band = size.width() * 3 / 10;
    QLinearGradient shade(0, 0, band, size.height());
    shade.setColorAt(0.0, kNavy);
    shade.setColorAt(1.0, QColor(70, 110, 190));
    QPainterPath wave;
    wave.moveTo(0, 0);
    wave.lineTo(band, 0);
    wave.cubicTo(band * 0.6, size.height() * 0.35, band * 1.1, size.height() * 0.7, band * 0.7,
                 size.height());
    wave.lineTo(0, size.height());
    wave.closeSubpath();
    painter.fillPath(wave, shade);

    painter.setPen(QPen(QColor(200, 210, 230), 1));
    painter.drawLine(band, size.height() - 42, size.width() - 12, size.height() - 42);
    return art;
}

QPixmap messageIcon(QSize size) {
    QPixmap icon(size);
    icon.fill(Qt::transparent);
    QPainter painter(&icon);
    painter.setRenderHint(QPainter::Antialiasing);

    // The 4 pixels taken off leave room for the outline. At 32 by 32 the disc is 28 wide, the bar
    // runs from y 7.04 to 18.8 and the dot is centred at 23.28.
    const qreal side = std::min(size.width(), size.height()) - 4;
    const QRectF disc((size.width() - side) / 2, (size.height() - side) / 2, side, side);
    painter.setPen(QPen(QColor(180, 110, 0), 2));
    painter.setBrush(QColor(245, 170, 30));
    painter.drawEllipse(disc);

    painter.setPen(Qt::NoPen);
    painter.setBrush(Qt::white);
    const qreal stroke = side / 8;
    const QPointF centre = disc.center();
    painter.drawRoundedRect(
        QRectF(centre.x() - stroke / 2, disc.top() + side * 0.18, stroke, side * 0.42), stroke / 2,
        stroke / 2);
    painter.drawEllipse(QPointF(centre.x(), disc.top() + side * 0.76), stroke * 0.6, stroke * 0.6);
    return icon;
}

} // namespace errors
