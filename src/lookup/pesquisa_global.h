#pragma once
// TF_PesquisaGlobal: the oldest lookup dialog, over a query that the caller prepares.

#include "lookup_dialog.h"

#include <vector>

class QLabel;
class QLineEdit;
class QRadioButton;

namespace lookup {

/// The caller puts its select into `Query` (with the named parameter `WordSearch` in its
/// condition when `WordSearch` is set), sets `ResultField` and `WordSearch`, and calls Open.
///
/// On showing, the search box is emptied and the query opens with the pattern of the chosen
/// mode built from the empty text ("%%" for "Conteúdo", "%" otherwise), so every row shows.
/// The search binds the upper-cased, trimmed text as "%v%" ("Conteúdo"), "v%" ("Iniciado
/// por") or "%v" ("Finalizado por") and reopens the query. A title click orders by the
/// column, ascending and descending in turn; an ordering the database refuses is reported
/// with "Erro no filtro!" and undone.
///
/// Keys: Enter in the search panel searches and moves the focus to the grid; in the grid,
/// Enter confirms, Esc cancels and F3 searches (when `WordSearch` is set). A double click on
/// the grid confirms.
class TF_PesquisaGlobal : public LookupDialog {
    Q_OBJECT
public:
    explicit TF_PesquisaGlobal(QWidget* parent = nullptr);
    ~TF_PesquisaGlobal() override;

    /// Shows the rows of `Query` modally. On confirmation returns the value of field
    /// `ResultField` (1-based) of the current row and keeps every field of that row for
    /// GetResults; on cancel returns Null and keeps the earlier row. A statement that fails
    /// before the dialog shows raises db::DatabaseError to the caller.
    core::Variant Open();
    /// Field `index` (1-based) of the last confirmed row; raises core::Error when there is no
    /// such field.
    core::Variant GetResults(int index) const;

    using LookupDialog::Query;
    int ResultField = 1;
    bool WordSearch = false;
    /// Kept for callers; the dialog never reads it.
    QWidget* TableForm = nullptr;

protected:
    bool routeKey(QWidget* target, int key) override;
    void FormShow() override;

private:
    QString pattern(const QString& value) const;
    void B_PesquisaClick();
    void Pesquisar2Click();
    void DBGrid1TitleClick(int column);

    QFrame* Panel1 = nullptr;
    QLineEdit* Word_Search = nullptr;
    QToolButton* B_Pesquisa = nullptr;
    QLabel* Label1 = nullptr;
    QRadioButton* RadioButton1 = nullptr;
    QRadioButton* RadioButton2 = nullptr;
    QRadioButton* RadioButton3 = nullptr;
    QMenu* PopupMenu1 = nullptr;
    QAction* Pesquisar1 = nullptr;
    QAction* OK1 = nullptr;
    QAction* Cancela1 = nullptr;
    QMenu* PopupMenu2 = nullptr;
    QAction* Pesquisar2 = nullptr;
    std::vector<core::Variant> Results;
};

} // namespace lookup
