#include "batch.h"

#include "platform/core/dispatch.h"
#include "platform/core/errors.h"
#include "platform/core/file_access.h"
#include "platform/ui/printer_output.h"
#include "platform/ui/ui.h"
#include "plugin.h"
#include "removed_on_signal.h"

#include <QAbstractButton>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QDialog>
#include <QDir>
#include <QFileInfo>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTemporaryFile>
#include <QTimer>
#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <link.h>
#include <optional>
#include <sys/stat.h>
#include <unistd.h>

namespace host {

namespace {

QWidget* reportWindow() {
    for (QWidget* widget : QApplication::topLevelWidgets())
        if (widget->objectName() == QLatin1String("F_RConferenciaAnaliticaEntradas") &&
            widget->isVisible())
            return widget;
    throw core::Error(QStringLiteral("The plug-in opened no report window"));
}

template <class T> T* control(QWidget* window, const char* name) {
    T* found = window->findChild<T*>(QString::fromLatin1(name));
    if (!found)
        throw core::Error(
            QStringLiteral("The report window has no control %1").arg(QString::fromLatin1(name)));
    return found;
}

// The window's own checks run when a control loses the focus, as they do for a user who types
// into it and moves on: the window must be the active one for focus changes to reach it.
void activate(QWidget* window) {
    window->activateWindow();
    const QDeadlineTimer deadline(5000);
    while (QApplication::activeWindow() != window && !deadline.hasExpired())
        QApplication::processEvents(QEventLoop::AllEvents, 50);
    if (QApplication::activeWindow() != window)
        throw core::Error(QStringLiteral("The report window did not become active"));
}

// Types the code fields in tab order and leaves each, so that the window's exit checks
// (supplier, category and note exist and are permitted) run on what was given. Stops at the
// first check that refuses (its message is in `refusals`).
void typeCodes(QWidget* window, const BatchRequest& request, const QStringList& refusals) {
    const std::pair<const char*, qint64> codes[] = {
        {"NumEdit2", request.supplier}, {"NumEdit3", request.category}, {"NumEdit5", request.note}};
    activate(window);
    for (const auto& [name, value] : codes) {
        auto* edit = control<QLineEdit>(window, name);
        edit->setFocus(Qt::TabFocusReason);
        if (!refusals.isEmpty())
            return;
        edit->setText(QString::number(value));
    }
    if (QWidget* focused = window->focusWidget())
        focused->clearFocus();
}

void fill(QWidget* window, const BatchRequest& request, const QStringList& refusals) {
    if (request.company != 0) {
        auto* companies = control<QComboBox>(window, "DBLookupComboBox1");
        const int index = companies->findData(static_cast<double>(request.company));
        if (index < 0)
            throw core::Error(QStringLiteral("Company %1 is not in the report's company list")
                                  .arg(request.company));
        companies->setCurrentIndex(index);
    }
    control<QPlainTextEdit>(window, "MemoCfop")
        ->setPlainText(request.cfops.join(QLatin1Char('\n')));
    control<QLineEdit>(window, "cxDateEdit1")->setText(request.from);
    control<QLineEdit>(window, "cxDateEdit2")->setText(request.to);
    control<QCheckBox>(window, "CheckBox1")->setChecked(!request.created.isEmpty());
    if (!request.created.isEmpty())
        control<QLineEdit>(window, "cxEdtDataBase")->setText(request.created);
    control<QCheckBox>(window, "cbIncluirLivros")->setChecked(!request.allCategories);
    typeCodes(window, request, refusals);
}

// What the window is doing, as one line on stderr that the next replaces, only when a person
// watches it on a terminal: a log or a pipe gets nothing.
class TerminalProgress {
public:
    TerminalProgress() : on_(::isatty(STDERR_FILENO) == 1) {}
    ~TerminalProgress() { show({}); }
    TerminalProgress(const TerminalProgress&) = delete;
    TerminalProgress& operator=(const TerminalProgress&) = delete;

