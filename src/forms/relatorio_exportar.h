#pragma once
// TF_RelatorioExportar: the dialog that saves a report's rows as a workbook or the report
// itself as a PDF file.

#include "consult_form.h"
#include "platform/ui/ui.h"

#include <memory>

class QComboBox;
class QLabel;
class QLineEdit;

namespace db {
class Query;
}
namespace lang {
class Dispatcher;
}
namespace reports {
class Report;
}

namespace forms {

class TF_Print_Form5;

/// The export dialog ("Exportar"): a format ("Excel" or "PDF", Excel at every showing), a path
/// typed or chosen with the save dialog (default extension "xlsx"), and "&Salvar", which hands
/// both to a hidden print form's exportar_excel2 (the path unchanged) or exportar_pdf (".pdf"
/// appended to the path). An empty path is refused with a message and the focus goes back to
/// `caminho`. The dialog stays open after a save; "&Sair" and Esc close it.
class TF_RelatorioExportar : public TF_Consult_Form5 {
    Q_OBJECT
public:
    /// `languages` is handed to the hidden print form, whose messages follow it.
    explicit TF_RelatorioExportar(QWidget* parent = nullptr, lang::Dispatcher* languages = nullptr);
    ~TF_RelatorioExportar() override;

    /// The print form's export dialog: creates the dialog, hands it the arguments, shows it
    /// modally and releases it.
    static void Execute(db::Query& Q_Registro, reports::Report& ppRelatorio, int NumeroTotalColunas,
                        lang::Dispatcher* languages = nullptr);

    void FormShow(QObject* sender) override;
    void B_LocalizaClick(QObject* sender) override;
    /// Runs the save dialog; a confirmed name becomes the text of `caminho` as returned.
    void b_arquivoClick(QObject* sender);

    // Set by the opener before showing; not owned.
    db::Query* Q_Registro = nullptr;
    reports::Report* ppRelatorio = nullptr;
    /// Handed over by the opener; not used by the dialog.
    int NumeroTotalColunas = 0;

    QLabel* Label1;
    QComboBox* cxComboFormaExportar;
    QLabel* Label11;
    QLineEdit* caminho;
    TSpeedButton* b_arquivo;
    ui::SaveFileRequest SaveDialog1;
    /// The hidden print form that supplies the export routines; owned.
    std::unique_ptr<TF_Print_Form5> F_Print_Form5;
};

} // namespace forms
