// The report run that follows the filter checks and the CFOP staging: Q_Relatorio opened with
// the filters, then ppReport1 previewed or printed, all in one read snapshot.
#include "forms/preview.h"
#include "platform/core/errors.h"
#include "platform/core/formatting.h"
#include "platform/db/database.h"
#include "platform/db/query.h"
#include "platform/db/read_snapshot.h"
#include "platform/lang/translator.h"
#include "platform/reports/printer_device.h"
#include "platform/reports/report.h"
#include "rconferencia_analitica_entradas.h"
#include "report/data/report_bands.h"
#include "report/data/report_layout.h"
#include "session/routines.h"

#include <QPlainTextEdit>

namespace report {

namespace {

const QString kConsultando = QStringLiteral("Consultando notas");
const QString kDocumento = QStringLiteral("Documento");

QString periodDate(const std::optional<core::DateTime>& date) {
    return date ? core::FormatDateTime(QStringLiteral("dd/mm/yyyy"), *date) : QString();
}

// A memo without text has no lines, which the caption shows as "< Todos >".
QStringList memoLines(const QPlainTextEdit& memo) {
    const QString text = memo.toPlainText();
    return text.isEmpty() ? QStringList() : text.split(QLatin1Char('\n'));
}

} // namespace

void TF_RConferenciaAnaliticaEntradas::AddWorkingTexts() {
    siLang_F_Print_Form5->addString(kConsultando, {QStringLiteral("Consultando notas…"),
                                                   QStringLiteral("Consultando las notas…"),
                                                   QStringLiteral("Reading the notes…")});
    // The name of the print job, of the PDF (its title) and of the file the print dialog
    // suggests.
    siLang_F_Print_Form5->addString(
        kDocumento, {QStringLiteral("Conferência Analítica das Entradas %1 a %2"),
                     QStringLiteral("Conferencia Analítica de las Entradas %1 a %2"),
                     QStringLiteral("Analytical Check of Inbound Notes %1 to %2")});
}

void TF_RConferenciaAnaliticaEntradas::BindReport() {
    bindBandHandlers(*conferencia_, [] { return session::LogotipoEmpresa(); });
}

void TF_RConferenciaAnaliticaEntradas::EmiteRelatorio(QObject* sender) {
    // The controls are read here, once: the report prints these values even when a control
    // changes while it is produced.
    conferencia_->inputs = {Filtros(), memoLines(*MemoCfop)};
    Q_Relatorio.close();
    bindFilterParams(Q_Relatorio, conferencia_->inputs.filters);
    // The detail rows and both summaries read one picture of the data while other
    // workstations write, until the print ends or the preview closes.
    const db::ReadSnapshot snapshot(Q_Relatorio.databaseName(), Q_Relatorio.sessionName());
    db::Connection* connection =
        db::openDatabase(Q_Relatorio.sessionName(), Q_Relatorio.databaseName()).handle();
    bool empty = false;
    const bool done = RunWorking(siLang_F_Print_Form5->text(kConsultando), *connection, [&] {
        Q_Relatorio.open();
        empty = Q_Relatorio.isEmpty();
    });
    if (!done) {
        // The stopped statement lets go of the connection before the snapshot ends.
        Q_Relatorio.close();
        core::abortSilently();
    }
    if (empty) {
        MessageDlg(QStringLiteral("Não existem Notas de Entrada!"), ui::Icon::Warning, ui::Ok);
        core::abortSilently();
    }
    const FilterValues filtros = Filtros();
    ppReport1.page.documentName =
        siLang_F_Print_Form5->text(kDocumento)
            .arg(periodDate(filtros.dataInicial), periodDate(filtros.dataFinal));
    if (sender == B_Exportar) {
        exportar_relatorio(Q_Relatorio, ppReport1, 0);
    } else if (sender == B_Visualiza) {
        ppReport1.deviceType = reports::DeviceType::Screen;
        // Released on every path, also when Execute raises.
        const std::unique_ptr<forms::TF_Preview> preview =
            forms::TF_Preview::Create(this, siLang_F_Print_Form5->dispatcher());
        preview->Execute(ppReport1);
    } else {
        ppReport1.deviceType = reports::DeviceType::Printer;
        reports::print(ppReport1);
    }
}

} // namespace report
