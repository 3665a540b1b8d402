/*
 * Turns one band, as it stands at this moment, into a block of positioned display items. Visible
 * items are taken in the order they were added, and each appends its runs relative to the band's
 * top-left corner. Meanwhile the layout notes the lowest bottom that growing content asks for and
 * which lines depend on the final height. Only when all items are laid does the band take that
 * height, the noted lines follow it, and the whole values get fitted to the width. A layout object
 * serves a single run, because its block is moved out at the end.
 */
#include "band_layout.h"

#include "band.h"
#include "pipeline.h"
#include "platform/core/errors.h"
#include "platform/core/formatting.h"
#include "report.h"
#include "report_run.h"
#include "text_fit.h"
#include "text_metrics.h"

namespace reports {

namespace {

// A value as printed: numbers and dates through their display format, zero blank on request.
QString displayText(const core::Variant& value, const QString& format, bool blankWhenZero) {
    // A missing value becomes an empty string, for which no run is made at all.
    if (value.isMissing())
        return {};
    if (value.isNumeric()) {
        const long double number = value.toFloat();
        // Tested before the format is applied, so a pattern that would print zero as 0.00 cannot
        // bring a blanked zero back.
        if (blankWhenZero && number == 0)
            return {};
        return format.isEmpty() ? value.toString() : core::FormatFloat(format, number);
    }
    // Without a pattern a date falls through to its plain text, like any other value that is not
    // numeric.
    if (value.type() == core::VarType::Date && !format.isEmpty())
        return core::FormatDateTime(format, value.toDateTime());
    return value.toString();
}

// The item's own pipeline wins over the one of the report that owns the band. Having neither is an
// error that names the item, so callers can use the reference without a check.
DataPipeline& pipelineOf(DataPipeline* own, const LayoutContext& context, const Item& item) {
    DataPipeline* pipeline = own ? own : context.pipeline;
    if (!pipeline)
        throw core::Error(QStringLiteral("%1 has no data pipeline").arg(item.name()));
    return *pipeline;
}

// Widens a box to its text, keeping the edge its alignment names.
QRectF sizedToText(QRectF rect, const QString& text, const Font& font, Align align) {
    const double width = textWidth(text, font);
    // A box from 20 to 50 with a text 12 wide becomes 38 to 50 when right-aligned and 20 to 32
    // otherwise, centred text included.
    if (align == Align::Right)
        rect.setLeft(rect.right() - width);
    else
        rect.setWidth(width);
    return rect;
}

class BandLayout {
public:
    BandLayout(const Band& band, const LayoutContext& context) : band_(band), context_(context) {
        block_.height = band.height;
        // One slot per item is a first guess: a memo adds a run per printed line and a subreport
        // adds all the runs of its child.
        block_.items.reserve(band.items().size());
    }

    Block run() {
        for (const auto& item : band_.items())
            if (item->visible)
                layItem(*item);
        // Growth can only raise the height, and only in a dynamic band. A fixed band keeps its
        // height even when a memo or subreport runs past its bottom.
        if (band_.dynamic)
            block_.height = std::max(block_.height, grownBottom_);
        // Lines are remembered by index because the vector may reallocate while later items are
        // added. Nothing is removed or reordered in between, so each index still points at its
        // line.
        for (std::size_t index : stretchingLines_) {
            auto& line = std::get<LineRun>(block_.items[index]);
            // A line that already reaches below the band keeps its length.
            line.to.setY(std::max(line.to.y(), block_.height));
        }
        // Zero for a band that did not grow. If a band of 10 grew to 16, a shifting line at 9
        // moves to 15 and stays 1 above the bottom.
        const QPointF growth(0, block_.height - band_.height);
        for (std::size_t index : shiftingLines_)
            translate(block_.items[index], growth);
        // Comes last so that it sees every run of the band, those of subreports included, at its
        // final height.
        fitWholeRuns(block_.items, context_.width);
        return std::move(block_);
    }

private:
    // Values print whole: the fitting pass gives them room or a smaller size.
    void text(const Item& item, QRectF rect, const QString& value, Align align,
              bool whole = false) {
        // An empty value leaves no run behind, so looking up the item's texts on the page finds
        // nothing for it.
        if (!value.isEmpty())
            block_.items.push_back(
                TextRun{rect, value, item.font, align, item.name(), whole || isValueText(value)});
    }

