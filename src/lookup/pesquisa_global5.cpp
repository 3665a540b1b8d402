/*
 * Runs a word-search lookup that confirms by itself when a search finds exactly one row. Open
 * prepares the statement, the search controls and the mode that FormShow reads, and then shows the
 * dialog. The button and the base's Search share one method.
 */
#include "pesquisa_global5.h"

#include "platform/core/dispatch.h"
#include "platform/core/errors.h"
#include "platform/db/query.h"
#include "platform/db/query_model.h"
#include "search_statement.h"

#include <QAction>
#include <QComboBox>
#include <QLineEdit>
#include <QScopeGuard>
#include <QTableView>
#include <QToolButton>

namespace lookup {

TF_PesquisaGlobal5::TF_PesquisaGlobal5(QWidget* parent)
    : WordSearchDialog(
          {operatorItems(), QStringLiteral("&Localizar"), QStringLiteral("Localizar"), false},
          parent) {
    setObjectName(QStringLiteral("F_PesquisaGlobal5"));
    resize(540, 438);
    addLocalizarButton([this] { B_LocalizaClick(); });
    // Installed before Open can run, so ROWID columns are hidden from the first opening on.
    Query->setAfterOpen([this](db::Query&) { QueryAfterOpen(); });
    installKeyRouting();
}

TF_PesquisaGlobal5::~TF_PesquisaGlobal5() = default;

core::Variant TF_PesquisaGlobal5::Open(const QString& SQL, int ResultField, int DefaultField,
                                       int DefaultOperator, pgStyle Style,
                                       const QString& OrderField) {
    openStatement(SQL, OrderField, DefaultField, DefaultOperator);
    const auto closeQuery = qScopeGuard([this] { Query->close(); });

    const bool wordSearch = Style == pgWordSearch;
    B_Localiza->setVisible(wordSearch);
    setWordSearch(wordSearch);
    // Goes backwards because a removal shifts later items down: removing item 1 of 3 moves item 2
    // to 1, already checked.
    if (wordSearch)
        for (int i = ComboBox1->count() - 1; i >= 0; --i)
            if (ComboBox1->itemText(i).toUpper() == QLatin1String("ROWID"))
                ComboBox1->removeItem(i);
    // Carries the mode to FormShow, which takes no arguments, so it is set before choose.
    tag_ = wordSearch ? 1 : 0;

    return choose(ResultField);
}

void TF_PesquisaGlobal5::Search() {
    B_LocalizaClick();
}

void TF_PesquisaGlobal5::B_LocalizaClick() {
    applyWordSearch();
    const int count = countUpToTwo();
    // With several rows the first becomes current and the dialog stays open. With none, neither
    // test applies and it stays open too.
    if (count >= 2) {
        selectFirstRow();
        core::abortSilently();
    }
    if (count == 1)
        B_OKClick();
}

void TF_PesquisaGlobal5::FormShow() {
    if (tag_ == 1) {
        Word_Search->setFocus();
        // Selecting the old text lets typing replace it.
        Word_Search->selectAll();
    } else {
        DBGrid1->setFocus();
    }
}

// Names are compared in upper case, so "RowId" is hidden as well.
void TF_PesquisaGlobal5::QueryAfterOpen() {
    for (int i = 0; i < Query->fieldCount(); ++i)
        if (Query->field(i).fieldName().toUpper() == QLatin1String("ROWID"))
            DataSource1->setFieldVisible(i, false);
}

} // namespace lookup
