/*
 * Compares, for the visible widgets of a window, the width of the text they draw with the room
 * their style leaves for it, and collects a line for each text that is too wide. cutTexts makes
 * one Walk per call and hands it the widgets one by one; Walk::widget picks the measuring method
 * by class, that method works out a needed and an available width in pixels, and check compares
 * the two and appends to cut. Nothing is laid out here, so the window must already have its final
 * size, font and style.
 */
#include "cut_text.h"

#include "forms/numedit.h"

#include <QAbstractButton>
#include <QCheckBox>
#include <QComboBox>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QStyle>
#include <QStyleOptionButton>
#include <QStyleOptionComboBox>
#include <QStyleOptionFrame>
#include <QStyleOptionHeader>
#include <QTableView>
#include <QToolButton>

namespace reporttest {

namespace {

// The text as drawn: "&&" is an ampersand, a single '&' marks the mnemonic and is not drawn.
QString withoutMnemonic(const QString& text) {
    QString shown;
    for (int i = 0; i < text.size(); ++i) {
        // Skipping the '&' and then copying the next character unconditionally handles both cases:
        // "A&&B" gives "A&B" and "&Open" gives "Open". An '&' at the very end has nothing to mark
        // and is kept.
        if (text[i] == u'&' && i + 1 < text.size())
            ++i;
        shown += text[i];
    }
    return shown;
}

// Lines are drawn one below the other, so the longest one decides: lines of 40 and 65 px need 65.
// An empty text needs 0.
int widest(const QFontMetrics& metrics, const QString& text) {
    int width = 0;
    for (const QString& line : text.split(u'\n'))
        width = std::max(width, metrics.horizontalAdvance(line));
    return width;
}

class Walk {
public:
    explicit Walk(const QList<const QTableView*>& fitted) : fitted_(fitted) {}

    // An exact fit is not cut: 80 px needed in 80 is fine, 81 is reported. Both widths must be in
    // pixels and already reduced by whatever else shares the room.
    void check(const QWidget* widget, const QString& text, int needed, int available) {
        if (needed > available)
            cut << QStringLiteral("%1 (%2): %3 (needs %4 px, has %5 px)")
                       .arg(widget->objectName(), QLatin1String(widget->metaObject()->className()),
                            text)
                       .arg(needed)
                       .arg(available);
    }

    // A wrapping label breaks its text to fit the width, so a one-line measurement would report it
    // wrongly; a label with a pixmap draws no text.
    void label(const QLabel* label) {
        if (label->text().isEmpty() || label->wordWrap() || !label->pixmap().isNull())
            return;
        const QFontMetrics metrics = label->fontMetrics();
        // A negative indent tells QLabel to choose one itself: half the width of an 'x' when it
        // has a frame, otherwise none. The same choice is repeated here.
        int indent = label->indent();
        if (indent < 0)
            indent = label->frameWidth() > 0 ? metrics.horizontalAdvance(u'x') / 2 : 0;
        // QLabel treats '&' as a mnemonic only when it has a buddy; without one the character is
        // drawn and takes width.
        const QString text = label->buddy() ? withoutMnemonic(label->text()) : label->text();
        // The margin counts on both sides, the indent on one: a contents width of 100 with margin
        // 2 and indent 4 leaves 92.
        check(label, text, widest(metrics, text),
              label->contentsRect().width() - 2 * label->margin() - indent);
    }

    void checkable(const QAbstractButton* button, QStyle::SubElement contents) {
        if (button->text().isEmpty())
            return;
        QStyleOptionButton option;
        option.initFrom(button);
        option.text = button->text();
        option.icon = button->icon();
        option.iconSize = button->iconSize();
        const QRect room = button->style()->subElementRect(contents, &option, button);
        int needed = widest(button->fontMetrics(), withoutMnemonic(button->text()));
        // The icon shares the contents room with the text, so it is added to the need together
        // with a 4 px gap: a 60 px text beside a 16 px icon needs 80.
        if (!button->icon().isNull())
            needed += button->iconSize().width() + 4;
        check(button, button->text(), needed, room.width());
    }

    void pushButton(const QPushButton* button) {
        if (button->text().isEmpty())
            return;
        QStyleOptionButton option;
        option.initFrom(button);
        option.text = button->text();
        const QRect room =
            button->style()->subElementRect(QStyle::SE_PushButtonContents, &option, button);
        int needed = widest(button->fontMetrics(), withoutMnemonic(button->text()));
        if (!button->icon().isNull())
            needed += button->iconSize().width() + 4;
        check(button, button->text(), needed, room.width());
    }

    void toolButton(const QToolButton* button) {
        // An icon-only button that has no icon falls back to drawing its text, so it is still
        // measured.
        const bool iconOnly =
            button->toolButtonStyle() == Qt::ToolButtonIconOnly && !button->icon().isNull();
        if (button->text().isEmpty() || iconOnly)
            return;
        // The style draws the label inside the frame.
        const int frame =
            button->style()->pixelMetric(QStyle::PM_DefaultFrameWidth, nullptr, button);
        int room = button->width() - 2 * frame;
        // Only an icon beside the text takes width from it; with the text under the icon the whole
        // inner width remains.
        if (button->toolButtonStyle() == Qt::ToolButtonTextBesideIcon && !button->icon().isNull())
            room -= button->iconSize().width() + 4;
        check(button, button->text(),
              widest(button->fontMetrics(), withoutMnemonic(button->text())), room);
    }