    void layItem(Item& item) {
        switch (item.kind()) {
        case ItemKind::Label: {
            const auto& label = static_cast<const Label&>(item);
            // A value grows through the fitting pass, which stops it at the page's edge.
            const bool grows = label.autoSize && !isValueText(label.text);
            // Growing here as well would widen the box without regard to the page's edge, which is
            // why values keep the item's own box.
            text(item,
                 grows ? sizedToText(item.rect, label.text, item.font, label.alignment) : item.rect,
                 label.text, label.alignment);
            break;
        }
        case ItemKind::DBText: {
            const auto& data = static_cast<const DBText&>(item);
            const auto value = pipelineOf(data.pipeline, context_, item).value(data.field);
            text(item, item.rect, displayText(value, data.displayFormat, data.blankWhenZero),
                 data.alignment);
            break;
        }
        case ItemKind::DBCalc: {
            const auto& calc = static_cast<const DBCalc&>(item);
            // The sum is read as it stands when the band is laid out, and narrowed to double to
            // fit the variant.
            const QString value = displayText(core::Variant(static_cast<double>(calc.total)),
                                              calc.displayFormat, calc.blankWhenZero);
            // The total is marked whole explicitly, so it does not depend on whether its formatted
            // text is recognised as a value.
            text(item,
                 calc.autoSize ? sizedToText(item.rect, value, item.font, calc.alignment)
                               : item.rect,
                 value, calc.alignment, true);
            break;
        }
        case ItemKind::Memo:
            layMemo(static_cast<const Memo&>(item));
            break;
        case ItemKind::Image:
            layImage(static_cast<const Image&>(item));
            break;
        case ItemKind::SystemVariable:
            laySystemVariable(static_cast<const SystemVariable&>(item));
            break;
        case ItemKind::Shape: {
            const auto& shape = static_cast<const Shape&>(item);
            block_.items.push_back(BoxRun{item.rect, shape.penWidth, shape.penColor, shape.fill});
            break;
        }
        case ItemKind::Line: {
            const auto& line = static_cast<const Line&>(item);
            const QRectF r = item.rect;
            if (line.orientation == Line::Orientation::Horizontal) {
                // The current size is the index the line will get, so it must be noted before the
                // push.
                if (line.shiftWithParent)
                    shiftingLines_.push_back(block_.items.size());
                block_.items.push_back(
                    LineRun{r.topLeft(), r.topRight(), line.weight, item.font.color});
            } else {
                if (line.stretchWithParent)
                    stretchingLines_.push_back(block_.items.size());
                block_.items.push_back(
                    LineRun{r.topLeft(), r.bottomLeft(), line.weight, item.font.color});
            }
            break;
        }
        case ItemKind::Region: {
            // Only the border is drawn; a region without one leaves nothing in the block.
            const auto& region = static_cast<const Region&>(item);
            if (region.borderWidth > 0)
                block_.items.push_back(BoxRun{item.rect, region.borderWidth, Qt::black, {}});
            break;
        }
        case ItemKind::DBCheckBox: {
            const auto& box = static_cast<const DBCheckBox&>(item);
            const auto value = pipelineOf(nullptr, context_, item).value(box.field);
            QRectF glyph = item.rect;
            // Resizing keeps the top-left corner, so the square has to be centred afterwards. An
            // item 10 wide and 6 high with a glyph of 4 gets a square from 3 to 7 across and 1 to
            // 5 down.
            if (box.glyphSize > 0) {
                glyph.setSize({box.glyphSize, box.glyphSize});
                glyph.moveCenter(item.rect.center());
            }
            // Only the field's text is trimmed before the comparison, so a 1 padded with blanks
            // still ticks a box whose checkedValue is 1.
            block_.items.push_back(CheckBoxRun{
                glyph, value.toString().trimmed() == box.checkedValue, box.color, item.name()});
            break;
        }
        case ItemKind::SubReport: {
            auto& sub = static_cast<SubReport&>(item);
            // The child report runs here, in the middle of laying out the parent's band, with the
            // item's width as its own and the parent's page number and print time. Its block is
            // relative to its own corner and is shifted into the band below.
            Block child =
                fillInline(sub.child(), context_.pageNumber, context_.printTime, item.rect.width());
            const QPointF offset = item.rect.topLeft();
            reserveMore(block_.items, child.items.size());
            for (auto& run : child.items) {
                translate(run, offset);
                block_.items.push_back(std::move(run));
            }
            // The keep ranges move by the same distance as the items, so they still span the rows
            // they were made for.
            for (const auto& keep : child.keeps)
                block_.keeps.push_back({keep.top + offset.y(), keep.bottom + offset.y()});
            // A subreport asks for its own bottom, not for extra height: placed at 5 with a child
            // 20 high it needs 25, so a band of 30 does not grow.
            grownBottom_ = std::max(grownBottom_, offset.y() + child.height);
            break;
        }
        }
    }

