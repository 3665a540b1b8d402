/*
 * Finds faults in a page by two routes. The value checks paint each text run alone through the
 * painter renderer and scan the pixels for its true extent, so clipping shows as missing ink; the
 * crossing check paints nothing and works on rectangles computed from font metrics. Both work in
 * millimetres of the page and return one readable line per fault, so an empty list means nothing
 * was found. No state is kept between calls, and the page is only read.
 */
#include "drawn_checks.h"

#include "platform/reports/painter_renderer.h"
#include "platform/reports/text_metrics.h"

#include <QFontMetricsF>
#include <QPainter>
#include <QRegularExpression>
#include <cmath>

namespace reports::test {

namespace {

// One pixel is 0.05 mm, which is the finest difference drawnInk can measure and the slack
// crampedValues allows.
constexpr double inkPixelsPerMm = 20;
// Glyph side bearings: the ink of a whole text may be this much narrower than its advance.
constexpr double bearingTolerance = 0.5;
// Millimetres a crossing must reach into a text to count.
constexpr double overlapTolerance = 0.05;

// An optional sign or opening parenthesis, then a digit, then digits and separators, then an
// optional closing parenthesis. "(1.234,56)" and "01/01/2026" match; "12 kg", "R$ 5" and an empty
// text do not. The anchors matter: without them a label that merely contains a number would count
// as a value.
bool isValue(const QString& text) {
    static const QRegularExpression value(QStringLiteral("^[-+(]?[0-9][0-9.,/: ]*\\)?$"));
    return value.match(text).hasMatch();
}

QString describe(const TextRun& run) {
    return QStringLiteral("\"%1\" (%2 at %3, %4)")
        .arg(run.text, run.source)
        .arg(run.rect.left(), 0, 'f', 3)
        .arg(run.rect.top(), 0, 'f', 3);
}

// Where a run's glyphs are, as its measured text aligned in its box (cut at the box unless it
// is a value, which must print whole); vertically from its top to the descent below the
// baseline.
QRectF inkBox(const TextRun& run) {
    const QFontMetricsF metrics(qtFont(run.font));
    const double width = textWidth(run.text, run.font);
    double left = run.rect.left();
    if (run.align == Align::Right)
        left = run.rect.right() - width;
    else if (run.align == Align::Center)
        left = run.rect.center().x() - width / 2;
    // Font metrics come in the renderer's units, so the height is divided by unitsPerMm, while
    // textWidth is already used as millimetres.
    QRectF box(left, run.rect.top(), width, (metrics.ascent() + metrics.descent()) / unitsPerMm);
    if (!isValue(run.text)) {
        box.setLeft(std::max(box.left(), run.rect.left()));
        box.setRight(std::min(box.right(), run.rect.right()));
    }
    // Shrinking each side by the tolerance lets a text touch a rule or a neighbour without a
    // fault. Two texts are both shrunk, so they must share more than 0.1 mm to count.
    return box.adjusted(overlapTolerance, overlapTolerance, -overlapTolerance, -overlapTolerance);
}

// Compares the segment's bounding box with the ink. That is exact for horizontal and vertical
// rules; a slanted one can be reported when only its bounding box meets the text.
bool crossesSegment(const QRectF& ink, QPointF a, QPointF b) {
    const double left = std::min(a.x(), b.x());
    const double right = std::max(a.x(), b.x());
    const double top = std::min(a.y(), b.y());
    const double bottom = std::max(a.y(), b.y());
    return right > ink.left() && left < ink.right() && bottom > ink.top() && top < ink.bottom();
}

// The drawn ink of a run alone on its paper, in millimetres of the page; empty when it draws
// nothing.
QRectF drawnInk(const TextRun& run, QSizeF paper) {
    const double width = textWidth(run.text, run.font);
    const double height = lineHeight(run.font);
    // Room for the text to overflow its box on either side, within the paper.
    const QRectF area =
        QRectF(run.rect.left() - width - 2, run.rect.top() - 1, run.rect.width() + 2 * width + 4,
               std::max(run.rect.height(), height) + 2)
            .intersected(QRectF(QPointF(0, 0), paper));
    // The run keeps its place on a page of the same size, with no other item on it, so every dark
    // pixel found belongs to this run.
    Page alone;
    alone.size = paper;
    alone.items.push_back(run);
    QImage image(qCeil(area.width() * inkPixelsPerMm), qCeil(area.height() * inkPixelsPerMm),
                 QImage::Format_RGB32);
    // A new QImage holds undefined pixels; without the fill they could be read as ink.
    image.fill(Qt::white);
    {
        // The inner scope ends the painter before the pixels are read. Scaling comes first, so the
        // translation that brings the area's corner to the image's origin is in millimetres.
        QPainter painter(&image);
        painter.scale(inkPixelsPerMm, inkPixelsPerMm);
        painter.translate(-area.topLeft());
        drawPage(painter, alone);
    }
    // The bounds start inverted, so the first dark pixel sets all four and a blank image leaves
    // right below left.
    int left = image.width();
    int right = -1;
    int top = image.height();
    int bottom = -1;
    for (int y = 0; y < image.height(); ++y) {
        const auto* line = reinterpret_cast<const QRgb*>(image.constScanLine(y));
        for (int x = 0; x < image.width(); ++x) {
            // Pale antialiased edge pixels are left out, and so is any text drawn in a light
            // colour.
            if (qGray(line[x]) < 160) {
                left = std::min(left, x);
                right = std::max(right, x);
                top = std::min(top, y);
                bottom = std::max(bottom, y);
            }
        }
    }
    if (right < left)
        return {};
    // Both end pixels belong to the ink, hence the + 1: columns 10 to 29 are 20 pixels, 1 mm wide,
    // starting 0.5 mm into the area.
    return {area.left() + left / inkPixelsPerMm, area.top() + top / inkPixelsPerMm,
            (right - left + 1) / inkPixelsPerMm, (bottom - top + 1) / inkPixelsPerMm};
}

} // namespace

QImage renderPage(const Page& page, double pixelsPerMm) {
    QImage image(qCeil(page.size.width() * pixelsPerMm), qCeil(page.size.height() * pixelsPerMm),
                 QImage::Format_RGB32);
    image.fill(Qt::white);
    QPainter painter(&image);
    painter.scale(pixelsPerMm, pixelsPerMm);
    drawPage(painter, page);
    return image;
}

QStringList cutValues(const Page& page) {
    QStringList cut;
    for (const TextRun* run : page.texts()) {
        if (!isValue(run->text))
            continue;
        const double width = textWidth(run->text, run->font);
        const double ink = drawnInk(*run, page.size).width();
        // A value measured at 12 mm is reported when its ink is under 11.5 mm. One that draws
        // nothing has width 0 and is reported too, unless it measures 0.5 mm or less.
        if (ink < width - bearingTolerance)
            cut << QStringLiteral("page %1: %2 drawn %3 mm wide of %4 mm")
                       .arg(page.number)
                       .arg(describe(*run))
                       .arg(ink, 0, 'f', 2)
                       .arg(width, 0, 'f', 2);
    }
    return cut;
}

QStringList crampedValues(const Page& page) {
    const auto texts = page.texts();
    // Rendered once per run and kept in the order of texts, because the loops below visit every
    // pair.
    std::vector<QRectF> inks;
    inks.reserve(texts.size());
    for (const TextRun* run : texts)
        inks.push_back(drawnInk(*run, page.size));
    QStringList faults;
    for (std::size_t i = 0; i < texts.size(); ++i) {
        for (std::size_t j = i + 1; j < texts.size(); ++j) {
            if (!isValue(texts[i]->text) && !isValue(texts[j]->text))
                continue;
            const QRectF& a = inks[i];
            const QRectF& b = inks[j];
            if (a.isNull() || b.isNull())
                continue;
            // The height the two inks share; zero or less means they stand on different lines.
            const double rows = std::min(a.bottom(), b.bottom()) - std::max(a.top(), b.top());
            if (rows <= overlapTolerance)
                continue;
            // Negative when the inks overlap: ink from 10 to 30 and ink from 31 to 50 give 1,
            // while a second one starting at 28 gives -2.
            const double gap = std::max(a.left(), b.left()) - std::min(a.right(), b.right());
            const double space = std::max(textWidth(QStringLiteral(" "), texts[i]->font),
                                          textWidth(QStringLiteral(" "), texts[j]->font));
            // Ink is measured in whole pixels, so one pixel of shortfall is forgiven: with a space
            // of 1.20 mm, gaps under 1.15 mm are faults.
            if (gap < space - 1 / inkPixelsPerMm)
                faults << QStringLiteral("page %1: %2 and %3 drawn %4 mm apart, a space is %5 mm")
                              .arg(page.number)
                              .arg(describe(*texts[i]), describe(*texts[j]))
                              .arg(gap, 0, 'f', 2)
                              .arg(space, 0, 'f', 2);
        }
    }
    return faults;
}

QStringList crossings(const Page& page) {
    QStringList faults;
    const auto fault = [&](const QString& what) {
        faults << QStringLiteral("page %1: %2").arg(page.number).arg(what);
    };
    const auto texts = page.texts();
    for (std::size_t i = 0; i < texts.size(); ++i) {
        const TextRun& run = *texts[i];
        const QRectF ink = inkBox(run);
        for (const DisplayItem& item : page.items) {
            if (const auto* line = std::get_if<LineRun>(&item)) {
                if (crossesSegment(ink, line->from, line->to))
                    fault(QStringLiteral("a rule from (%1, %2) to (%3, %4) crosses %5")
                              .arg(line->from.x())
                              .arg(line->from.y())
                              .arg(line->to.x())
                              .arg(line->to.y())
                              .arg(describe(run)));
            } else if (const auto* box = std::get_if<BoxRun>(&item)) {
                if (box->penWidth <= 0)
                    continue;
                const QRectF r = box->rect;
                // Edges are tested one by one because a text inside a box is normal; a text across
                // a corner gives a fault for each edge it meets.
                for (auto [a, b] : {std::pair{r.topLeft(), r.topRight()},
                                    {r.bottomLeft(), r.bottomRight()},
                                    {r.topLeft(), r.bottomLeft()},
                                    {r.topRight(), r.bottomRight()}})
                    if (crossesSegment(ink, a, b))
                        fault(QStringLiteral("a box edge crosses %1").arg(describe(run)));
            } else if (const auto* check = std::get_if<CheckBoxRun>(&item)) {
                if (check->rect.intersects(ink))
                    fault(QStringLiteral("check box %1 overlaps %2")
                              .arg(check->source, describe(run)));
            }
        }
        // Starting after i reports each pair of texts once.
        for (std::size_t j = i + 1; j < texts.size(); ++j)
            if (inkBox(*texts[j]).intersects(ink))
                fault(QStringLiteral("%1 overlaps %2").arg(describe(run), describe(*texts[j])));
    }
    std::vector<QRectF> boxes;
    for (const DisplayItem& item : page.items)
        if (const auto* box = std::get_if<BoxRun>(&item); box && box->penWidth > 0)
            boxes.push_back(box->rect);
    for (std::size_t i = 0; i < boxes.size(); ++i) {
        for (std::size_t j = i + 1; j < boxes.size(); ++j) {
            // When one box holds the other, the common part equals the inner box and is accepted,
            // as are identical boxes. Boxes spanning 0 to 10 and 9 to 20 across, both 5 high on
            // the same line, share 1 by 5 and are reported as overlapping by 1 mm, the smaller
            // side.
            const QRectF common = boxes[i].intersected(boxes[j]);
            if (common.width() > overlapTolerance && common.height() > overlapTolerance &&
                common != boxes[i] && common != boxes[j])
                fault(QStringLiteral("boxes at (%1, %2) and (%3, %4) overlap by %5 mm")
                          .arg(boxes[i].left())
                          .arg(boxes[i].top())
                          .arg(boxes[j].left())
                          .arg(boxes[j].top())
                          .arg(std::min(common.width(), common.height())));
        }
    }
    return faults;
}

} // namespace reports::test
