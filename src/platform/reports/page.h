#pragma once
// Produced pages as display lists: what is printed where, in millimetres from the paper's
// top-left corner. Renderers draw them; tests read them.

#include "font.h"

#include <QColor>
#include <QImage>
#include <QPointF>
#include <QRectF>
#include <QSizeF>
#include <QString>
#include <QStringList>
#include <variant>
#include <vector>

namespace reports {

enum class Align { Left, Center, Right };

/// One line of text, top-aligned in its box and aligned horizontally as asked. Text wider
/// than its box is clipped to it, unless the run is whole.
struct TextRun {
    QRectF rect;
    QString text;
    Font font;
    Align align = Align::Left;
    /// Name of the report item that printed it.
    QString source;
    /// A value (number, date, page number): the layout fitted box and font to the text, and
    /// renderers draw it as given, never clipped.
    bool whole = false;
    friend bool operator==(const TextRun&, const TextRun&) = default;
};

/// A straight line; weight in points.
struct LineRun {
    QPointF from;
    QPointF to;
    double weight = 1.0;
    QColor color = Qt::black;
    friend bool operator==(const LineRun&, const LineRun&) = default;
};

/// A rectangle; pen width in points (0: no border), fill invalid for none.
struct BoxRun {
    QRectF rect;
    double penWidth = 1.0;
    QColor penColor = Qt::black;
    QColor fill;
    friend bool operator==(const BoxRun&, const BoxRun&) = default;
};

/// A picture drawn into its rectangle.
struct ImageRun {
    QRectF rect;
    QImage image;
    friend bool operator==(const ImageRun&, const ImageRun&) = default;
};

/// A check box, ticked or not.
struct CheckBoxRun {
    QRectF rect;
    bool checked = false;
    QColor color = Qt::black;
    QString source;
    friend bool operator==(const CheckBoxRun&, const CheckBoxRun&) = default;
};

using DisplayItem = std::variant<TextRun, LineRun, BoxRun, ImageRun, CheckBoxRun>;

/// Moves an item by an offset.
void translate(DisplayItem& item, QPointF offset);
/// Top and bottom edges of an item.
double itemTop(const DisplayItem& item);
double itemBottom(const DisplayItem& item);

/// One produced page.
struct Page {
    /// 1-based page number.
    int number = 0;
    /// Paper size in millimetres, as oriented.
    QSizeF size;
    std::vector<DisplayItem> items;

    /// The page's text runs in the order they were placed.
    std::vector<const TextRun*> texts() const;
    /// The texts of the runs printed by one item, in order.
    QStringList textsOf(const QString& source) const;
};

} // namespace reports