    // Prints one run per wrapped line and derives the band's growth from where the last line ends.
    // In a band 10 high, a memo boxed from 2 to 6 whose lines end at 14 overshoots by 8 and asks
    // for a height of 18. With several memos the largest overshoot counts, not their sum.
    void layMemo(const Memo& memo) {
        const QString content =
            memo.field.isEmpty() ? memo.text
                                 : pipelineOf(nullptr, context_, memo).value(memo.field).toString();
        const QStringList lines = wrapText(content, memo.rect.width(), memo.font, memo.wordWrap);
        const double step = lineHeight(memo.font);
        // Empty content neither prints nor grows the band, whatever lines the wrapping returns for
        // it.
        const bool empty = content.isEmpty();
        double top = memo.rect.top();
        for (const QString& line : lines) {
            // Without stretch only lines that fit entirely are printed: a box 10 high with a step
            // of 4 shows two, as the third would end at 12. The small tolerance keeps a last line
            // that fits exactly from being lost to rounding.
            if (!empty && (memo.stretch || top + step <= memo.rect.bottom() + 1e-6))
                text(memo, QRectF(memo.rect.left(), top, memo.rect.width(), step), line,
                     memo.alignment);
            // Advances for blank lines too; they make no run but keep their space.
            top += step;
        }
        // A stretching memo grows the band by as much as it grows, keeping what lies below it.
        if (memo.stretch && !empty)
            grownBottom_ =
                std::max(grownBottom_, band_.height + std::max(0.0, top - memo.rect.bottom()));
    }

    void layImage(const Image& image) {
        if (image.picture.isNull())
            return;
        const QRectF box = image.rect;
        QSizeF size;
        if (image.stretch) {
            // The aspect ratio option matters only here: a square picture in a box of 40 by 20
            // then becomes 20 by 20.
            size = box.size();
            if (image.maintainAspectRatio)
                size = QSizeF(image.picture.size()).scaled(box.size(), Qt::KeepAspectRatio);
        } else {
            // A picture that states no resolution is taken as 96 dots per inch, converted to dots
            // per metre.
            const double dpmX =
                image.picture.dotsPerMeterX() > 0 ? image.picture.dotsPerMeterX() : 96 / 0.0254;
            const double dpmY =
                image.picture.dotsPerMeterY() > 0 ? image.picture.dotsPerMeterY() : 96 / 0.0254;
            // Pixels become millimetres: 96 pixels at 96 dots per inch give 25.4. The result may
            // exceed the item's box and is not reduced here.
            size = QSizeF(image.picture.width() * 1000.0 / dpmX,
                          image.picture.height() * 1000.0 / dpmY);
        }
        QRectF target(box.topLeft(), size);
        // Centring uses the item's box, so a larger picture sticks out equally on opposite sides.
        if (image.center)
            target.moveCenter(box.center());
        block_.items.push_back(ImageRun{target, image.picture});
    }

    void laySystemVariable(const SystemVariable& variable) {
        QString value;
        switch (variable.variable) {
        case SystemVariable::Variable::PageNumber:
            // This is the page number handed in for this layout; the text does not change if the
            // block is placed elsewhere later.
            value = QString::number(context_.pageNumber);
            break;
        case SystemVariable::Variable::PrintDate:
            value = variable.displayFormat.isEmpty()
                        ? context_.printTime.dateOnly().toString()
                        : core::FormatDateTime(variable.displayFormat, context_.printTime);
            break;
        case SystemVariable::Variable::PrintDateTime:
            value = variable.displayFormat.isEmpty()
                        ? context_.printTime.toString()
                        : core::FormatDateTime(variable.displayFormat, context_.printTime);
            break;
        }
        // The box always takes the width of the value, so the item's own width only decides where
        // the kept edge lies.
        text(variable, sizedToText(variable.rect, value, variable.font, variable.alignment), value,
             variable.alignment, true);
    }

    const Band& band_;
    // Both references are borrowed, so the band and the context must outlive the layout object.
    const LayoutContext& context_;
    Block block_;
    // Lowest bottom asked for by memos and subreports, measured from the band's top; it stays 0
    // when nothing asks.
    double grownBottom_ = 0;
    std::vector<std::size_t> stretchingLines_;
    std::vector<std::size_t> shiftingLines_;
};

} // namespace

Block layoutBand(const Band& band, const LayoutContext& context) {
    return BandLayout(band, context).run();
}

} // namespace reports
