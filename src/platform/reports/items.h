#pragma once
// The printable items of a band. Positions and sizes are millimetres from the top-left
// corner of the band; run-time handlers may change any public member before the band prints.
// A value is never cut: a text that reads as a number, date or code, every DBCalc and every
// SystemVariable prints whole (see text_fit.h); other texts are clipped at their box.

#include "font.h"
#include "page.h"

#include <QImage>
#include <QRectF>
#include <QString>
#include <memory>

namespace reports {

class Report;

enum class ItemKind {
    Label,
    DBText,
    DBCalc,
    Memo,
    Image,
    SystemVariable,
    Shape,
    Line,
    Region,
    DBCheckBox,
    SubReport
};

/// What every item has: a name, a box, a font, visibility and a free tag.
class Item {
public:
    Item(ItemKind kind, QString name, QRectF rect);
    virtual ~Item();
    Item(const Item&) = delete;
    Item& operator=(const Item&) = delete;

    ItemKind kind() const { return kind_; }
    const QString& name() const { return name_; }

    QRectF rect;
    Font font;
    bool visible = true;
    int tag = 0;

private:
    ItemKind kind_;
    QString name_;
};

/// Fixed text. With autoSize the box takes the width of its text: a right-aligned label keeps
/// its right edge, any other its left edge.
class Label : public Item {
public:
    Label(QString name, QRectF rect, QString text = {});
    QString text;
    Align alignment = Align::Left;
    bool autoSize = false;
};

/// The value of a field of the report's pipeline (or of `pipeline` when set), formatted with
/// `displayFormat` (a number or date pattern; empty: the value as it is).
class DBText : public Item {
public:
    DBText(QString name, QRectF rect, QString field);
    QString field;
    QString displayFormat;
    Align alignment = Align::Left;
    /// A numeric zero prints as nothing.
    bool blankWhenZero = false;
    class DataPipeline* pipeline = nullptr;
};

/// The sum of a field over every detail row of the report that owns the item (all rows, no
/// reset). With autoSize the box fits its text, keeping the edge its alignment names.
class DBCalc : public Item {
public:
    DBCalc(QString name, QRectF rect, QString field);
    QString field;
    QString displayFormat;
    Align alignment = Align::Right;
    bool blankWhenZero = false;
    bool autoSize = false;
    /// The running sum; the filler resets it at the start of each production.
    long double total = 0;
};

/// Multi-line text, from `text` or from a field. With wordWrap the lines wrap at blanks, never
/// inside a word; empty lines are kept. With stretch the memo grows with its lines and a
/// dynamic band grows by as much.
class Memo : public Item {
public:
    Memo(QString name, QRectF rect, QString text = {});
    QString text;
    /// When set, the text comes from this field of the report's pipeline.
    QString field;
    Align alignment = Align::Left;
    bool wordWrap = true;
    bool stretch = true;
};

/// A picture. stretch fills the box (aspect ratio ignored unless maintainAspectRatio);
/// otherwise the picture keeps its own size. center centres it both ways.
class Image : public Item {
public:
    Image(QString name, QRectF rect);
    QImage picture;
    bool stretch = false;
    bool maintainAspectRatio = false;
    bool center = false;
};

/// Page number, print date or print date and time (fixed at the start of the production).
class SystemVariable : public Item {
public:
    enum class Variable { PageNumber, PrintDate, PrintDateTime };
    SystemVariable(QString name, QRectF rect, Variable variable);
    Variable variable;
    /// Date pattern such as "dd/mm/yyyy hh:nn"; empty: the short date (and time).
    QString displayFormat;
    Align alignment = Align::Left;
};

/// A rectangle; penWidth in points (0: no border).
class Shape : public Item {
public:
    Shape(QString name, QRectF rect);
    double penWidth = 0.75;
    QColor penColor = Qt::black;
    QColor fill;
};

/// A horizontal line along the top of its box or a vertical one along its left edge; weight
/// in points. stretchWithParent makes a vertical line reach the bottom of its stretched band;
/// shiftWithParent keeps a horizontal line's distance to that bottom.
class Line : public Item {
public:
    enum class Orientation { Horizontal, Vertical };
    Line(QString name, QRectF rect, Orientation orientation, double weight = 0.75);
    Orientation orientation;
    double weight;
    bool stretchWithParent = false;
    bool shiftWithParent = false;
};

/// An area of the band; printed only as its border, when it has one.
class Region : public Item {
public:
    Region(QString name, QRectF rect);
    double borderWidth = 0;
};

/// A check box bound to a field: ticked when the field's text equals checkedValue. The box
/// drawn is a square of glyphSize centred in the item (0: the whole item).
class DBCheckBox : public Item {
public:
    DBCheckBox(QString name, QRectF rect, QString field);
    QString field;
    QString checkedValue = QStringLiteral("1");
    QColor color = Qt::black;
    double glyphSize = 0;
};

/// A child report printed inline: its title, groups, detail rows and summary run over its own
/// pipeline while the band prints, and a dynamic band grows with them.
class SubReport : public Item {
public:
    SubReport(QString name, QRectF rect);
    ~SubReport() override;
    Report& child() { return *child_; }
    const Report& child() const { return *child_; }

private:
    std::unique_ptr<Report> child_;
};

} // namespace reports
