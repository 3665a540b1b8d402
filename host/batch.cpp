#include "batch.h"

#include "platform/core/dispatch.h"
#include "platform/core/errors.h"
#include "platform/core/ui.h"
#include "platform/reports/printer_device.h"
#include "plugin.h"

#include <QAbstractButton>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFileInfo>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTemporaryFile>
#include <algorithm>
#include <cstdio>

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

void setCode(QWidget* window, const char* name, qint64 value) {
    control<QLineEdit>(window, name)->setText(QString::number(value));
}

void fill(QWidget* window, const BatchRequest& request) {
    if (request.company != 0) {
        auto* companies = control<QComboBox>(window, "DBLookupComboBox1");
        const int index = companies->findData(static_cast<double>(request.company));
        if (index < 0)
            throw core::Error(QStringLiteral("Company %1 is not in the report's company list")
                                  .arg(request.company));
        companies->setCurrentIndex(index);
    }
    setCode(window, "NumEdit2", request.supplier);
    setCode(window, "NumEdit3", request.category);
    setCode(window, "NumEdit5", request.note);
    control<QPlainTextEdit>(window, "MemoCfop")
        ->setPlainText(request.cfops.join(QLatin1Char('\n')));
    control<QLineEdit>(window, "cxDateEdit1")->setText(request.from);
    control<QLineEdit>(window, "cxDateEdit2")->setText(request.to);
    control<QCheckBox>(window, "CheckBox1")->setChecked(!request.created.isEmpty());
    if (!request.created.isEmpty())
        control<QLineEdit>(window, "cxEdtDataBase")->setText(request.created);
    control<QCheckBox>(window, "cbIncluirLivros")->setChecked(!request.allCategories);
}

// The printer's PDF goes to a file of its own in the target's folder, so a failed run never
// leaves a partial file in place of a good one.
class StagedPdf {
public:
    explicit StagedPdf(const QString& target) : target_(QFileInfo(target).absoluteFilePath()) {
        file_.setFileTemplate(QFileInfo(target_).dir().filePath(
            QStringLiteral(".%1.XXXXXX").arg(QFileInfo(target_).fileName())));
        if (!file_.open())
            throw core::Error(
                QStringLiteral("Cannot write \"%1\": %2").arg(target, file_.errorString()));
        file_.close();
        qputenv(reports::printerPdfSetting, QFile::encodeName(file_.fileName()));
    }
    ~StagedPdf() { qunsetenv(reports::printerPdfSetting); }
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
        file_.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup |
                             QFile::ReadOther);
        // rename(2) replaces the target in one step.
        if (std::rename(QFile::encodeName(file_.fileName()).constData(),
                        QFile::encodeName(target_).constData()) != 0)
            throw core::Error(QStringLiteral("Cannot write \"%1\"").arg(target_));
        file_.setAutoRemove(false);
    }

private:
    QString target_;
    QTemporaryFile file_;
};

} // namespace

BatchOutcome runBatch(const Plugin& plugin, const BatchRequest& request) {
    BatchOutcome outcome;
    core::ui::Responders answers;
    answers.message = [&](const core::ui::MessageRequest& message) {
        outcome.refusals << message.text;
        return core::ui::Ok;
    };
    const core::ui::ScopedResponders responders(answers);
    plugin.openReport(false);
    // After DBSync, so that errors come here rather than to the error window.
    core::setExceptionHandler(
        [&](const std::exception& error) { outcome.refusals << core::messageOf(error); });
    struct RestoreHandler {
        ~RestoreHandler() { core::setExceptionHandler({}); }
    } restoreHandler;

    QWidget* window = reportWindow();
    fill(window, request);
    StagedPdf pdf(request.pdf);
    control<QAbstractButton>(window, "B_Imprime")->click();
    if (outcome.refusals.isEmpty())
        pdf.commit();
    return outcome;
}

} // namespace host
