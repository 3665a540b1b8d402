/*
 * Each dialog entry point tries three routes in order: an installed responder, then in unattended
 * mode a line on stderr with a ready answer, then the real modal Qt dialog. The information,
 * warning and error shorthands go through message() and so take the same routes, while progress()
 * has only the responder route and beep() uses none of them. The responders, the unattended state
 * and the beep count are process-wide statics without locks, so calls belong on the GUI thread, as
 * the Qt dialogs require anyway.
 */
#include "ui.h"

#include "platform/core/dispatch.h"
#include "unattended.h"

#include <QApplication>
#include <QFileDialog>
#include <QMessageBox>
#include <QPageSetupDialog>
#include <QPrintDialog>
#include <QPrinter>
#include <QPushButton>
#include <cstdio>

namespace ui {

namespace {

// Built on first use, so that error() also works when the reporter installed during static
// initialisation calls it early.
Responders& current() {
    static Responders responders;
    return responders;
}

int& beeps() {
    static int count = 0;
    return count;
}

struct Unattended {
    bool on = false;
    int printed = 0;
};

Unattended& unattended() {
    static Unattended state;
    return state;
}

QString defaultTitle(Icon icon) {
    switch (icon) {
    case Icon::Warning:
        return QStringLiteral("Aviso");
    case Icon::Error:
        return QStringLiteral("Erro");
    case Icon::Information:
        return QStringLiteral("Informação");
    case Icon::Question:
        return QStringLiteral("Confirmação");
    // Without an icon there is no fitting word, so the application's display name becomes the
    // title.
    case Icon::None:
        break;
    }
    return QApplication::applicationDisplayName();
}

struct ButtonMap {
    Button ours;
    QMessageBox::StandardButton qt;
};

// The order counts: defaultAnswer() falls back to the first entry that the request offers, so
// Cancel and No without a default give Cancel. All stands for Qt's "Yes to All".
constexpr ButtonMap buttonMap[] = {
    {Ok, QMessageBox::Ok},         {Cancel, QMessageBox::Cancel}, {Yes, QMessageBox::Yes},
    {No, QMessageBox::No},         {Abort, QMessageBox::Abort},   {Retry, QMessageBox::Retry},
    {Ignore, QMessageBox::Ignore}, {All, QMessageBox::YesToAll},
};

const char* buttonName(Button button) {
    switch (button) {
    case Ok:
        return "OK";
    case Cancel:
        return "Cancel";
    case Yes:
        return "Yes";
    case No:
        return "No";
    case Abort:
        return "Abort";
    case Retry:
        return "Retry";
    case Ignore:
        return "Ignore";
    case All:
        return "All";
    case NoButton:
        break;
    }
    return "none";
}

// The button that Enter would press: the explicit default, else OK, Yes or Retry, as the
// platform's message box picks it, else the first button.
Button defaultAnswer(const MessageRequest& request) {
    // No buttons at all counts as OK, the same fallback that the real box uses.
    const unsigned buttons = request.buttons ? request.buttons : unsigned(Ok);
    // A default that is not among the offered buttons is ignored: Yes and No with a default of
    // Cancel go on to the next step and answer Yes.
    if (request.defaultButton != NoButton && (buttons & request.defaultButton))
        return request.defaultButton;
    for (const Button preferred : {Ok, Yes, Retry}) {
        if (buttons & preferred)
            return preferred;
    }
    for (const auto& m : buttonMap) {
        if (buttons & m.ours)
            return m.ours;
    }
    return Ok;
}

void printUnattended(const QString& title, QString text, const char* answer) {
    ++unattended().printed;
    text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    const QString program = QCoreApplication::applicationName();
    // The temporaries behind qPrintable live until the end of this statement, so the pointers hold
    // for the whole call.
    std::fprintf(stderr, "%s%s: %s [%s]\n",
                 program.isEmpty() ? "" : qPrintable(program + QStringLiteral(": ")),
                 qPrintable(title), qPrintable(text), answer);
    std::fflush(stderr);
}

Button showMessageBox(const MessageRequest& request) {
    QMessageBox box(QApplication::activeWindow());
    switch (request.icon) {
    case Icon::Information:
        box.setIcon(QMessageBox::Information);
        break;
    case Icon::Warning:
        box.setIcon(QMessageBox::Warning);
        break;
    case Icon::Error:
        box.setIcon(QMessageBox::Critical);
        break;
    case Icon::Question:
        box.setIcon(QMessageBox::Question);
        break;
    case Icon::None:
        break;
    }
    box.setWindowTitle(request.title.isEmpty() ? defaultTitle(request.icon) : request.title);
    box.setText(request.text);
    QMessageBox::StandardButtons buttons;
    for (const auto& m : buttonMap) {
        if (request.buttons & m.ours)
            buttons |= m.qt;
    }
    box.setStandardButtons(buttons ? buttons : QMessageBox::StandardButtons(QMessageBox::Ok));
    // box.button() is null for buttons the box lacks, so captions and the default reach only those
    // shown, including the OK added when the request named none. The cast holds because
    // QMessageBox makes its standard buttons as QPushButton.
    for (const auto& m : buttonMap) {
        if (QAbstractButton* b = box.button(m.qt)) {
            const auto caption = request.captions.constFind(m.ours);
            if (caption != request.captions.cend())
                b->setText(*caption);
            if (m.ours == request.defaultButton)
                box.setDefaultButton(static_cast<QPushButton*>(b));
        }
    }
    // For standard buttons exec() returns the button's enum value, which the map turns back into
    // ours; a result outside the map counts as Cancel.
    const int result = box.exec();
    for (const auto& m : buttonMap) {
        if (result == m.qt)
            return m.ours;
    }
    return Cancel;
}

// The dispatch's plain error report is this library's error box from the moment it loads.
[[maybe_unused]] const bool plainErrorBoxInstalled = [] {
    // No title is passed, so the box is headed "Erro".
    core::setPlainErrorReporter([](const QString& text) { error(text); });
    return true;
}();

} // namespace

Button message(const MessageRequest& request) {
    if (current().message)
        return current().message(request);
    if (unattended().on) {
        const Button answer = defaultAnswer(request);
        printUnattended(request.title.isEmpty() ? defaultTitle(request.icon) : request.title,
                        request.text, buttonName(answer));
        return answer;
    }
    return showMessageBox(request);
}

void information(const QString& text, const QString& title) {
    // OK is both the one button and the default, so an unattended run answers OK.
    message({Icon::Information, title, text, Ok, Ok, {}});
}

void warning(const QString& text, const QString& title) {
    message({Icon::Warning, title, text, Ok, Ok, {}});
}

void error(const QString& text, const QString& title) {
    message({Icon::Error, title, text, Ok, Ok, {}});
}

void progress(const QString& text) {
    if (current().progress)
        current().progress(text);
}

QString saveFileName(const SaveFileRequest& request) {
    if (current().saveFileName)
        return current().saveFileName(request);
    if (unattended().on) {
        // The proposed file name is printed as the message text, and the empty result reads as a
        // cancelled dialog.
        printUnattended(request.title, request.fileName, "Cancel");
        return {};
    }
    QFileDialog dialog(QApplication::activeWindow(), request.title, request.fileName,
                       request.filter);
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    dialog.setDefaultSuffix(request.defaultExtension);
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return {};
    return dialog.selectedFiles().constFirst();
}

bool printDialog(QPrinter& printer) {
    if (current().printDialog)
        return current().printDialog(printer);
    if (unattended().on) {
        printUnattended(QStringLiteral("Imprimir"), printer.docName(), "Cancel");
        return false;
    }
    QPrintDialog dialog(&printer, QApplication::activeWindow());
    return dialog.exec() == QDialog::Accepted;
}

bool printSetupDialog(QPrinter& printer) {
    if (current().printSetupDialog)
        return current().printSetupDialog(printer);
    if (unattended().on) {
        printUnattended(QStringLiteral("Configurar impressão"), printer.docName(), "Cancel");
        return false;
    }
    QPageSetupDialog dialog(&printer, QApplication::activeWindow());
    return dialog.exec() == QDialog::Accepted;
}

void beep() {
    ++beeps();
    QApplication::beep();
}

int beepCount() {
    return beeps();
}

void setUnattended(bool on) {
    // Only the switch changes; the count of printed messages runs on.
    unattended().on = on;
}

bool isUnattended() {
    return unattended().on;
}

int unattendedMessageCount() {
    return unattended().printed;
}

// The current set is moved aside only by copy, before the body replaces it as a whole: a nested
// scope that sets just `message` also hides the outer scope's `progress`. Nested scopes must end
// in reverse order, or an older set would be put back over a newer one.
ScopedResponders::ScopedResponders(Responders responders) : saved_(current()) {
    current() = std::move(responders);
}

ScopedResponders::~ScopedResponders() {
    current() = std::move(saved_);
}

} // namespace ui
