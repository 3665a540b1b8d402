#pragma once
// The facade over modal message boxes, file and print dialogs and the beep. The default is the
// real Qt dialog; tests install responders that record what was shown and answer it.

#include <QMap>
#include <QString>
#include <QStringList>
#include <functional>

class QPrinter;
class QWidget;

namespace ui {

enum class Icon { None, Information, Warning, Error, Question };

enum Button : unsigned {
    NoButton = 0,
    Ok = 1 << 0,
    Cancel = 1 << 1,
    Yes = 1 << 2,
    No = 1 << 3,
    Abort = 1 << 4,
    Retry = 1 << 5,
    Ignore = 1 << 6,
    All = 1 << 7,
};

struct MessageRequest {
    Icon icon = Icon::None;
    QString title;
    QString text;
    unsigned buttons = Ok;
    Button defaultButton = NoButton;
    /// Captions replacing the standard ones (the print form's translated buttons).
    QMap<Button, QString> captions;
};

struct SaveFileRequest {
    QString title;
    QString fileName;
    QString filter;
    QString defaultExtension; // without the dot; appended when the name has none
};

/// Shows a modal message box; returns the button pressed (Cancel when closed otherwise).
Button message(const MessageRequest& request);
/// Shorthands: one OK button.
void information(const QString& text, const QString& title = {});
void warning(const QString& text, const QString& title = {});
void error(const QString& text, const QString& title = {});

/// A save dialog; empty text when cancelled.
QString saveFileName(const SaveFileRequest& request);
/// The print dialog for a printer; false when cancelled.
bool printDialog(QPrinter& printer);
/// The printer set-up dialog; false when cancelled.
bool printSetupDialog(QPrinter& printer);

/// What a long task is doing now ("Consultando notas…"); empty when it ended. A window shows
/// its own line; only a responder (a batch run's terminal) hears it.
void progress(const QString& text);

/// The product's beep (refused keys, range errors).
void beep();
/// How many beeps since start (tests count them).
int beepCount();

/// What tests put in place of the real dialogs. A missing member keeps the real dialog.
struct Responders {
    std::function<Button(const MessageRequest&)> message;
    std::function<QString(const SaveFileRequest&)> saveFileName;
    std::function<bool(QPrinter&)> printDialog;
    std::function<bool(QPrinter&)> printSetupDialog;
    std::function<void(const QString&)> progress;
};

/// Installs responders for the life of the object and restores the previous ones after.
class ScopedResponders {
public:
    explicit ScopedResponders(Responders responders);
    ~ScopedResponders();
    ScopedResponders(const ScopedResponders&) = delete;
    ScopedResponders& operator=(const ScopedResponders&) = delete;

private:
    Responders saved_;
};

} // namespace ui
