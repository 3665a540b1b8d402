/*
 * Edits a number as text and paints it formatted while the box lacks the focus. Value parses the
 * text at each read, and SetValue writes it back with the set number of decimals. Focus events
 * drive the rest: entry normalizes and selects the text, exit runs DoExit, which checks the range
 * and may pull the focus back and abort. The flags entered_ and quietFocus_ tell a real entry or
 * exit from a focus move made by this code, so they must be set before the focus moves.
 */
#include "numedit.h"

#include "numedit_parse.h"
#include "platform/core/dispatch.h"
#include "platform/core/errors.h"
#include "platform/core/formatting.h"
#include "platform/ui/ui.h"

#include <QFocusEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QScopedValueRollback>
#include <QStyle>
#include <QStyleOptionFrame>
#include <QValidator>

namespace forms {

namespace {

// QLineEdit keeps this gap between its contents rectangle and the text on both sides.
constexpr int kEditMargin = 2;

// Right alignment is also the result for a value outside the enumeration.
Qt::Alignment qtAlignment(TAlignment alignment) {
    switch (alignment) {
    case taLeftJustify:
        return Qt::AlignLeft | Qt::AlignVCenter;
    case taCenter:
        return Qt::AlignHCenter | Qt::AlignVCenter;
    case taRightJustify:
        break;
    }
    return Qt::AlignRight | Qt::AlignVCenter;
}

// The box never scrolls its text sideways: an edit whose text would not fit is refused, as
// in an edit without automatic horizontal scrolling.
class FitValidator : public QValidator {
public:
    FitValidator(std::function<bool(const QString&)> fits, QObject* parent)
        : QValidator(parent), fits_(std::move(fits)) {}