    void show(const QString& text) const {
        if (!on_)
            return;
        // Back to the line's start, the text, the rest of the line cleared.
        std::fprintf(stderr, "\r%s\033[K",
                     qPrintable(text.isEmpty() ? text : QStringLiteral("erp-host: ") + text));
        std::fflush(stderr);
    }

private:
    bool on_;
};

// The printer's PDF goes to a file of its own in the target's folder, so a failed run never
// leaves a partial file in place of a good one.
class StagedPdf {
public:
    explicit StagedPdf(const QString& target) : target_(QFileInfo(target).absoluteFilePath()) {
        file_.setFileTemplate(QFileInfo(target_).dir().filePath(
            QStringLiteral(".%1.XXXXXX").arg(QFileInfo(target_).fileName())));
        if (!file_.open())
            throw core::Error(QStringLiteral("Não foi possível gravar o arquivo \"%1\": %2")
                                  .arg(target, core::fileErrorText(errno)));
        file_.close();
        removedOnSignal_.emplace(file_.fileName());
        ui::setPrinterPdfFile(file_.fileName());
    }
    ~StagedPdf() { ui::setPrinterPdfFile({}); }
    StagedPdf(const StagedPdf&) = delete;
    StagedPdf& operator=(const StagedPdf&) = delete;

