#pragma once
// TF_PesquisaGlobal5Report: the lookup dialog for report filters that take several values.

#include "pesquisa_global5.h"
#include "word_search_dialog.h"

#include <QStringList>
#include <optional>

class QCheckBox;

namespace lookup {

class MarkerGridModel;

/// What the caller sets before each TF_PesquisaGlobal5Report::Open; reset to these defaults
/// after every call.
struct TParametrosPesquisa {
    /// The caller's select. With multiple selection its first column is the marker SEL (0 or
    /// 1); an active flag column (1 active, 0 inactive) comes last.
    QString Sql;
    /// With multiple selection: 0-based position, among all fields (SEL is 0), of the field
    /// returned for each marked row.
    int ResultField = 1;
    /// 1-based position in the search-column list (without SEL and the active flag).
    int DefaultField = 2;
    /// 1-based position in the operator list ("Iniciado", "Finalizado", "Contendo", ...).
    int DefaultOperator = 3;
    /// The active flag field, in upper case; ATIVO when empty and the statement mentions it.
    QString nomeCampoAtivo;
    /// Not consulted: the search panel is always shown.
    pgStyle Style = pgWordSearch;
    /// Offers the check-box column and the mark all / clear all / invert buttons.
    bool utilizaMultiplasSelecao = false;
    /// Hides the "Ativos" / "Inativos" boxes while still filtering by them.
    bool EscondeCheckAtivoInativo = false;
};

/// Lets the user narrow a select with a word search, filter it by an active flag ("Ativos",
/// "Inativos"; inactive rows are drawn in red) and, with multiple selection, mark several rows
/// in a check-box column. Marks are cached edits of the dialog's query and never reach the
/// database; a new search clears them. The grid sorts by a click on a column title.
///
/// Keys as TF_PesquisaGlobal5: Enter in `Word_Search` searches and moves the focus to the grid
/// (unless the search found two or more rows), Enter elsewhere confirms, Esc cancels, F3
/// searches. A double click on a row marks it (with multiple selection) and confirms. The
/// window searches when it shows and on every change of either situation box; a search that
/// finds exactly one row confirms it at once.
///
/// Every widget carries its component name as objectName; the query is "Query".
class TF_PesquisaGlobal5Report : public WordSearchDialog {
    Q_OBJECT
public:
    explicit TF_PesquisaGlobal5Report(QWidget* parent = nullptr);
    ~TF_PesquisaGlobal5Report() override;

    TParametrosPesquisa parametrosPesquisa;

    /// Shows the rows of parametrosPesquisa.Sql and returns, on confirmation:
    /// - with multiple selection and several rows, the text of field ResultField of every
    ///   marked row, in query order (empty when nothing is marked);
    /// - with multiple selection and exactly one row, the texts of all fields of that row;
    /// - without multiple selection, the texts of all fields of the current row (empty for an
    ///   empty list).
    /// Returns nothing on cancellation, and when the statement or the list fails: errors are
    /// not passed on. The parameters are reset to their defaults before it returns.
    std::optional<QStringList> Open();

protected:
    void Search() override;
    void FormShow() override;
    void DBGrid1DblClick() override;

private:
    void createComponents();
    void B_LocalizaClick();
    void chkSituacaoClick();
    void b_SelecionarTodosClick();
    void b_DesmarcarTodosClick();
    void b_InverterSelecaoClick();
    void QueryAfterOpen();

    void prepare();
    QStringList resultList();
    void fitColumns();
    void markAll(int (*newMark)(int));
    int currentQueryRow() const;
    bool multipleSelection() const { return parametrosPesquisa.utilizaMultiplasSelecao; }

    QFrame* pnlAtivo = nullptr;
    QCheckBox* chkAtivos = nullptr;
    QCheckBox* chkInativos = nullptr;
    QFrame* pnlMultiplasSelecao = nullptr;
    QToolButton* b_SelecionarTodos = nullptr;
    QToolButton* b_DesmarcarTodos = nullptr;
    QToolButton* b_InverterSelecao = nullptr;
    QTableView* const cxGrid1;
    MarkerGridModel* cxGrid1DBTableView1 = nullptr;
    // Whether the situation boxes filter the list (pnlAtivo is shown).
    bool filtraSituacao_ = false;
    // Whether the columns share the grid's width (few columns) or fit their contents.
    bool autoWidth_ = true;
};

} // namespace lookup
