/*
 * Shows the product's message boxes and its file and print dialogs, unless a responder is
 * installed to answer instead. Each entry point first looks in the current Responders for its own
 * function and opens the Qt dialog only when that is empty. ScopedResponders swaps the whole set
 * for its lifetime, which lets code run without a user at the screen.
 */
#include "ui.h"

#include <QApplication>
#include <QFileDialog>
#include <QMessageBox>
#include <QPageSetupDialog>
#include <QPrintDialog>
#include <QPushButton>

namespace core::ui {

namespace {

Responders& current() {
    static Responders responders;
    return responders;
}

int& beeps() {
    static int count = 0;
    return count;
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
    case Icon::None:
        break;
    }
    return QApplication::applicationDisplayName();
}

struct ButtonMap {
    Button ours;
    QMessageBox::StandardButton qt;
};

// Used in both directions: from requested flags to Qt buttons, and from Qt's result back to ours.
// A button absent from this table would be neither shown nor reported.
constexpr ButtonMap buttonMap[] = {
    {Ok, QMessageBox::Ok},         {Cancel, QMessageBox::Cancel}, {Yes, QMessageBox::Yes},
    {No, QMessageBox::No},         {Abort, QMessageBox::Abort},   {Retry, QMessageBox::Retry},
    {Ignore, QMessageBox::Ignore}, {All, QMessageBox::YesToAll},
};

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
    // A request that names no known button still gets Ok, so the user can close the box.
    box.setStandardButtons(buttons ? buttons : QMessageBox::StandardButtons(QMessageBox::Ok));
    for (const auto& m : buttonMap) {
        // Buttons exist only after setStandardButtons, so captions and the default are set here.
        // Those not asked for come back as null and are skipped.
        if (QAbstractButton* b = box.button(m.qt)) {
            const auto caption = request.captions.constFind(m.ours);
            if (caption != request.captions.cend())
                b->setText(*caption);
            if (m.ours == request.defaultButton)
                box.setDefaultButton(static_cast<QPushButton*>(b));
        }
    }
    const int result = box.exec();
    for (const auto& m : buttonMap) {
        if (result == m.qt)
            return m.ours;
    }
    // A result that matches no table entry counts as Cancel.
    return Cancel;
}

} // namespace

Button message(const MessageRequest& request) {
    if (current().message)
        return current().message(request);
    return showMessageBox(request);
}

void information(const QString& text, const QString& title) {
    // The request takes the title before the text, the reverse of this function's parameters;
    // swapping them would still compile.
    message({Icon::Information, title, text, Ok, Ok, {}});
}

void warning(const QString& text, const QString& title) {
    message({Icon::Warning, title, text, Ok, Ok, {}});
}

void error(const QString& text, const QString& title) {
    message({Icon::Error, title, text, Ok, Ok, {}});
}

// An empty result means that the user cancelled. Qt adds the default extension only to a name
// typed without one.
QString saveFileName(const SaveFileRequest& request) {
    if (current().saveFileName)
        return current().saveFileName(request);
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
    QPrintDialog dialog(&printer, QApplication::activeWindow());
    return dialog.exec() == QDialog::Accepted;
}

bool printSetupDialog(QPrinter& printer) {
    if (current().printSetupDialog)
        return current().printSetupDialog(printer);
    QPageSetupDialog dialog(&printer, QApplication::activeWindow());
    return dialog.exec() == QDialog::Accepted;
}

void beep() {
    // Counted on every call and not reset here, so a caller interested in one action must compare
    // the count before and after it.
    ++beeps();
    QApplication::beep();
}

int beepCount() {
    return beeps();
}

// The set is replaced, not merged: a function left empty in the new one leads to the real dialog,
// even if the previous set had it. Nested objects must end in reverse order.
ScopedResponders::ScopedResponders(Responders responders) : saved_(current()) {
    current() = std::move(responders);
}

ScopedResponders::~ScopedResponders() {
    current() = std::move(saved_);
}

} // namespace core::ui