    void commit() {
        // The printer reports no write errors; a PDF cut short (a full disk) lacks its trailer.
        QFile written(file_.fileName());
        if (!written.open(QIODevice::ReadOnly) || written.size() == 0)
            throw core::Error(QStringLiteral("The report produced no PDF"));
        written.seek(std::max<qint64>(0, written.size() - 64));
        if (!written.readAll().contains("%%EOF"))
            throw core::Error(
                QStringLiteral("Cannot write \"%1\": the PDF is incomplete").arg(target_));
        // As any file a program writes: an existing target keeps its mode, a new one gets the
        // user's umask.
        // By name: the device replaced the staged file with a new one of its own.
        QFile::setPermissions(file_.fileName(), QFileInfo::exists(target_)
                                                    ? QFile::permissions(target_)
                                                    : core::newFilePermissions());
        // rename(2) replaces the target in one step.
        if (std::rename(QFile::encodeName(file_.fileName()).constData(),
                        QFile::encodeName(target_).constData()) != 0)
            throw core::Error(QStringLiteral("Não foi possível gravar o arquivo \"%1\": %2")
                                  .arg(target_, core::fileErrorText(errno)));
        file_.setAutoRemove(false);
        removedOnSignal_.reset();
    }

private:
    QString target_;
    QTemporaryFile file_;
    // A run ended by a signal (a service stopped, a user's Ctrl+C) leaves no staged file.
    std::optional<RemovedOnSignal> removedOnSignal_;
};

// Clicks "Exportar" and answers the export dialog as a person would: format "Excel", the
// path typed, "Salvar", then the dialog closed. What went wrong is in `refusals`.
void exportWorkbook(QWidget* window, const QString& target, QStringList& refusals) {
    bool answered = false;
    QTimer dialogWatch;
    dialogWatch.setInterval(20);
    QObject::connect(&dialogWatch, &QTimer::timeout, [&] {
        auto* dialog = qobject_cast<QDialog*>(QApplication::activeModalWidget());
        if (!dialog || dialog->objectName() != QLatin1String("F_RelatorioExportar"))
            return;
        dialogWatch.stop();
        answered = true;
        core::dispatch([&] {
            control<QComboBox>(dialog, "cxComboFormaExportar")->setCurrentIndex(0);
            control<QLineEdit>(dialog, "caminho")->setText(QFileInfo(target).absoluteFilePath());
            control<QAbstractButton>(dialog, "B_Localiza")->click();
        });
        dialog->reject();
    });
    dialogWatch.start();
    control<QAbstractButton>(window, "B_Exportar")->click();
    if (!answered && refusals.isEmpty())
        refusals << QStringLiteral("The report window opened no export dialog");
}

std::optional<std::pair<dev_t, ino_t>> fileIdentity(const QString& path) {
    struct stat info {};
    if (::stat(QFile::encodeName(path).constData(), &info) != 0)
        return std::nullopt;
    return std::pair{info.st_dev, info.st_ino};
}

// A path with its folder resolved (links, "..", "."), so that two spellings of one name
// compare equal even when no file has that name yet.
QString placeOf(const QString& path) {
    const QFileInfo info(path);
    const QString folder = QFileInfo(info.absolutePath()).canonicalFilePath();
    return (folder.isEmpty() ? QDir::cleanPath(info.absolutePath()) : folder) + QLatin1Char('/') +
           info.fileName();
}

int addLoadedObject(dl_phdr_info* info, size_t, void* data) {
    if (info->dlpi_name && info->dlpi_name[0] != '\0')
        static_cast<QStringList*>(data)->append(QFile::decodeName(info->dlpi_name));
    return 0;
}

// The program and every library loaded into it.
QStringList programFiles() {
    QStringList files{QCoreApplication::applicationFilePath()};
    dl_iterate_phdr(addLoadedObject, &files);
    return files;
}

} // namespace

void checkPdfTarget(const QString& target, const QStringList& kept) {
    checkTarget(QStringLiteral("--pdf"), QStringLiteral("PDF"), target, kept);
}

void checkTarget(const QString& option, const QString& kind, const QString& target,
                 const QStringList& kept) {
    // By name first: the database's journal files come and go with it, so they are refused
    // whether they exist now or not.
    const QString place = placeOf(target);
    for (const QString& file : kept) {
        if (place == placeOf(file))
            throw core::Error(QStringLiteral("%1 %2 is the same file as %3; name another "
                                             "file.")
                                  .arg(option, target, file));
    }
    const QFileInfo info(target);
    if (!info.exists())
        return;
    if (!info.isFile())
        throw core::Error(QStringLiteral("%1 %2 is not a regular file; name a %3 file.")
                              .arg(option, target, kind));
    const auto identity = fileIdentity(target);
    for (const QString& file : kept + programFiles()) {
        if (identity && identity == fileIdentity(file))
            throw core::Error(QStringLiteral("%1 %2 is the same file as %3; name another "
                                             "file.")
                                  .arg(option, target, file));
    }
    if (core::isWriteProtected(target))
        throw core::Error(QStringLiteral("%1 %2 is write-protected.").arg(option, target));
}

BatchOutcome runBatch(const Plugin& plugin, const BatchRequest& request) {
    BatchOutcome outcome;
    bool exporting = false;
    ui::Responders answers;
    answers.message = [&](const ui::MessageRequest& message) {
        // The export's closing question (open the workbook now?) is declined; any other
        // message is a refusal.
        if (exporting && message.icon == ui::Icon::Question)
            return ui::No;
        outcome.refusals << message.text;
        return ui::Ok;
    };
    const TerminalProgress progress;
    answers.progress = [&progress](const QString& text) {
        progress.show(text);
    };
    const ui::ScopedResponders responders(answers);
    plugin.openReport(false);
    // After DBSync, so that errors come here rather than to the error window.
    core::setExceptionHandler(
        [&](const std::exception& error) { outcome.refusals << core::messageOf(error); });
    struct RestoreHandler {
        ~RestoreHandler() { core::setExceptionHandler({}); }
    } restoreHandler;

    QWidget* window = reportWindow();
    fill(window, request, outcome.refusals);
    if (!outcome.refusals.isEmpty())
        return outcome;
    if (!request.pdf.isEmpty()) {
        StagedPdf pdf(request.pdf);
        control<QAbstractButton>(window, "B_Imprime")->click();
        if (!outcome.refusals.isEmpty())
            return outcome;
        pdf.commit();
    }
    if (!request.xlsx.isEmpty()) {
        exporting = true;
        exportWorkbook(window, request.xlsx, outcome.refusals);
    }
    return outcome;
}

} // namespace host
