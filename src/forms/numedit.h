#pragma once
// TNumEdit: the single-line edit box for numbers used by the filter windows and the preview.

#include <QLineEdit>
#include <functional>

namespace forms {

enum TAlignment { taLeftJustify, taRightJustify, taCenter };

/// An edit box whose text is its only state: `Value` parses the text every time it is read.
/// While typing it refuses characters that cannot belong to a number, keeps at most
/// `Decimals` digits after the decimal separator and turns '-' into a sign toggle. Without
/// the focus it paints the value formatted (grouped when `ShowSeparator`). Leaving it checks
/// the optional range [`MinValue`, `MaxValue`].
///
/// The events are plain callbacks. Those fired by Qt events run under core::dispatch, so an
/// error in a handler goes to the application's exception handler and never crosses Qt.
/// The object name is the component name.
class TNumEdit : public QLineEdit {
    Q_OBJECT

public:
    using NotifyEvent = std::function<void(TNumEdit& sender)>;
    /// Key down: `key` is a Qt::Key; setting it to 0 stops the box's own handling of a
    /// non-character key (characters still reach OnKeyPress).
    using KeyEvent =
        std::function<void(TNumEdit& sender, int& key, Qt::KeyboardModifiers modifiers)>;
    /// Character typed: `key` is the character code (8 Backspace, 1/3/22/24 Ctrl+A/C/V/X);
    /// setting it to 0 swallows the key, another value replaces it.
    using KeyPressEvent = std::function<void(TNumEdit& sender, QChar& key)>;
    using MouseEvent = std::function<void(TNumEdit& sender, Qt::MouseButton button,
                                          Qt::KeyboardModifiers modifiers, QPoint position)>;

    explicit TNumEdit(QWidget* parent = nullptr);
    TNumEdit(const QString& name, QWidget* parent);

    /// The text read by the parse rule (see parseNumEditText).
    long double Value() const;
    /// Sets the text to the fixed form of `value` (the component name for 0 in design
    /// mode), selects it all when focused and repaints.
    void SetValue(long double value);

    int Decimals() const { return decimals_; }
    /// Stores the count and re-formats the current value with it. Raises core::Error for a
    /// count outside 0..255.
    void SetDecimals(int decimals);

    TAlignment Alignment() const { return alignment_; }
    /// Aligns the text both while editing and in the painted display.
    void SetAlignment(TAlignment alignment);

    bool ShowSeparator() const { return showSeparator_; }
    /// Whether the unfocused display groups thousands.
    void SetShowSeparator(bool show);

    long double MinValue() const { return minValue_; }
    void SetMinValue(long double value) { minValue_ = value; }
    long double MaxValue() const { return maxValue_; }
    void SetMaxValue(long double value) { maxValue_ = value; }

    /// Design mode: a zero value shows (and reads back from) the component name.
    bool Designing() const { return designing_; }
    void SetDesigning(bool designing);

    /// True when both bounds are 0 or MinValue <= Value <= MaxValue.
    bool InRange() const;

    /// The exit handling, run in the caller's frames. When the range check passes: repaints
    /// and fires OnExit (whose errors propagate). When it fails: calls OnOutOfRange (a beep
    /// when unassigned), selects all the text, keeps or puts back the focus, skips OnExit and
    /// raises the silent abort, so the action that wanted the focus elsewhere stops.
    void DoExit();

    /// Runs DoExit() and then takes the focus away from the box without running the exit
    /// handling a second time. For code that sets the window's active control to none.
    void ReleaseFocus();

    /// What the box shows while it does not have the focus.
    QString DisplayText() const;

    NotifyEvent OnOutOfRange;
    NotifyEvent OnChange;
    NotifyEvent OnClick;
    NotifyEvent OnDblClick;
    NotifyEvent OnEnter;
    NotifyEvent OnExit;
    KeyEvent OnKeyDown;
    KeyEvent OnKeyUp;
    KeyPressEvent OnKeyPress;
    MouseEvent OnMouseDown;
    MouseEvent OnMouseMove;
    MouseEvent OnMouseUp;

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void keyReleaseEvent(QKeyEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    void handleKeyPress(QKeyEvent* event);
    QChar filterKey(QChar key);
    void deliverKey(QChar key, QChar typed, QKeyEvent* event);
    void paintDisplay();
    void selectAllIfFocused();
    int selectionStartOrCursor() const;

    TAlignment alignment_ = taRightJustify;
    int decimals_ = 2;
    long double maxValue_ = 0;
    long double minValue_ = 0;
    bool showSeparator_ = true;
    bool designing_ = false;
    // True between a focus entry and the matching exit, so a focus-out that the box gets
    // without having entered (focus put back by a failed range check) runs no exit handling.
    bool entered_ = false;
    // Set while our own code moves the focus, so the focus events skip their handling.
    bool quietFocus_ = false;
    // Set when the focus came in by a mouse press, which then selects all the text.
    bool selectOnPress_ = false;
};

} // namespace forms
