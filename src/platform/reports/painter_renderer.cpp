/*
 * Draws a page's display list with a QPainter, visiting the items in order with one PageDrawer.
 * Coordinates are turned from millimetres into units of a tenth of a point, and drawPage scales
 * the painter down by the same factor, so sizes on paper stay the same. Vertical lines are held
 * back in rules_ and drawn at the next flush, while other items are drawn at once. The painter
 * must already work in millimetres, which useMillimetres arranges.
 */
#include "painter_renderer.h"

#include "page.h"
#include "text_metrics.h"
#include "vertical_rules.h"

#include <QPaintDevice>
#include <QPainter>
#include <QPainterPath>

namespace reports {

namespace {

QRectF scaled(const QRectF& rect) {
    return {rect.x() * unitsPerMm, rect.y() * unitsPerMm, rect.width() * unitsPerMm,
            rect.height() * unitsPerMm};
}

QPointF scaled(QPointF point) {
    return point * unitsPerMm;
}

// Pen widths are points; a unit is a tenth of a point.
QPen penOf(const QColor& color, double points) {
    // A width of 0.75 points becomes 7.5 units.
    QPen pen(color, points * 10.0);
    pen.setCapStyle(Qt::FlatCap);
    return pen;
}

Qt::Alignment alignmentOf(Align align) {
    switch (align) {
    case Align::Center:
        return Qt::AlignHCenter;
    case Align::Right:
        return Qt::AlignRight;
    case Align::Left:
        break;
    }
    return Qt::AlignLeft;
}

class PageDrawer {
public:
    explicit PageDrawer(QPainter& painter) : painter_(painter) {}
    // Draws the vertical lines still held after the last item.
    ~PageDrawer() { flushRules(); }
    PageDrawer(const PageDrawer&) = delete;
    PageDrawer& operator=(const PageDrawer&) = delete;

    void operator()(const TextRun& run) {
        // Consecutive texts in an equal font skip setFont. The pointer refers to a font inside the
        // page's items, which outlive the drawer.
        if (!font_ || !(*font_ == run.font)) {
            font_ = &run.font;
            painter_.setFont(qtFont(run.font));
        }
        painter_.setPen(run.font.color);
        QRectF box = run.rect;
        // A box lower than a line of its font is stretched, or clipping would cut the foot of the
        // letters.
        box.setHeight(std::max(box.height(), lineHeight(run.font)));
        // A whole run's box was fitted to its text; glyphs that overhang it by a hair (italics,
        // another device's rounding) must not be cut.
        const int clip = run.whole ? Qt::TextDontClip : 0;
        painter_.drawText(scaled(box),
                          Qt::AlignTop | Qt::TextSingleLine | alignmentOf(run.align) | clip,
                          run.text);
    }

    void operator()(const LineRun& run) {
        if (run.from.x() == run.to.x())
            rules_.add(run);
        else
            drawLine(run);
    }

    void operator()(const BoxRun& run) {
        // Lines listed before the box are drawn first, so that its fill covers them as the list's
        // order demands; images do the same.
        flushRules();
        painter_.setPen(run.penWidth > 0 ? penOf(run.penColor, run.penWidth) : QPen(Qt::NoPen));
        painter_.setBrush(run.fill.isValid() ? QBrush(run.fill) : QBrush(Qt::NoBrush));
        painter_.drawRect(scaled(run.rect));
        painter_.setBrush(Qt::NoBrush);
    }

    void operator()(const ImageRun& run) {
        flushRules();
        painter_.drawImage(scaled(run.rect), run.image);
    }

    void operator()(const CheckBoxRun& run) {
        const QRectF box = scaled(run.rect);
        painter_.setPen(penOf(run.color, 0.75));
        painter_.setBrush(Qt::NoBrush);
        painter_.drawRect(box);
        if (!run.checked)
            return;
        QPainterPath tick;
        tick.moveTo(box.left() + box.width() * 0.2, box.top() + box.height() * 0.55);
        tick.lineTo(box.left() + box.width() * 0.42, box.top() + box.height() * 0.78);
        tick.lineTo(box.left() + box.width() * 0.82, box.top() + box.height() * 0.25);
        painter_.setPen(penOf(run.color, 1.5));
        painter_.drawPath(tick);
    }

private:
    void drawLine(const LineRun& run) {
        painter_.setPen(penOf(run.color, run.weight));
        painter_.drawLine(scaled(run.from), scaled(run.to));
    }

    void flushRules() {
        rules_.flush([this](const LineRun& rule) { drawLine(rule); });
    }

    QPainter& painter_;
    const Font* font_ = nullptr;
    VerticalRules rules_;
};

} // namespace

void useMillimetres(QPainter& painter) {
    const QPaintDevice* device = painter.device();
    // At 96 dots per inch, a millimetre is 96 / 25.4, about 3.78 device units.
    painter.scale(device->logicalDpiX() / 25.4, device->logicalDpiY() / 25.4);
}

void drawPage(QPainter& painter, const Page& page) {
    painter.save();
    painter.scale(1.0 / unitsPerMm, 1.0 / unitsPerMm);
    painter.setRenderHint(QPainter::Antialiasing);
    {
        // The inner scope ends the drawer, and so draws its last lines, before restore() undoes
        // the scale.
        PageDrawer drawer(painter);
        for (const auto& item : page.items)
            std::visit(drawer, item);
    }
    painter.restore();
}

} // namespace reports
