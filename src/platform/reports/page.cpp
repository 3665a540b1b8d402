/*
 * Moves and measures display items of any kind and looks up the texts of a page. Lines are the
 * special case, having two end points where the other kinds have a rectangle.
 */
#include "page.h"

namespace reports {

namespace {
// Merges several lambdas into one visitor, with overload resolution picking the one for the held
// type.
template <class... F> struct Overloaded : F... { using F::operator()...; };
template <class... F> Overloaded(F...) -> Overloaded<F...>;
} // namespace

void translate(DisplayItem& item, QPointF offset) {
    std::visit(Overloaded{[&](LineRun& line) {
                              line.from += offset;
                              line.to += offset;
                          },
                          [&](auto& boxed) {
                              // Catches every kind but lines; a new kind without a rect member
                              // would fail to compile here.
                              boxed.rect.translate(offset);
                          }},
               item);
}

double itemTop(const DisplayItem& item) {
    return std::visit(
        Overloaded{[](const LineRun& line) { return std::min(line.from.y(), line.to.y()); },
                   [](const auto& boxed) {
                       return boxed.rect.top();
                   }},
        item);
}

double itemBottom(const DisplayItem& item) {
    return std::visit(
        Overloaded{[](const LineRun& line) { return std::max(line.from.y(), line.to.y()); },
                   [](const auto& boxed) {
                       return boxed.rect.bottom();
                   }},
        item);
}

// The pointers lead into the page's items and become invalid when that vector changes or the page
// is destroyed.
std::vector<const TextRun*> Page::texts() const {
    std::vector<const TextRun*> runs;
    for (const auto& item : items)
        if (const auto* text = std::get_if<TextRun>(&item))
            runs.push_back(text);
    return runs;
}

// An item printed in several rows, or a memo of several lines, yields one entry per run.
QStringList Page::textsOf(const QString& source) const {
    QStringList found;
    for (const TextRun* run : texts())
        if (run->source == source)
            found << run->text;
    return found;
}

} // namespace reports