    // Invalid makes QLineEdit take back the user's edit. Text set by setText is not held to this,
    // so a value from the program may be wider than the box.
    State validate(QString& input, int&) const override {
        return fits_(input) ? Acceptable : Invalid;
    }

private:
    std::function<bool(const QString&)> fits_;
};

} // namespace

TNumEdit::TNumEdit(QWidget* parent) : QLineEdit(parent) {
    QLineEdit::setAlignment(qtAlignment(alignment_));
    setInputMethodHints(Qt::ImhFormattedNumbersOnly);
    setValidator(new FitValidator(
        [this](const QString& text) {
            // Uses the same contents rectangle as paintDisplay. With 100 pixels of contents, text
            // up to 95 wide is accepted: 100 less two margins of 2, and one for the caret.
            QStyleOptionFrame option;
            initStyleOption(&option);
            const QRect contents = style()
                                       ->subElementRect(QStyle::SE_LineEditContents, &option, this)
                                       .marginsRemoved(textMargins());
            // One pixel stays free for the caret.
            return fontMetrics().horizontalAdvance(text) < contents.width() - 2 * kEditMargin;
        },
        this));
    // textChanged also follows setText, so OnChange fires for changes made by SetValue or on focus
    // entry, not just for typing.
    connect(this, &QLineEdit::textChanged, this, [this] {
        core::dispatch([this] {
            if (OnChange)
                OnChange(*this);
        });
    });
}

TNumEdit::TNumEdit(const QString& name, QWidget* parent) : TNumEdit(parent) {
    setObjectName(name);
}

long double TNumEdit::Value() const {
    return parseNumEditText(text(), objectName());
}

void TNumEdit::SetValue(long double value) {
    // Digits beyond decimals_ are lost here, since later reads parse this text and not the value
    // passed in.
    setText(designing_ && value == 0 ? objectName() : core::fixedText(value, decimals_));
    selectAllIfFocused();
    update();
}

void TNumEdit::SetDecimals(int decimals) {
    if (decimals < 0 || decimals > 255)
        throw core::Error(
            QStringLiteral("Decimals must be between 0 and 255, not %1").arg(decimals));
    decimals_ = decimals;
    // Re-reads the shortened text, so going from 4 decimals to 2 and back does not restore the
    // dropped digits.
    SetValue(Value());
}

void TNumEdit::SetAlignment(TAlignment alignment) {
    if (alignment == alignment_)
        return;
    alignment_ = alignment;
    QLineEdit::setAlignment(qtAlignment(alignment));
    selectAllIfFocused();
}

void TNumEdit::SetShowSeparator(bool show) {
    if (show == showSeparator_)
        return;
    showSeparator_ = show;
    update();
}

void TNumEdit::SetDesigning(bool designing) {
    designing_ = designing;
    update();
}

bool TNumEdit::InRange() const {
    // Two zero bounds mean no limit, and the text is not even parsed. One zero bound still counts:
    // with 0 and 100, a value of -1 fails.
    if (maxValue_ == 0 && minValue_ == 0)
        return true;
    const long double value = Value();
    return minValue_ <= value && value <= maxValue_;
}

void TNumEdit::DoExit() {
    if (InRange()) {
        update();
        if (OnExit)
            OnExit(*this);
        return;
    }
    if (OnOutOfRange)
        OnOutOfRange(*this);
    else
        ui::beep();
    // Called from focusOutEvent, the focus is already gone and has to be fetched back; called from
    // ReleaseFocus, it may still be here.
    if (!hasFocus()) {
        QScopedValueRollback quiet(quietFocus_, true);
        setFocus(Qt::OtherFocusReason);
    }
    // focusOutEvent cleared this before calling; left false, the next attempt to leave would skip
    // the range check.
    entered_ = true;
    selectAll();
    core::abortSilently();
}

void TNumEdit::ReleaseFocus() {
    // May throw on a failed range check, and then the lines below do not run and the box keeps the
    // focus.
    DoExit();
    // clearFocus delivers the focus-out event at once; without this flag and the cleared entered_,
    // that event would run DoExit again.
    QScopedValueRollback quiet(quietFocus_, true);
    entered_ = false;
    clearFocus();
    update();
}

QString TNumEdit::DisplayText() const {
    long double value = 0;
    try {
        value = Value();
    } catch (const core::ConversionError&) {
        // Digits beyond the range of the number type: show them as they are.
        return text();
    }
    if (designing_ && value == 0)
        return objectName();
    return showSeparator_ ? core::groupedText(value, decimals_) : core::fixedText(value, decimals_);
}

void TNumEdit::focusInEvent(QFocusEvent* event) {
    QLineEdit::focusInEvent(event);
    selectOnPress_ = event->reason() == Qt::MouseFocusReason;
    // Coming back to an active window is no new entry, nor is the focus put back by a
    // failed range check.
    if (quietFocus_ || event->reason() == Qt::PopupFocusReason ||
        (event->reason() == Qt::ActiveWindowFocusReason && entered_))
        return;
    core::dispatch([this] {
        // Set before the steps that can throw, so the exit handling still runs later if parsing or
        // OnEnter fails.
        entered_ = true;
        setText(core::fixedText(Value(), decimals_));
        if (OnEnter)
            OnEnter(*this);
        selectAll();
    });
}

void TNumEdit::focusOutEvent(QFocusEvent* event) {
    QLineEdit::focusOutEvent(event);
    selectOnPress_ = false;
    // Another window taking the activation (a dialog, another program) leaves the box
    // logically focused, as does a popup.
    if (quietFocus_ || event->reason() == Qt::PopupFocusReason ||
        event->reason() == Qt::ActiveWindowFocusReason)
        return;
    // Taken and cleared before DoExit, which sets entered_ again if the check fails. A box that
    // loses the focus by being hidden is not checked. An abort ends at this dispatch, by which
    // time DoExit has put the focus back.
    const bool wasEntered = entered_;
    entered_ = false;
    if (wasEntered && isVisible())
        core::dispatch([this] { DoExit(); });
}

void TNumEdit::mousePressEvent(QMouseEvent* event) {
    // Worked out before the base handler, but applied after it, since that handler places the
    // caret and would undo the selection. An error in OnMouseDown skips the selection.
    const bool selectAfter = event->button() == Qt::LeftButton && (selectOnPress_ || !hasFocus());
    selectOnPress_ = false;
    QLineEdit::mousePressEvent(event);
    core::dispatch([&] {
        if (OnMouseDown)
            OnMouseDown(*this, event->button(), event->modifiers(), event->position().toPoint());
        if (selectAfter)
            selectAll();
    });
}

void TNumEdit::mouseMoveEvent(QMouseEvent* event) {
    QLineEdit::mouseMoveEvent(event);
    core::dispatch([&] {
        if (OnMouseMove)
            OnMouseMove(*this, event->button(), event->modifiers(), event->position().toPoint());
    });
}

void TNumEdit::mouseReleaseEvent(QMouseEvent* event) {
    QLineEdit::mouseReleaseEvent(event);
    core::dispatch([&] {
        if (OnMouseUp)
            OnMouseUp(*this, event->button(), event->modifiers(), event->position().toPoint());
        // A press dragged out of the box and released there is no click.
        if (OnClick && event->button() == Qt::LeftButton &&
            rect().contains(event->position().toPoint()))
            OnClick(*this);
    });
}

void TNumEdit::mouseDoubleClickEvent(QMouseEvent* event) {
    QLineEdit::mouseDoubleClickEvent(event);
    core::dispatch([this] {
        if (OnDblClick)
            OnDblClick(*this);
    });
}

void TNumEdit::paintEvent(QPaintEvent* event) {
    if (hasFocus()) {
        QLineEdit::paintEvent(event);
        return;
    }
    // DisplayText can throw, and an exception must not pass through Qt's paint code.
    core::dispatch([this] { paintDisplay(); });
}

void TNumEdit::paintDisplay() {
    QPainter painter(this);
    QStyleOptionFrame panel;
    initStyleOption(&panel);
    // The panel brings the frame and the background in the box's colour.
    style()->drawPrimitive(QStyle::PE_PanelLineEdit, &panel, &painter, this);
    const QRect box = style()
                          ->subElementRect(QStyle::SE_LineEditContents, &panel, this)
                          .marginsRemoved(textMargins());
    const QString shown = DisplayText();
    const QFontMetrics metrics = fontMetrics();
    const int width = metrics.horizontalAdvance(shown);
    const int boxRight = box.x() + box.width();
    int x = box.x() + kEditMargin;
    // In a box 100 wide starting at 0, text 40 wide starts at 57 when right-aligned, 30 when
    // centred and 2 when left-aligned. The extra pixel on the right is the caret's.
    if (alignment_ == taRightJustify)
        x = boxRight - width - kEditMargin - 1;
    else if (alignment_ == taCenter)
        x = (box.x() + boxRight - width) / 2;
    // Vertically where the edit itself puts its line, so focusing does not move the text.
    const int top = box.y() + (box.height() - metrics.height() + 1) / 2;
    // Grouping can make the shown text wider than the typed text that FitValidator measured, so it
    // is cut at the box.
    painter.setClipRect(box);
    painter.setFont(font());
    painter.setPen(
        palette().color(isEnabled() ? QPalette::Active : QPalette::Disabled, QPalette::Text));
    painter.drawText(QPoint(x, top + metrics.ascent()), shown);
}

void TNumEdit::selectAllIfFocused() {
    if (hasFocus())
        selectAll();
}

// The caret may stand at either end of a selection; filterKey needs the left one, where the typed
// character will go.
int TNumEdit::selectionStartOrCursor() const {
    return hasSelectedText() ? selectionStart() : cursorPosition();
}

} // namespace forms
