#include "text_fit.h"

#include "text_metrics.h"

#include <cmath>
#include <utility>

namespace reports {

namespace {

// Millimetres kept free between a grown value and whatever stops it (a rule's half pen
// and a little air).
constexpr double clearance = 0.25;
constexpr double epsilon = 1e-6;
// Font sizes step by a tenth of a point, the resolution of the text metrics.
constexpr double sizeStep = 0.1;
constexpr double smallestSize = 1.0;

struct Extent {
    double left;
    double right;
    double top;
    double bottom;
    // The gap a text keeps from its neighbours: a space of its font; 0 for a drawing.
    double space = 0;
};

// What stops a value on one side of its box: the drawings and texts beyond its edge, by their
// distance from the edge (outwards) to their own edge facing it.
class Side {
public:
    Side(double edge, double outward, double bandEdge)
        : edge_(edge), outward_(outward), drawing_(distanceTo(bandEdge)) {}

    void addDrawing(double facingEdge) { drawing_ = std::min(drawing_, distanceTo(facingEdge)); }
    void addText(double facingEdge, double gap) { texts_.push_back({distanceTo(facingEdge), gap}); }

    // The room beyond the edge: up to the nearest drawing less the clearance, up to a text
    // before that drawing less its gap (negative when the text is nearer than its gap). A text
    // behind the drawing is kept apart by the drawing.
    double room() const {
        double room = std::max(0.0, drawing_ - clearance);
        for (const auto& [distance, gap] : texts_)
            if (distance < drawing_ - epsilon)
                room = std::min(room, distance - gap);
        return room;
    }

private:
    double distanceTo(double position) const { return outward_ * (position - edge_); }

    double edge_;
    double outward_;
    double drawing_;
    std::vector<std::pair<double, double>> texts_;
};

double spaceWidth(const Font& font) {
    return textWidth(QStringLiteral(" "), font);
}

Extent textExtent(const TextRun& run) {
    const double width = textWidth(run.text, run.font);
    double left = run.rect.left();
    double right = run.rect.right();
    if (run.whole || width <= run.rect.width()) {
        switch (run.align) {
        case Align::Left:
            right = left + width;
            break;
        case Align::Right:
            left = right - width;
            break;
        case Align::Center:
            left = run.rect.center().x() - width / 2;
            right = left + width;
            break;
        }
    }
    return {left, right, run.rect.top(), run.rect.top() + lineHeight(run.font),
            spaceWidth(run.font)};
}

Extent rectExtent(const QRectF& r) {
    return {r.left(), r.right(), r.top(), r.bottom()};
}

// What an item draws, as extents that stop a value from growing: a box counts by its edges,
// so a value inside a framed cell grows up to the frame.
void addExtents(const DisplayItem& item, std::vector<Extent>& out) {
    if (const auto* text = std::get_if<TextRun>(&item)) {
        out.push_back(textExtent(*text));
    } else if (const auto* line = std::get_if<LineRun>(&item)) {
        out.push_back(
            {std::min(line->from.x(), line->to.x()), std::max(line->from.x(), line->to.x()),
             std::min(line->from.y(), line->to.y()), std::max(line->from.y(), line->to.y())});
    } else if (const auto* box = std::get_if<BoxRun>(&item)) {
        const QRectF& r = box->rect;
        if (box->penWidth <= 0 && !box->fill.isValid())
            return;
        if (box->fill.isValid()) {
            out.push_back(rectExtent(r));
            return;
        }
        out.push_back({r.left(), r.left(), r.top(), r.bottom()});
        out.push_back({r.right(), r.right(), r.top(), r.bottom()});
        out.push_back({r.left(), r.right(), r.top(), r.top()});
        out.push_back({r.left(), r.right(), r.bottom(), r.bottom()});
    } else if (const auto* image = std::get_if<ImageRun>(&item)) {
        out.push_back(rectExtent(image->rect));
    } else if (const auto* check = std::get_if<CheckBoxRun>(&item)) {
        out.push_back(rectExtent(check->rect));
    }
}

double shrunkSize(const QString& text, Font font, double room) {
    const double width = textWidth(text, font);
    double size = std::floor(font.size * room / width / sizeStep) * sizeStep;
    font.size = std::max(smallestSize, size);
    while (font.size > smallestSize && textWidth(text, font) > room)
        font.size = std::max(smallestSize, font.size - sizeStep);
    return font.size;
}

void fit(std::vector<DisplayItem>& items, std::size_t index, double width) {
    auto& run = std::get<TextRun>(items[index]);
    const double need = textWidth(run.text, run.font);
    const double space = spaceWidth(run.font);
    QRectF& box = run.rect;
    // A text a space inside its box on both sides keeps clear of anything outside it.
    if (need + 2 * space <= box.width())
        return;

    // The free room on each side of the box, on the run's line. Two texts keep a space of the
    // larger font between them, so that two values never read as one.
    const double top = box.top();
    const double bottom = top + lineHeight(run.font);
    Side left(box.left(), -1, 0);
    Side right(box.right(), 1, width);
    std::vector<Extent> extents;
    for (std::size_t other = 0; other < items.size(); ++other) {
        if (other == index)
            continue;
        extents.clear();
        addExtents(items[other], extents);
        for (const Extent& e : extents) {
            if (e.bottom <= top + epsilon || e.top >= bottom - epsilon)
                continue;
            const bool onLeft = e.right <= box.left() + epsilon;
            if (!onLeft && e.left < box.right() - epsilon)
                continue;
            Side& side = onLeft ? left : right;
            const double facing = onLeft ? e.right : e.left;
            if (e.space > 0)
                side.addText(facing, std::max(space, e.space));
            else
                side.addDrawing(facing);
        }
    }
    const double leftRoom = left.room();
    const double rightRoom = right.room();

    double room = box.width();
    switch (run.align) {
    case Align::Right:
        room += leftRoom;
        break;
    case Align::Left:
        room += rightRoom;
        break;
    case Align::Center:
        room += 2 * std::min(leftRoom, rightRoom);
        break;
    }
    room = std::max(0.0, room);
    if (need <= box.width() && need <= room)
        return;
    const double fitted = std::min(need, room);
    switch (run.align) {
    case Align::Right:
        box.setLeft(box.right() - fitted);
        break;
    case Align::Left:
        box.setWidth(fitted);
        break;
    case Align::Center: {
        const double centre = box.center().x();
        box.setLeft(centre - fitted / 2);
        box.setWidth(fitted);
        break;
    }
    }
    if (need <= room)
        return;
    const double baseline = top + ascent(run.font);
    run.font.size = shrunkSize(run.text, run.font, room);
    box.moveTop(baseline - ascent(run.font));
}

} // namespace

bool isValueText(const QString& text) {
    bool digit = false;
    for (const QChar c : text) {
        if (c.isDigit())
            digit = true;
        else if (!QStringLiteral(" .,-+()/:%").contains(c))
            return false;
    }
    return digit;
}

void fitWholeRuns(std::vector<DisplayItem>& items, double width) {
    for (std::size_t index = 0; index < items.size(); ++index)
        if (const auto* run = std::get_if<TextRun>(&items[index]); run && run->whole)
            fit(items, index, width);
}

} // namespace reports
