#pragma once
// TF_PesquisaGlobal2: the predecessor of the word-search lookup dialog.

#include "word_search_dialog.h"

namespace lookup {

/// TF_PesquisaGlobal5's predecessor: the same statement wrapping, word search and title-click
/// ordering, with these differences. The operators start with "Contendo" ("Contendo",
/// "Iniciado", "Finalizado", "=", ...), so `DefaultOperator` 1 means contains. The search
/// button "&Pesquisar" sits in the search panel and is always enabled; Enter on any control of
/// the panel searches and then moves the focus to the grid. A search never confirms by itself,
/// whatever it finds. ROWID columns are shown and offered in the column list. On showing, the
/// focus goes to the search box without selecting its text.
class TF_PesquisaGlobal2 : public WordSearchDialog {
    Q_OBJECT
public:
    explicit TF_PesquisaGlobal2(QWidget* parent = nullptr);
    ~TF_PesquisaGlobal2() override;

    /// As TF_PesquisaGlobal5::Open without an initial ordering.
    core::Variant Open(const QString& SQL, int ResultField, int DefaultField, int DefaultOperator,
                       pgStyle Style);

protected:
    void Search() override;
    void FormShow() override;

private:
    QToolButton* B_Pesquisa = nullptr;
};

} // namespace lookup
