#pragma once
// TF_RConferenciaAnaliticaEntradas: the "Conferência Analítica das Entradas" report window.

#include "forms/print_form.h"
#include "platform/core/variant.h"
#include "report/data/report_statements.h"

#include <QDialog>
#include <functional>
#include <memory>

class QCheckBox;
class QComboBox;
class QGroupBox;
class QLabel;
class QPlainTextEdit;

namespace db {
class Query;
}
namespace reports {
class Report;
}
namespace forms {
class TDateEdit;
class TNumEdit;
} // namespace forms

namespace report {

class ConferenciaReport;

/// The report window on the print form base: the filters (company, supplier or customer,
/// category, note, CFOP list, book-date period, creation date, fiscal-books option), their
/// F3 lookups through F_PesquisaGlobal5, the checks run on leaving a code field, the period
/// check and the CFOP staging under key 1 of VAREK.CLAUSULA_IN. The report buttons and
/// "Exportar" run B_VisualizaClick, which opens Q_Relatorio (the window saying so, Esc
/// stopping it) and previews, prints or exports ppReport1 and its rows; the report's
/// statements, layout and band handlers sit in report/data.
///
/// Creating the window reads the server clock, so it needs the database "Data_Base". Every
/// widget's object name is its component name. A failed check shows its message and raises
/// the silent abort; database and conversion errors travel to the caller (the exception
/// window when Qt started the action).
class TF_RConferenciaAnaliticaEntradas : public forms::TF_Print_Form5 {
    Q_OBJECT
    // First, so that the report's components below can refer to it.
    std::unique_ptr<ConferenciaReport> conferencia_;

public:
    /// The key of the CFOP list in VAREK.CLAUSULA_IN.
    static constexpr int kChaveCfop = 1;

    /// Builds the controls with their design values, then FormCreate.
    explicit TF_RConferenciaAnaliticaEntradas(QWidget* parent = nullptr,
                                              lang::Dispatcher* languages = nullptr);
    ~TF_RConferenciaAnaliticaEntradas() override;

    /// Defaults on every show: running values, company list read afresh with "< Todas >"
    /// chosen, both period dates today, the creation date shown as chkFiltrarDataCriacao says.
    void FormShow(QObject* sender) override;

    /// Both report buttons: the base's handling, the running values reset, valida_data on
    /// the period texts, the CFOP staging, then EmiteRelatorio.
    void B_VisualizaClick(QObject* sender) override;
    void B_ImprimeClick(QObject* sender) override;

    void edFornecedorKeyDown(forms::TNumEdit& sender, int& key, Qt::KeyboardModifiers shift);
    void edCategoriaKeyDown(forms::TNumEdit& sender, int& key, Qt::KeyboardModifiers shift);
    void edNotaKeyDown(forms::TNumEdit& sender, int& key, Qt::KeyboardModifiers shift);
    void MemoCfopKeyDown(QObject* sender, int key, Qt::KeyboardModifiers shift);

    void sbFornecedorClick(QObject* sender);
    void sbCategoriaClick(QObject* sender);
    void sbNotaClick(QObject* sender);
    void B_CfopClick(QObject* sender);

    /// Resolves the supplier's (else the customer's) name into lbFornecedor; "Fornecedor não
    /// Cadastrado!" and the focus back when neither exists. Never aborts.
    void edFornecedorExit(forms::TNumEdit& sender);
    /// Checks the category exists and the session user may see it (abort otherwise), then
    /// shows its description in lbCategoria.
    void edCategoriaExit(forms::TNumEdit& sender);
    /// Checks the note exists under the current filters ("Nota fiscal não existe!" and the
    /// focus back otherwise) and shows its supplier in lbNota when only one note matches.
    void edNotaExit(forms::TNumEdit& sender);
    void chkFiltrarDataCriacaoClick(QObject* sender);

    /// The period check: both texts filled (not the blank date text) and the start not after
    /// the end. Shows the error and aborts otherwise; a text that is not a date raises
    /// core::ConversionError.
    void valida_data(const core::Variant& data_inicial, const core::Variant& data_final);

    /// The company picker's key (0: all companies).
    double CodigoEmpresa() const;
    /// Chooses the company row with `codigo`; false when the list has none.
    bool SetCodigoEmpresa(double codigo);

