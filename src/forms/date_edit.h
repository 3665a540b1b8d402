#pragma once
// TDateEdit: the date box of the filter windows.

#include "platform/core/datetime.h"

#include <QDate>
#include <QLineEdit>
#include <optional>

class QCalendarWidget;
class QFrame;
class QPushButton;
class QToolButton;

namespace forms {

/// A single-line box for a date without time in the short date form "dd/mm/yyyy". The
/// masked input keeps the two slashes and shows a blank for every digit not typed, so an
/// empty box reads "  /  /    " (kBlankText). The button at its right, F4 and Alt+Down open a
/// calendar pop-up whose "Today" and "Clear" buttons take the grid suite's translated texts
/// (lang::Localizer keys DateEditToday and DateEditClear), else built-in ones in the interface
/// language, whose month and day names the calendar shows (lang::interfaceLocale). Typed text is
/// not checked while typing or when leaving the box: readers decide what to do with a partly typed
/// date.
///
/// The object name is the component name; the calendar pop-up is "<name>_Popup" and its
/// calendar "<name>_Calendar".
class TDateEdit : public QLineEdit {
    Q_OBJECT
public:
    /// What the box shows with no digit typed.
    static constexpr char kBlankText[] = "  /  /    ";

    TDateEdit(const QString& name, QWidget* parent);
    ~TDateEdit() override;

    /// The text as shown, blanks included.
    QString Text() const { return displayText(); }
    /// Shows `text` through the mask (digits fill the places in order).
    void SetText(const QString& text);

    /// Nothing typed.
    bool IsBlank() const;
    /// The date typed; nullopt when blank. A partly typed or impossible date raises
    /// core::ConversionError.
    std::optional<core::DateTime> Date() const;
    /// Shows the date part of `value`.
    void SetDate(core::DateTime value);
    /// Empties the box.
    void Clear();

    /// Opens the calendar on the date typed (today when none is readable).
    void DropDown();
    /// Whether the calendar pop-up is open.
    bool DroppedDown() const;

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void BuildPopup();
    /// Closes the pop-up with a date; an invalid one empties the box.
    void CloseUp(QDate chosen);
    void PlaceButton();

    QToolButton* button_;
    QFrame* popup_ = nullptr;
    QCalendarWidget* calendar_ = nullptr;
    QPushButton* today_ = nullptr;
    QPushButton* clear_ = nullptr;
};

} // namespace forms
