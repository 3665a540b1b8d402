#pragma once
// TF_PesquisaGlobal5: the modal word-search lookup dialog over a caller's select statement.

#include "word_search_dialog.h"

namespace lookup {

/// Lets the user pick one row of a select statement, narrowing the list with a word search
/// (column, operator, value, letter case) or re-sorting it by a column title. One instance is
/// reused for every call: the search text, the case choice, size and position survive from one
/// call to the next.
///
/// Keys: Enter in `Word_Search` searches and then moves the focus to the grid (unless the
/// search found two or more rows); Enter anywhere else confirms; Esc and the close box cancel;
/// F3 searches in word-search mode. A double click on the grid confirms. A search that finds
/// exactly one row confirms it at once.
///
/// Every widget carries its component name as objectName; the query is "Query".
class TF_PesquisaGlobal5 : public WordSearchDialog {
    Q_OBJECT
public:
    explicit TF_PesquisaGlobal5(QWidget* parent = nullptr);
    ~TF_PesquisaGlobal5() override;

    /// Shows the rows of `SQL` (a complete select, which may carry its own ORDER BY) and
    /// returns, on confirmation, the value of the 1-based column `ResultField` of the current
    /// row in the field's own type (Null for a null field or an empty list); Null on cancel.
    /// `DefaultField` and `DefaultOperator` (1-based) preselect the search column and the
    /// operator; `OrderField` names a column for the initial ordering, or is empty. A statement
    /// the database refuses raises db::DatabaseError before the dialog shows.
    core::Variant Open(const QString& SQL, int ResultField, int DefaultField, int DefaultOperator,
                       pgStyle Style, const QString& OrderField);

    /// 1 in word-search mode, 0 otherwise.
    int Tag() const { return tag_; }

protected:
    void Search() override;
    void FormShow() override;

private:
    void B_LocalizaClick();
    void QueryAfterOpen();
    int tag_ = 0;
};

} // namespace lookup
