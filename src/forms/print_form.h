#pragma once
// TF_Print_Form5: the base window of the report screens.

#include "platform/ui/ui.h"
#include "speed_button.h"

#include <QDialog>
#include <QString>
#include <functional>
#include <memory>

class QFrame;
class QLabel;
class QPrinter;

namespace db {
class Connection;
class Query;
} // namespace db
namespace lang {
class Dispatcher;
class Translator;
} // namespace lang
namespace reports {
class Report;
}

namespace forms {

/// The base of the report windows: a toolbar ("Visualiza", "Imprime", "Sair", and the hidden
/// "Exportar" and "Envia"), Enter-key navigation, a guard that keeps a report handler from
/// running twice at once, the preview routine and the export routines.
///
/// A descendant puts its controls on `ClientArea` and takes the place of the base's empty
/// report handlers by overriding `B_VisualizaClick` / `B_ImprimeClick` (both may call one
/// routine and tell the buttons apart by the sender). The base constructor wraps the two
/// buttons in the guard (`FormCreate`); assigning a button's OnClick afterwards replaces the
/// guard. The window has a fixed size: a descendant sets its own with setFixedSize. Every
/// widget's object name is its component name.
class TF_Print_Form5 : public QDialog {
    Q_OBJECT
public:
    /// `languages` is the data module's language dispatcher that `siLang_F_Print_Form5`
    /// follows; null keeps Portuguese until SetLanguageDispatcher.
    explicit TF_Print_Form5(QWidget* parent = nullptr, lang::Dispatcher* languages = nullptr);
    ~TF_Print_Form5() override;

    void SetLanguageDispatcher(lang::Dispatcher* languages);

    /// Saves the report buttons' handlers and binds the buttons to the guarded click. Runs
    /// once, at construction; later calls only reset the guard.
    void FormCreate(QObject* sender);
    /// Runs whenever the window is shown; empty here.
    virtual void FormShow(QObject* sender);
    /// Enter-key navigation, seen before the focused control gets the key (key preview):
    /// edits get no Enter and the focus moves to the next control; a grid moves its current
    /// column right, wrapping to the first; a multi-line edit keeps the key. A key set to 0
    /// is not delivered.
    void FormKeyPress(QObject* sender, QChar& key);

    virtual void B_VisualizaClick(QObject* sender);
    virtual void B_ImprimeClick(QObject* sender);
    void B_SairClick(QObject* sender);
    void ToolButton6Click(QObject* sender);
    /// Shows the print dialog on `PrintDialog1`; the answer is not used.
    void B_ConfiguraClick(QObject* sender);

    /// Shows the report in a new preview window, modally; the window is released afterwards,
    /// also when the preview raised. The report's device is not touched.
    void Preview(QObject* sender, reports::Report& report);

    /// Shows the export dialog for a dataset and its report. Raises core::Error when no
    /// export dialog was registered.
    void exportar_relatorio(db::Query& Q_Registro, reports::Report& ppRelatorio,
                            int NumeroTotalColunas);
    /// Prints the report to a PDF file: asks before replacing an existing file, leaves the
    /// report's device at "PDFFile" and tells the user when done.
    void exportar_pdf(reports::Report& ppRelatorio, const QString& caminho);
    /// Writes the dataset to a workbook: sheet "Relatório" with a header row of display
    /// names and the values by field type in columns as wide as their texts, plus an empty
    /// second sheet; replaces an existing
    /// file without asking and offers to open it. Any failure is reported with a message and
    /// never leaves a partial file over the target.
    void exportar_excel2(db::Query& Q_Registro, const QString& caminho);
    /// Writes the first `NumeroTotalColunas` fields (all when 0) to a one-sheet workbook,
    /// with column widths grown to the texts, after asking before replacing an existing
    /// file. Errors travel to the caller; the cursor is restored in every case.
    void exportar_excel(db::Query& Q_Registro, const QString& caminho, int NumeroTotalColunas);

    /// How the export dialog is shown; the dialog registers it.
    using ExportDialogRunner = std::function<void(
        db::Query& Q_Registro, reports::Report& ppRelatorio, int NumeroTotalColunas)>;
    static void SetExportDialog(ExportDialogRunner runner);

    /// Runs `work`, statements on `connection`, on a thread of its own while the window says
    /// what it does (`what`, in the window's language) beside "Cancelar", shows a wait cursor
    /// and keeps repainting. Meanwhile it takes no input but Esc and "Cancelar", which stop
    /// the statement (db::StatementCancel). `what` also goes to ui::progress. Returns
    /// true when the work ended, false when the person cancelled it (the stopped statement's
    /// error is dropped: the caller leaves quietly); any other error of the work is raised
    /// here. The GUI thread must not use the connection until it returns, which it ensures by
    /// taking no input.
    [[nodiscard]] bool RunWorking(const QString& what, db::Connection& connection,
                                  const std::function<void()>& work);

    /// A message box with the standard buttons captioned in the window's language.
    ui::Button MessageDlg(const QString& text, ui::Icon icon, unsigned buttons,
                          const QString& title = {}) const;

    // Components.
    /// Made on the first B_ConfiguraClick: a printer loads the print system (the CUPS
    /// plug-in asks the server for its destinations), which a batch run never needs.
    std::unique_ptr<QPrinter> PrintDialog1;
    QWidget* Panel_ToolBar;
    QWidget* Panel_TopToolBar;
    QWidget* ToolBar1;
    TSpeedButton* B_Sair;
    TSpeedButton* B_Imprime;
    TSpeedButton* B_Visualiza;
    QFrame* Bevel_Panel;
    TSpeedButton* B_Envia;
    lang::Translator* siLang_F_Print_Form5;
    TSpeedButton* B_Exportar;
    QFrame* ToolButton1;
    /// The line shown while RunWorking waits: what the window does and "Cancelar".
    QWidget* Panel_Trabalhando;
    QLabel* L_Trabalhando;
    TSpeedButton* B_Cancelar;
    /// Where a descendant lays out its controls, below the toolbar.
    QWidget* ClientArea;

    // Not read by the base; descendants and the export dialog use them.
    db::Query* MainTable = nullptr;
    reports::Report* ppRelatorio = nullptr;
    int QuantidadeColunas = 0;
    int forma_exportar = 0;
    QString caminho;

protected:
    /// Runs a report button's handler under the guard that keeps report handlers from running
    /// twice at once (as "Visualiza" and "Imprime" run).
    void RunGuarded(const TSpeedButton::ClickEvent& handler, QObject* sender);

    bool eventFilter(QObject* watched, QEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    void VisualizaProtegido(QObject* sender);
    void ImprimeProtegido(QObject* sender);
    void abrir_planilha(const QString& fileName);
    bool ConfirmOverwrite(const QString& fileName) const;
    void BuildLayout();
    void AddTranslations();

    bool BotaoClicado = false;
    bool wrapped_ = false;
    TSpeedButton::ClickEvent EventoVisualizaFilho;
    TSpeedButton::ClickEvent EventoImprimeFilho;
};

} // namespace forms
