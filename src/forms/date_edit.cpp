/*
 * Keeps a date as masked text and offers a calendar to fill it in. The text is the sole record of
 * the date: Date parses it on a call, while SetDate and CloseUp write it. DropDown builds the
 * pop-up at its first call and reuses it later, so the pop-up pointers are null until then. It
 * copies the typed date into the calendar, and a pick there goes through CloseUp back into the
 * text.
 */
#include "date_edit.h"

#include "platform/core/errors.h"
#include "platform/lang/localizer.h"
#include "platform/lang/qt_translations.h"

#include <QCalendarWidget>
#include <QFrame>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QPushButton>
#include <QStyle>
#include <QToolButton>
#include <QVBoxLayout>

namespace forms {

namespace {

// Digits required in each place, blank as the placeholder.
constexpr char kMask[] = "99/99/9999; ";

// A translation file's text for the key, else the built-in one of the interface language.
QString localized(const char* key, const QString& builtIn) {
    return lang::Localizer::instance().text(QString::fromLatin1(key), builtIn);
}

struct ButtonTexts {
    QString today;
    QString clear;
};

// A language without its own case gets the English captions.
ButtonTexts builtInTexts(const QLocale& locale) {
    switch (locale.language()) {
    case QLocale::Portuguese:
        return {QStringLiteral("Hoje"), QStringLiteral("Limpar")};
    case QLocale::Spanish:
        return {QStringLiteral("Hoy"), QStringLiteral("Borrar")};
    default:
        return {QStringLiteral("Today"), QStringLiteral("Clear")};
    }
}

} // namespace

TDateEdit::TDateEdit(const QString& name, QWidget* parent)
    : QLineEdit(parent), button_(new QToolButton(this)) {
    setObjectName(name);
    setInputMask(QString::fromLatin1(kMask));
    button_->setObjectName(name + QStringLiteral("_Button"));
    button_->setArrowType(Qt::DownArrow);
    button_->setAutoRaise(true);
    button_->setFocusPolicy(Qt::NoFocus);
    button_->setCursor(Qt::ArrowCursor);
    connect(button_, &QToolButton::clicked, this, &TDateEdit::DropDown);
    PlaceButton();
}

TDateEdit::~TDateEdit() = default;

void TDateEdit::SetText(const QString& text) {
    setText(text);
}

bool TDateEdit::IsBlank() const {
    // Text() keeps the mask's blanks in place; QLineEdit's text() would drop them and leave just
    // the slashes.
    return Text() == QLatin1String(kBlankText);
}

std::optional<core::DateTime> TDateEdit::Date() const {
    if (IsBlank())
        return std::nullopt;
    return core::DateTime::fromShortText(Text());
}

void TDateEdit::SetDate(core::DateTime value) {
    setText(value.date().toString(QStringLiteral("dd/MM/yyyy")));
}

void TDateEdit::Clear() {
    // The mask stays in force, so the box then shows the slashes and blanks that IsBlank compares
    // with.
    setText(QString());
}

void TDateEdit::DropDown() {
    // Has to come first: the lines below use the calendar and buttons it creates.
    BuildPopup();
    QDate shown = QDate::currentDate();
    try {
        if (const auto typed = Date())
            shown = typed->date();
    } catch (const core::ConversionError&) {
        // A partly typed date opens the calendar on today.
    }
    calendar_->setSelectedDate(shown);
    // Month and day names in the interface language, not the system's.
    const QLocale locale = lang::interfaceLocale();
    calendar_->setLocale(locale);
    // Captions are set at each opening, so a language change shows the next time, and before
    // adjustSize, which fits the pop-up to them.
    const ButtonTexts texts = builtInTexts(locale);
    today_->setText(localized("DateEditToday", texts.today));
    clear_->setText(localized("DateEditClear", texts.clear));
    popup_->adjustSize();
    popup_->move(mapToGlobal(QPoint(0, height())));
    popup_->show();
    calendar_->setFocus(Qt::PopupFocusReason);
}

bool TDateEdit::DroppedDown() const {
    return popup_ && popup_->isVisible();
}

void TDateEdit::BuildPopup() {
    if (popup_)
        return;
    // The box owns it. Qt::Popup makes it a window of its own that closes on a press outside;
    // CloseUp does not run then, so the text stays as it was.
    popup_ = new QFrame(this, Qt::Popup);
    popup_->setObjectName(objectName() + QStringLiteral("_Popup"));
    popup_->setFrameStyle(QFrame::Box | QFrame::Plain);
    calendar_ = new QCalendarWidget(popup_);
    calendar_->setObjectName(objectName() + QStringLiteral("_Calendar"));
    calendar_->setVerticalHeaderFormat(QCalendarWidget::NoVerticalHeader);
    today_ = new QPushButton(popup_);
    today_->setObjectName(objectName() + QStringLiteral("_Today"));
    clear_ = new QPushButton(popup_);
    clear_->setObjectName(objectName() + QStringLiteral("_Clear"));

    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(today_);
    buttons->addWidget(clear_);
    buttons->addStretch();
    auto* layout = new QVBoxLayout(popup_);
    layout->setContentsMargins(2, 2, 2, 2);
    layout->addWidget(calendar_);
    layout->addLayout(buttons);

    connect(calendar_, &QCalendarWidget::clicked, this, [this](QDate date) { CloseUp(date); });
    // Enter on a day arrives here, a mouse pick through clicked.
    connect(calendar_, &QCalendarWidget::activated, this, [this](QDate date) { CloseUp(date); });
    connect(today_, &QPushButton::clicked, this, [this] { CloseUp(QDate::currentDate()); });
    connect(clear_, &QPushButton::clicked, this, [this] { CloseUp(QDate()); });
}

void TDateEdit::CloseUp(QDate chosen) {
    popup_->hide();
    // Two-digit padding fills every place of the mask: day 5 of month 3 gives 05/03.
    if (chosen.isValid())
        setText(chosen.toString(QStringLiteral("dd/MM/yyyy")));
    else
        Clear();
    setFocus(Qt::PopupFocusReason);
}

void TDateEdit::keyPressEvent(QKeyEvent* event) {
    const bool altDown =
        event->key() == Qt::Key_Down && (event->modifiers() & Qt::AltModifier) != 0;
    if (event->key() == Qt::Key_F4 || altDown) {
        DropDown();
        return;
    }
    QLineEdit::keyPressEvent(event);
}

void TDateEdit::resizeEvent(QResizeEvent* event) {
    QLineEdit::resizeEvent(event);
    PlaceButton();
}

void TDateEdit::PlaceButton() {
    // A square one pixel in from the top, right and bottom edges: in a box 120 by 24 the side is
    // 22 and the left edge 97. The lower limit of 1 keeps the size positive in a very low box. The
    // text margin keeps digits from running under the button.
    const int side = std::max(height() - 2, 1);
    button_->setGeometry(width() - side - 1, 1, side, side);
    setTextMargins(0, 0, side, 0);
}

} // namespace forms
