// The print form's report routines: preview, PDF export and the export dialog.

#include "platform/core/errors.h"
#include "platform/lang/translator.h"
#include "platform/reports/printer_device.h"
#include "platform/reports/report.h"
#include "preview.h"
#include "print_form.h"

#include <QFileInfo>

namespace forms {

namespace {

// The runner is a static inside the function, so it is built on first use and a registration made
// during another file's static initialisation still finds it constructed.
TF_Print_Form5::ExportDialogRunner& exportDialog() {
    static TF_Print_Form5::ExportDialogRunner runner;
    return runner;
}

} // namespace

void TF_Print_Form5::SetExportDialog(ExportDialogRunner runner) {
    exportDialog() = std::move(runner);
}

// A path where nothing exists needs no question. Otherwise only Yes lets the export go on; on any
// other answer the callers return before they touch the report or the dataset.
bool TF_Print_Form5::ConfirmOverwrite(const QString& fileName) const {
    if (!QFileInfo::exists(fileName))
        return true;
    return MessageDlg(QString::fromUtf8("O Arquivo informado já existe. \r\nDeseja sobrescrever o "
                                        "arquivo existente?"),
                      ui::Icon::Warning, ui::Yes | ui::No) == ui::Yes;
}

void TF_Print_Form5::Preview(QObject*, reports::Report& report) {
    const std::unique_ptr<TF_Preview> preview =
        TF_Preview::Create(nullptr, siLang_F_Print_Form5->dispatcher());
    preview->Execute(report);
}

void TF_Print_Form5::exportar_relatorio(db::Query& Q_Registro, reports::Report& ppRelatorio,
                                        int NumeroTotalColunas) {
    // The copy keeps the function alive for the whole call, even if SetExportDialog replaces the
    // stored one meanwhile.
    const ExportDialogRunner runner = exportDialog();
    if (!runner)
        throw core::Error(QStringLiteral("O diálogo de exportação não está disponível"));
    runner(Q_Registro, ppRelatorio, NumeroTotalColunas);
}

void TF_Print_Form5::exportar_pdf(reports::Report& ppRelatorio, const QString& caminho) {
    if (!ConfirmOverwrite(caminho))
        return;
    // These fields must be set before the print call. They stay set on the caller's report, so
    // printing the same object again still targets this path until they are changed. An error
    // raised by the print skips the success message.
    ppRelatorio.deviceType = reports::DeviceType::PdfFile;
    ppRelatorio.textFileName = caminho;
    ppRelatorio.showPrintDialog = false;
    reports::print(ppRelatorio);
    MessageDlg(QString::fromUtf8("Relatório exportado com sucesso"), ui::Icon::Information, ui::Ok);
}

} // namespace forms
