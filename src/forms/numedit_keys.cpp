// The key handling of TNumEdit: the character filter that keeps the text a number.

#include "numedit.h"
#include "platform/core/dispatch.h"
#include "platform/core/format_settings.h"
#include "platform/ui/ui.h"

#include <QKeyEvent>

namespace forms {

namespace {

// Character codes as the edit sees them.
constexpr char16_t kCtrlA = 1;
constexpr char16_t kCtrlC = 3;
constexpr char16_t kBackspace = 8;
constexpr char16_t kEnter = 13;
constexpr char16_t kCtrlV = 22;
constexpr char16_t kCtrlX = 24;
constexpr char16_t kEscape = 27;

bool isDigit(QChar c) {
    return c >= QLatin1Char('0') && c <= QLatin1Char('9');
}

// The characters a key press types: Ctrl+letter gives its control code (Ctrl+C is 3),
// Backspace 8, Enter 13, Escape 27; empty for keys that type nothing (arrows, Delete, F3).
QString typedChars(const QKeyEvent& event) {
    switch (event.key()) {
    case Qt::Key_Backspace:
        return QString(QChar(kBackspace));
    case Qt::Key_Return:
    case Qt::Key_Enter:
        return QString(QChar(kEnter));
    case Qt::Key_Escape:
        return QString(QChar(kEscape));
    default:
        break;
    }
    const Qt::KeyboardModifiers modifiers = event.modifiers();
    if ((modifiers & Qt::ControlModifier) && !(modifiers & Qt::AltModifier)) {
        if (event.key() >= Qt::Key_A && event.key() <= Qt::Key_Z)
            return QString(QChar(char16_t(event.key() - Qt::Key_A + 1)));
        return {};
    }
    const QString text = event.text();
    for (const QChar c : text)
        if (!c.isPrint())
            return {};
    return text;
}

} // namespace

void TNumEdit::keyPressEvent(QKeyEvent* event) {
    core::dispatch([&] { handleKeyPress(event); });
}

void TNumEdit::keyReleaseEvent(QKeyEvent* event) {
    QLineEdit::keyReleaseEvent(event);
    core::dispatch([&] {
        int key = event->key();
        if (OnKeyUp)
            OnKeyUp(*this, key, event->modifiers());
    });
}

void TNumEdit::handleKeyPress(QKeyEvent* event) {
    int key = event->key();
    if (OnKeyDown)
        OnKeyDown(*this, key, event->modifiers());
    const QString typed = typedChars(*event);
    if (typed.isEmpty()) {
        if (key != 0)
            QLineEdit::keyPressEvent(event);
        return;
    }
    QKeyEvent* single = typed.size() == 1 ? event : nullptr;
    for (const QChar c : typed) {
        QChar pending = c;
        if (OnKeyPress)
            OnKeyPress(*this, pending);
        if (pending == QChar(kEnter) || pending == QChar(kEscape)) {
            // Left to the window: default button, Enter as field advance, Escape to close.
            if (single && pending == c)
                QLineEdit::keyPressEvent(event);
            continue;
        }
        if (!pending.isNull() && !isReadOnly())
            pending = filterKey(pending);
        deliverKey(pending, c, single);
    }
}

QChar TNumEdit::filterKey(QChar key) {
    const QChar separator = core::formatSettings().decimalSeparator;
    const QString current = text();
    const int start = selectionStartOrCursor();
    const int selected = int(selectedText().size());
    const bool allSelected = selected == current.size();

    // 1. Only what can belong to a number, nothing in front of a minus sign.
    if (key == QLatin1Char('.') || key == QLatin1Char(','))
        key = separator;
    const char16_t code = key.unicode();
    bool accepted =
        code <= 63 && (code == kCtrlA || code == kCtrlC || code == kBackspace || code == kCtrlV ||
                       code == kCtrlX || key == QLatin1Char(',') || key == QLatin1Char('-') ||
                       key == QLatin1Char('.') || isDigit(key));
    if (accepted && key != QLatin1Char('-') && start == 0 && selected == 0 && Value() < 0)
        accepted = false;
    if (accepted && key == separator && decimals_ == 0)
        accepted = false;
    if (!accepted) {
        ui::beep();
        return {};
    }

    // 2. The minus key toggles the sign, keeping the caret before the same digit.
    if (key == QLatin1Char('-')) {
        if (allSelected)
            return key;
        const long double value = Value();
        QString changed = current;
        if (value > 0)
            changed.prepend(QLatin1Char('-'));
        else if (value < 0)
            changed.remove(0, 1);
        setText(changed);
        setCursorPosition(start + int(changed.size() - current.size()));
        return {};
    }

    // 3. One separator, followed by at most Decimals digits.
    const int separatorAt = int(current.indexOf(separator));
    if (key == separator) {
        if (separatorAt >= 0 && !allSelected) {
            setCursorPosition(separatorAt + 1);
            return {};
        }
        if (!allSelected && start + decimals_ < current.size()) {
            setText(current.left(start + decimals_));
            setCursorPosition(start);
        }
        return key;
    }

    // 4. A full fraction keeps its length: a digit typed inside it pushes out the last one;
    // at its end only Backspace goes through.
    if (separatorAt >= 0 && start > separatorAt && current.size() - separatorAt - 1 >= decimals_ &&
        selected == 0) {
        if (start < current.size()) {
            if (isDigit(key)) {
                setText(current.chopped(1));
                setCursorPosition(start);
            }
        } else if (code != kBackspace) {
            ui::beep();
            return {};
        }
    }
    return key;
}

void TNumEdit::deliverKey(QChar key, QChar typed, QKeyEvent* event) {
    if (key.isNull())
        return;
    if (event && key == typed) {
        QLineEdit::keyPressEvent(event);
        return;
    }
    if (isReadOnly() && key != QChar(kCtrlC))
        return;
    switch (key.unicode()) {
    case kCtrlC:
        copy();
        return;
    case kBackspace:
        backspace();
        return;
    case kCtrlV:
        paste();
        return;
    case kCtrlX:
        cut();
        return;
    default:
        if (key.isPrint())
            insert(QString(key));
    }
}

} // namespace forms