    /// The ten filter values as the controls and FiltraCFOP hold them now. A blank date is
    /// none; a partly typed one raises core::ConversionError, except the creation date while
    /// its filter is off, which is then none.
    FilterValues Filtros() const;
    /// Binds the ten filter parameters of the report statements (codigo_empresa,
    /// codigo_fornecedor, nota_entrada, categoria_entrada, data_inicial, data_final,
    /// filtrar_data_criacao, data_criacao, INCLUI_LIVROS, filtrar_cfop) from Filtros(); a
    /// blank date binds Null.
    void AtribuiFiltros(db::Query& query) const;

    // Components. A member named for what it holds carries its design name as its object
    // name, given beside it: the batch mode and the tests find the widget by that name.
    db::Query* Q_Empresa;
    QComboBox* cbEmpresa;          // "DBLookupComboBox1"
    forms::TNumEdit* edFornecedor; // "NumEdit2"
    forms::TSpeedButton* sbFornecedor;
    QLabel* lbFornecedor;         // "Label9"
    forms::TNumEdit* edCategoria; // "NumEdit3"
    forms::TSpeedButton* sbCategoria;
    QLabel* lbCategoria;     // "Label10"
    forms::TNumEdit* edNota; // "NumEdit5"
    forms::TSpeedButton* sbNota;
    QLabel* lbNota; // "Label12"
    QPlainTextEdit* MemoCfop;
    forms::TSpeedButton* B_Cfop;
    forms::TDateEdit* deDataInicial;  // "cxDateEdit1"
    forms::TDateEdit* deDataFinal;    // "cxDateEdit2"
    QCheckBox* chkFiltrarDataCriacao; // "CheckBox1"
    forms::TDateEdit* deDataCriacao;  // "cxEdtDataBase"
    QGroupBox* gbOpcaoImpressao;
    QCheckBox* cbIncluirLivros;
    /// The report's main query; stays open after a run until the next one.
    db::Query& Q_Relatorio;
    reports::Report& ppReport1;

    // Running values of a report run.
    /// 1 when the last run staged at least one CFOP, else 0.
    int FiltraCFOP = 0;
    /// The last note key counted while the report prints; shared by every report window of
    /// the library, as the band handlers keep it.
    double& UltimaNota;
    /// The running total of note values while the report prints; shared like UltimaNota.
    double& TotalValorContabil;

protected:
    /// What a run does after the filters are checked and the CFOP list staged: reads the
    /// filters and the CFOP memo once (the report prints those values, whatever the controls
    /// hold while it prints), opens Q_Relatorio with them while the window says it is working
    /// (RunWorking; a cancel ends the run quietly), refuses an empty result with "Não existem Notas
    /// de Entrada!" and the silent abort, names ppReport1's document (the print job, the PDF's
    /// title, the file the print dialog suggests) after the report and its period in the
    /// window's language, then previews ppReport1 when `sender` is B_Visualiza, opens the
    /// export dialog over Q_Relatorio and ppReport1 when it is B_Exportar, and prints it
    /// otherwise. Everything it reads comes from one read snapshot of the database, held until
    /// the print ends or the preview or export dialog closes.
    virtual void EmiteRelatorio(QObject* sender);

private:
    void BuildControls();
    void BindEvents();
    /// Binds ppReport1's band handlers, which print the values EmiteRelatorio reads.
    void BindReport();
    /// The texts the window shows while its statements run, in its three languages.
    void AddWorkingTexts();
    void ReadCompanies();
    /// Rewrites the list under kChaveCfop from MemoCfop's non-empty lines, first to last,
    /// calling `staged` after each. A line that is not a CFOP code (a positive whole number
    /// within the integer range, blanks around it allowed) raises core::ConversionError
    /// naming the line before anything is written, so the staged list stays as it was.
    void StageCfops(const std::function<void()>& staged);
    /// Gives `target` the focus; a numeric edit that has it runs its exit handling first, in
    /// our frames, so its abort stops the caller.
    void TakeFocus(QWidget* target);
    /// The value chosen in F_PesquisaGlobal5 (Null on cancel).
    core::Variant Pesquisa(const QString& sql, int defaultOperator);
};

} // namespace report
