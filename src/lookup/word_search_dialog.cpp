/*
 * Builds the search panel and menus of a lookup dialog and turns the user's choices into edits of
 * the SQL text held by Query. openStatement puts the wrapped select in place first; afterwards a
 * search or a title click reads that text back, replaces its own part and reopens the query, so
 * one does not undo the other. Menu clicks and routed keys meet in the same QActions, and those
 * that search end in Search, which the subclass supplies.
 */
#include "word_search_dialog.h"

#include "platform/core/dispatch.h"
#include "platform/db/query.h"
#include "search_statement.h"

#include <QAction>
#include <QComboBox>
#include <QFrame>
#include <QGridLayout>
#include <QHeaderView>
#include <QLineEdit>
#include <QMenu>
#include <QRadioButton>
#include <QTableView>
#include <QToolButton>

namespace lookup {

// The lambdas connected here call the pure virtual Search, which works because they run only when
// an action fires, after the subclass is built. Calling Search directly from this constructor
// would not reach the override.
WordSearchDialog::WordSearchDialog(const Look& look, QWidget* parent)
    : LookupDialog(parent), panelTakesEnter_(look.panelTakesEnter) {
    Panel1 = named(new QFrame(this), "Panel1");
    Panel1->setFixedHeight(54);
    ComboBox1 = named(new QComboBox(Panel1), "ComboBox1");
    // Refilled with every statement's column names: as wide as the longest of them.
    ComboBox1->setSizeAdjustPolicy(QComboBox::AdjustToContents);
    ComboBox2 = named(new QComboBox(Panel1), "ComboBox2");
    ComboBox2->addItems(look.operators);
    Word_Search = named(new QLineEdit(Panel1), "Word_Search");
    RadioMaiuscula =
        named(new QRadioButton(QStringLiteral("&Maiúsculas"), Panel1), "RadioMaiuscula");
    RadioMinuscula =
        named(new QRadioButton(QStringLiteral("Mi&núsculas"), Panel1), "RadioMinuscula");
    RadioIdentico = named(new QRadioButton(QStringLiteral("&Idêntico"), Panel1), "RadioIdentico");
    // The three radio buttons share Panel1 as parent, so Qt keeps them mutually exclusive and
    // checking one is enough.
    RadioMaiuscula->setChecked(true);
    auto* searchLayout = new QGridLayout(Panel1);
    searchLayout->setContentsMargins(4, 2, 4, 2);
    searchLayout->setVerticalSpacing(2);
    searchLayout->addWidget(ComboBox1, 0, 0);
    searchLayout->addWidget(ComboBox2, 0, 1);
    // The value field spans columns 2 and 3, and only column 3 stretches, so spare width goes to
    // the field while the radio buttons below stay together.
    searchLayout->addWidget(Word_Search, 0, 2, 1, 2);
    searchLayout->addWidget(RadioMaiuscula, 1, 0);
    searchLayout->addWidget(RadioMinuscula, 1, 1);
    searchLayout->addWidget(RadioIdentico, 1, 2);
    searchLayout->setColumnStretch(3, 1);
    setSearchPanel(Panel1);

    PopupMenu1 = named(new QMenu(this), "PopupMenu1");
    Pesquisar1 = menuItem(PopupMenu1, "Pesquisar1", look.pesquisar1, QStringLiteral("F3"));
    PopupMenu1->addSeparator();
    OK1 = menuItem(PopupMenu1, "OK1", QStringLiteral("OK"), QStringLiteral("Enter"));
    Cancela1 = menuItem(PopupMenu1, "Cancela1", QStringLiteral("Cancela"), QStringLiteral("Esc"));
    PopupMenu2 = named(new QMenu(this), "PopupMenu2");
    Localizar1 = menuItem(PopupMenu2, "Localizar1", look.localizar1, QStringLiteral("Enter"));
    attachMenu(this, PopupMenu1);
    attachMenu(DBGrid1, PopupMenu1);
    // The widget chosen here has to agree with the test in routeKey, or the Enter shown in this
    // menu would act differently from the key.
    attachMenu(panelTakesEnter_ ? static_cast<QWidget*>(Panel1) : Word_Search, PopupMenu2);

    connect(Pesquisar1, &QAction::triggered, this, handled([this] { Search(); }));
    connect(OK1, &QAction::triggered, this, handled([this] { B_OKClick(); }));
    connect(Cancela1, &QAction::triggered, this, handled([this] { B_CancelaClick(); }));
    connect(Localizar1, &QAction::triggered, this, handled([this] { Localizar1Click(); }));
    // The guarded wrapper passes the section index on to the handler and keeps its exceptions from
    // crossing Qt's signal code.
    if (look.titleClickOrders)
        connect(DBGrid1->horizontalHeader(), &QHeaderView::sectionClicked, this,
                core::guarded([this](int column) { DBGrid1TitleClick(column); }));
}

void WordSearchDialog::addLocalizarButton(std::function<void()> click) {
    B_Localiza = addToolButton("B_Localiza", QStringLiteral("&Localizar"));
    B_Localiza->setToolTip(QStringLiteral("Localiza um registro"));
    // textChanged reports only later edits, so the state for a still empty field is set by hand.
    B_Localiza->setEnabled(false);
    connect(B_Localiza, &QToolButton::clicked, this, handled(std::move(click)));
    connect(Word_Search, &QLineEdit::textChanged, this,
            [this](const QString& text) { B_Localiza->setEnabled(!text.isEmpty()); });
}

int WordSearchDialog::countUpToTwo() {
    int count = 0;
    // The count test stops the loop once two rows are seen: 0 means none, 1 a single match, 2 at
    // least two.
    for (Query->first(); !Query->eof() && count < 2; Query->next())
        ++count;
    Query->first();
    return count;
}

void WordSearchDialog::openStatement(const QString& sql, const QString& orderField,
                                     int DefaultField, int DefaultOperator) {
    Query->close();
    Query->setSql(buildStatement(sql, orderField));
    openQuery();
    // The list is refilled only after the query has opened, because the field names come from the
    // result. If opening throws, the previous names stay.
    ComboBox1->clear();
    for (int i = 0; i < Query->fieldCount(); ++i)
        ComboBox1->addItem(Query->field(i).fieldName());
    // Field 1 is index 0 here. A default of 0 becomes -1, which leaves the combo box with no
    // selection.
    ComboBox1->setCurrentIndex(DefaultField - 1);
    ComboBox2->setCurrentIndex(DefaultOperator - 1);
}

void WordSearchDialog::setWordSearch(bool on) {
    Panel1->setVisible(on);
    Pesquisar1->setEnabled(on);
}

void WordSearchDialog::applyWordSearch() {
    WaitCursor wait;
    // AsTyped stands when neither of the first two buttons is checked, so RadioIdentico needs no
    // test of its own.
    CaseMode mode = CaseMode::AsTyped;
    if (RadioMaiuscula->isChecked())
        mode = CaseMode::Upper;
    else if (RadioMinuscula->isChecked())
        mode = CaseMode::Lower;
    const Predicate filter =
        searchFilter(ComboBox1->currentText(), ComboBox2->currentText(), Word_Search->text(), mode);
    QStringList lines = Query->sql();
    replaceFilter(lines, filter.comparison);
    Query->setSql(lines);
    // The value is bound after setSql, since the parameter belongs to the statement just set.
    Query->paramByName(kSearchParam).setAsString(filter.value);
    openQuery();
}

void WordSearchDialog::Localizar1Click() {
    // If Search throws, the focus stays where it was, and the user can correct the value.
    Search();
    DBGrid1->setFocus();
}

void WordSearchDialog::DBGrid1TitleClick(int column) {
    WaitCursor wait;
    const QString field = fieldNameAt(column);
    // Without a field name there is nothing to order by, so the statement and the open result are
    // left alone.
    if (field.isEmpty())
        return;
    QStringList lines = Query->sql();
    replaceOrder(lines, field);
    Query->setSql(lines);
    openQuery();
}

// Menu shortcuts are looked up from the focused control outwards before the control sees the
// key: the search's own menu takes Enter there, the form's menu takes it everywhere else.
bool WordSearchDialog::routeKey(QWidget* target, int key) {
    // With panelTakesEnter_ off, Enter on ComboBox1 confirms the dialog; with it on, the same key
    // searches.
    const bool inSearch =
        target == Word_Search || (panelTakesEnter_ && Panel1->isAncestorOf(target));
    if (key == Qt::Key_Return && inSearch)
        return trigger(Localizar1);
    if (key == Qt::Key_Return)
        return trigger(OK1);
    if (key == Qt::Key_Escape)
        return trigger(Cancela1);
    // Whatever key is neither Return nor Escape ends up here, so a new shortcut needs its own
    // branch above.
    return trigger(Pesquisar1);
}

} // namespace lookup
