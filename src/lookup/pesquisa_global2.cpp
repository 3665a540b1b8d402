/*
 * Runs a word-search lookup on top of WordSearchDialog, with its own operator order, search button
 * and focus rule. Open hands the statement to the base, sets the search mode and only then shows
 * the dialog. Searching just applies the condition and leaves the choice of row to the user.
 */
#include "pesquisa_global2.h"

#include "platform/db/query.h"
#include "search_statement.h"

#include <QComboBox>
#include <QFrame>
#include <QGridLayout>
#include <QLineEdit>
#include <QScopeGuard>
#include <QStyle>
#include <QToolButton>

namespace lookup {

namespace {

// The word search's operators with "Contendo" moved to the front.
QStringList containsFirst() {
    // The other operators keep their relative order. "Contendo" must be among them, since move
    // needs a valid index.
    QStringList items = operatorItems();
    items.move(items.indexOf(QStringLiteral("Contendo")), 0);
    return items;
}

} // namespace

TF_PesquisaGlobal2::TF_PesquisaGlobal2(QWidget* parent)
    : WordSearchDialog(
          {containsFirst(), QStringLiteral("&Pesquisar"), QStringLiteral("&Localizar"), true},
          parent) {
    setObjectName(QStringLiteral("F_PesquisaGlobal2"));
    resize(705, 440);
    QFont bold = ComboBox2->font();
    bold.setBold(true);
    ComboBox2->setFont(bold);

    B_Pesquisa = named(new QToolButton(Panel1), "B_Pesquisa");
    B_Pesquisa->setText(QStringLiteral("&Pesquisar"));
    B_Pesquisa->setIcon(style()->standardIcon(QStyle::SP_FileDialogContentsView));
    B_Pesquisa->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    B_Pesquisa->setAutoRaise(true);
    B_Pesquisa->setFocusPolicy(Qt::NoFocus);
    // Relies on the base having given Panel1 a QGridLayout; the static_cast does not check it.
    static_cast<QGridLayout*>(Panel1->layout())->addWidget(B_Pesquisa, 0, 4);
    connect(B_Pesquisa, &QToolButton::clicked, this, handled([this] { Search(); }));
    installKeyRouting();
}

TF_PesquisaGlobal2::~TF_PesquisaGlobal2() = default;

core::Variant TF_PesquisaGlobal2::Open(const QString& SQL, int ResultField, int DefaultField,
                                       int DefaultOperator, pgStyle Style) {
    openStatement(SQL, QString(), DefaultField, DefaultOperator);
    // Runs after choose has produced its value, and also when setWordSearch or choose raises.
    const auto closeQuery = qScopeGuard([this] { Query->close(); });
    setWordSearch(Style == pgWordSearch);
    return choose(ResultField);
}

void TF_PesquisaGlobal2::Search() {
    applyWordSearch();
}

void TF_PesquisaGlobal2::FormShow() {
    // isVisible is also false when a parent is hidden, so a dialog without its search box keeps
    // the focus it has.
    if (Word_Search->isVisible() && Word_Search->isEnabled())
        Word_Search->setFocus();
}

} // namespace lookup
