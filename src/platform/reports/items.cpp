/*
 * Constructs the printable items. Each class passes its own kind to the base, and the band layout
 * casts by that kind without a check, so kind and class must always match.
 */
#include "items.h"

#include "report.h"

namespace reports {

Item::Item(ItemKind kind, QString name, QRectF rect)
    : rect(rect), kind_(kind), name_(std::move(name)) {}

Item::~Item() = default;

Label::Label(QString name, QRectF rect, QString text)
    : Item(ItemKind::Label, std::move(name), rect), text(std::move(text)) {}

DBText::DBText(QString name, QRectF rect, QString field)
    : Item(ItemKind::DBText, std::move(name), rect), field(std::move(field)) {}

DBCalc::DBCalc(QString name, QRectF rect, QString field)
    : Item(ItemKind::DBCalc, std::move(name), rect), field(std::move(field)) {}

Memo::Memo(QString name, QRectF rect, QString text)
    : Item(ItemKind::Memo, std::move(name), rect), text(std::move(text)) {}

Image::Image(QString name, QRectF rect) : Item(ItemKind::Image, std::move(name), rect) {}

SystemVariable::SystemVariable(QString name, QRectF rect, Variable variable)
    : Item(ItemKind::SystemVariable, std::move(name), rect), variable(variable) {}

Shape::Shape(QString name, QRectF rect) : Item(ItemKind::Shape, std::move(name), rect) {}

Line::Line(QString name, QRectF rect, Orientation orientation, double weight)
    : Item(ItemKind::Line, std::move(name), rect), orientation(orientation), weight(weight) {}

Region::Region(QString name, QRectF rect) : Item(ItemKind::Region, std::move(name), rect) {}

DBCheckBox::DBCheckBox(QString name, QRectF rect, QString field)
    : Item(ItemKind::DBCheckBox, std::move(name), rect), field(std::move(field)) {}

// The name is copied rather than moved because the child report takes the same one. The child
// exists from the start, so child() can return a reference without a null test.
SubReport::SubReport(QString name, QRectF rect)
    : Item(ItemKind::SubReport, name, rect), child_(std::make_unique<Report>(name)) {}

// Defined here, where Report is a complete type; the header only declares it, and the owning
// pointer needs the full type to delete the child.
SubReport::~SubReport() = default;

} // namespace reports