    void comboBox(const QComboBox* combo) {
        QStyleOptionComboBox option;
        option.initFrom(combo);
        option.editable = combo->isEditable();
        option.frame = combo->hasFrame();
        option.subControls = QStyle::SC_All;
        // The label is drawn one pixel in from each side of the edit field.
        const int room =
            combo->style()
                ->subControlRect(QStyle::CC_ComboBox, &option, QStyle::SC_ComboBoxEditField, combo)
                .width() -
            2;
        // Any item can become the current one, so all of them must fit the edit field, not just
        // the one shown now.
        for (int i = 0; i < combo->count(); ++i)
            check(combo, combo->itemText(i),
                  combo->fontMetrics().horizontalAdvance(combo->itemText(i)), room);
    }

    void numEdit(const forms::TNumEdit* edit) {
        QStyleOptionFrame option;
        // The style derives the contents rectangle from the option's line width, so a box without
        // a frame has to pass 0 to get its full room.
        option.initFrom(edit);
        option.lineWidth =
            edit->hasFrame()
                ? edit->style()->pixelMetric(QStyle::PM_DefaultFrameWidth, &option, edit)
                : 0;
        const QRect room = edit->style()
                               ->subElementRect(QStyle::SE_LineEditContents, &option, edit)
                               .marginsRemoved(edit->textMargins());
        // The box keeps two pixels free on each side of its text.
        check(edit, edit->DisplayText(), edit->fontMetrics().horizontalAdvance(edit->DisplayText()),
              room.width() - 4);
    }

    void titles(const QHeaderView* header) {
        // isVisible, unlike isVisibleTo, also requires the window itself to be shown, so column
        // titles are measured only in a shown window.
        if (header->orientation() != Qt::Horizontal || !header->isVisible() || !header->model())
            return;
        const QAbstractItemModel* model = header->model();
        for (int section = 0; section < header->count(); ++section) {
            if (header->isSectionHidden(section))
                continue;
            const QString title = model->headerData(section, Qt::Horizontal).toString();
            QStyleOptionHeader option;
            option.initFrom(header);
            option.rect = QRect(0, 0, header->sectionSize(section), header->height());
            option.text = title;
            option.section = section;
            // The style takes the arrow's space out of the label's rectangle, so the indicator is
            // set only for the sorted column; the others keep their full width.
            if (header->isSortIndicatorShown() && header->sortIndicatorSection() == section)
                option.sortIndicator = header->sortIndicatorOrder() == Qt::AscendingOrder
                                           ? QStyleOptionHeader::SortDown
                                           : QStyleOptionHeader::SortUp;
            const QRect room =
                header->style()->subElementRect(QStyle::SE_HeaderLabel, &option, header);
            check(header, title, widest(header->fontMetrics(), title), room.width());
        }
    }

    void cells(const QTableView* grid) {
        const QAbstractItemModel* model = grid->model();
        // The delegate keeps a margin on each side of the text, and the grid line takes a pixel.
        const int margin =
            grid->style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, grid) + 1;
        const int line = grid->showGrid() ? 1 : 0;
        for (int column = 0; column < model->columnCount(); ++column) {
            if (grid->isColumnHidden(column))
                continue;
            // A column of 80 px with a grid line and a margin of 3 leaves 80 - 1 - 6 = 73 px.
            const int room = grid->columnWidth(column) - line - 2 * margin;
            for (int row = 0; row < model->rowCount(); ++row) {
                const QString text = model->index(row, column).data().toString();
                check(grid, text, widest(grid->fontMetrics(), text), room);
            }
        }
    }

    // Each widget reaches at most one method. A table that is not in fitted_ goes unmeasured
    // itself, but its header is a child widget of its own and still arrives at titles.
    void widget(const QWidget* w) {
        if (auto* l = qobject_cast<const QLabel*>(w))
            label(l);
        else if (auto* c = qobject_cast<const QCheckBox*>(w))
            checkable(c, QStyle::SE_CheckBoxContents);
        else if (auto* r = qobject_cast<const QRadioButton*>(w))
            checkable(r, QStyle::SE_RadioButtonContents);
        else if (auto* p = qobject_cast<const QPushButton*>(w))
            pushButton(p);
        else if (auto* t = qobject_cast<const QToolButton*>(w))
            toolButton(t);
        else if (auto* combo = qobject_cast<const QComboBox*>(w))
            comboBox(combo);
        else if (auto* edit = qobject_cast<const forms::TNumEdit*>(w))
            numEdit(edit);
        else if (auto* header = qobject_cast<const QHeaderView*>(w))
            titles(header);
        else if (auto* grid = qobject_cast<const QTableView*>(w); grid && fitted_.contains(grid))
            cells(grid);
    }

    QStringList cut;

private:
    // Used only to recognise tables by address; the tables are not owned.
    QList<const QTableView*> fitted_;
};

} // namespace

QStringList cutTexts(QWidget* window, const QList<const QTableView*>& fittedGrids) {
    Walk walk(fittedGrids);
    for (const QWidget* w : window->findChildren<QWidget*>()) {
        // isVisibleTo also accepts widgets of a window not yet shown, as long as nothing between
        // them and the window is hidden. The second test leaves out children that are windows
        // themselves, such as dialogs.
        if (w->isVisibleTo(window) && w->window() == window)
            walk.widget(w);
    }
    return walk.cut;
}

} // namespace reporttest
