// The components of TF_PesquisaGlobal5 and their layout.
#include "pesquisa_global5.h"
#include "platform/db/query.h"
#include "platform/db/query_model.h"
#include "search_statement.h"

#include <QAction>
#include <QComboBox>
#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLineEdit>
#include <QMenu>
#include <QRadioButton>
#include <QTableView>
#include <QToolButton>
#include <QVBoxLayout>

namespace lookup {

namespace {

// Returns the widget with its own type, so it can be created, named and stored in one expression.
template <class W> W* named(W* widget, const char* name) {
    widget->setObjectName(QLatin1String(name));
    return widget;
}

QToolButton* speedButton(QWidget* parent, const char* name, const QString& caption) {
    auto* button = named(new QToolButton(parent), name);
    button->setText(caption);
    button->setAutoRaise(true);
    button->setFixedSize(70, 26);
    // Speed buttons never take the focus, so the keys stay with the list or the search box.
    button->setFocusPolicy(Qt::NoFocus);
    return button;
}

// A menu item that shows its key; the dialog routes the keys itself (see routeKey).
QAction* menuItem(QMenu* menu, const char* name, const QString& caption, const QString& key) {
    // Qt shows the text after the tab in the shortcut column but registers no shortcut for it, so
    // the key is not handled a second time by the menu.
    return named(menu->addAction(caption + u'\t' + key), name);
}

} // namespace

// Builds the widgets and data objects and connects no signals. The order matters in places: the
// font comes before anything measured from it, and the query and its model before the grid that
// shows them. The widgets hang from the dialog as parent, directly or through a panel, so Qt
// deletes them with it.
void TF_PesquisaGlobal5::createComponents() {
    setWindowTitle(QStringLiteral("Pesquisa "));
    setFont(QFont(QStringLiteral("MS Sans Serif"), 8));
    resize(540, 438);

    Panel_ToolBar = named(new QFrame(this), "Panel_ToolBar");
    Panel_ToolBar->setFixedHeight(37);
    // A plain frame does not paint its Window colour unless this is on, so the white palette below
    // would have no effect.
    Panel_ToolBar->setAutoFillBackground(true);
    QPalette white = Panel_ToolBar->palette();
    white.setColor(QPalette::Window, Qt::white);
    Panel_ToolBar->setPalette(white);
    auto* ToolBar2 = named(new QWidget(Panel_ToolBar), "ToolBar2");
    auto* toolLayout = new QHBoxLayout(ToolBar2);
    toolLayout->setContentsMargins(2, 2, 2, 2);
    toolLayout->setSpacing(0);
    B_OK = speedButton(ToolBar2, "B_OK", QStringLiteral("&OK"));
    // Starts from the button's own font, so only the weight changes; the palette below is copied
    // in the same way to change just the text colour.
    QFont bold = B_OK->font();
    bold.setBold(true);
    B_OK->setFont(bold);
    QPalette navy = B_OK->palette();
    navy.setColor(QPalette::ButtonText, QColor(0, 0, 128));
    B_OK->setPalette(navy);
    B_Cancela = speedButton(ToolBar2, "B_Cancela", QStringLiteral("&Cancela"));
    B_Localiza = speedButton(ToolBar2, "B_Localiza", QStringLiteral("&Localizar"));
    B_Localiza->setToolTip(QStringLiteral("Localiza um registro"));
    // Starts disabled, so it does not react to clicks until it is enabled.
    B_Localiza->setEnabled(false);
    B_Tabela = speedButton(ToolBar2, "B_Tabela", QStringLiteral("&Tabela"));
    // A hidden widget takes no room in a layout, so B_Tabela can be added below without leaving a
    // gap.
    B_Tabela->setVisible(false);
    for (QToolButton* button : {B_OK, B_Cancela, B_Localiza, B_Tabela})
        toolLayout->addWidget(button);
    // Takes up the spare width, which keeps the buttons together at the left.
    toolLayout->addStretch();
    auto* Bevel_Panel = named(new QFrame(Panel_ToolBar), "Bevel_Panel");
    Bevel_Panel->setFrameShape(QFrame::HLine);
    Bevel_Panel->setFrameShadow(QFrame::Sunken);
    auto* panelLayout = new QVBoxLayout(Panel_ToolBar);
    panelLayout->setContentsMargins(0, 0, 0, 0);
    panelLayout->setSpacing(0);
    panelLayout->addWidget(ToolBar2);
    panelLayout->addWidget(Bevel_Panel);

    Panel1 = named(new QFrame(this), "Panel1");
    Panel1->setFixedHeight(54);
    ComboBox1 = named(new QComboBox(Panel1), "ComboBox1");
    ComboBox2 = named(new QComboBox(Panel1), "ComboBox2");
    // Both order and wording count: a default operator of 3 means the third item, "Contendo", and
    // Predicado recognises the LIKE items by their exact text.
    ComboBox2->addItems(operatorItems());
    Word_Search = named(new QLineEdit(Panel1), "Word_Search");
    RadioMaiuscula =
        named(new QRadioButton(QStringLiteral("&Maiúsculas"), Panel1), "RadioMaiuscula");
    RadioMinuscula =
        named(new QRadioButton(QStringLiteral("Mi&núsculas"), Panel1), "RadioMinuscula");
    RadioIdentico = named(new QRadioButton(QStringLiteral("&Idêntico"), Panel1), "RadioIdentico");
    // Radio buttons with the same parent exclude one another, so exactly one case mode is on from
    // the start. It is set at creation only, which lets a later choice survive between calls.
    RadioMaiuscula->setChecked(true);
    auto* searchLayout = new QGridLayout(Panel1);
    searchLayout->setContentsMargins(4, 2, 4, 2);
    searchLayout->setVerticalSpacing(2);
    searchLayout->addWidget(ComboBox1, 0, 0);
    searchLayout->addWidget(ComboBox2, 0, 1);
    // Spans columns 2 and 3. Column 3 has the stretch, so a wider dialog widens the search box
    // while the lists and radio buttons keep their size.
    searchLayout->addWidget(Word_Search, 0, 2, 1, 2);
    searchLayout->addWidget(RadioMaiuscula, 1, 0);
    searchLayout->addWidget(RadioMinuscula, 1, 1);
    searchLayout->addWidget(RadioIdentico, 1, 2);
    searchLayout->setColumnStretch(3, 1);

    Query = new db::Query(this);
    Query->setObjectName(QStringLiteral("Query"));
    // The query refers to its database by this name, so a database must be known under it before
    // the query opens.
    Query->setDatabaseName(QStringLiteral("Data_Base"));
    DataSource1 = new db::QueryModel(this);
    DataSource1->setObjectName(QStringLiteral("DataSource1"));
    DataSource1->setQuery(Query);

    DBGrid1 = named(new QTableView(this), "DBGrid1");
    // The grid shows DataSource1 directly, with no sorting model in between, so grid rows and
    // model rows have the same numbers.
    DBGrid1->setModel(DataSource1);
    // The list is for choosing only: no key or click starts an editor in a cell.
    DBGrid1->setEditTriggers(QAbstractItemView::NoEditTriggers);
    DBGrid1->setSelectionBehavior(QAbstractItemView::SelectRows);
    DBGrid1->setSelectionMode(QAbstractItemView::SingleSelection);
    // Tab moves from cell to cell inside the grid instead of on to the next widget.
    DBGrid1->setTabKeyNavigation(true);
    DBGrid1->setShowGrid(true);
    DBGrid1->setSortingEnabled(false);
    DBGrid1->setContextMenuPolicy(Qt::CustomContextMenu);
    QHeaderView* titles = DBGrid1->horizontalHeader();
    // Titles take clicks although the view's own sorting is off, because a title click re-sorts
    // through the statement.
    titles->setSectionsClickable(true);
    titles->setSectionResizeMode(QHeaderView::Interactive);
    titles->setHighlightSections(false);
    QFont titleFont = titles->font();
    titleFont.setBold(true);
    titles->setFont(titleFont);
    DBGrid1->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    // Row height follows the font the grid inherits from the dialog: a font 13 pixels high gives
    // rows of 17.
    DBGrid1->verticalHeader()->setDefaultSectionSize(DBGrid1->fontMetrics().height() + 4);

    PopupMenu1 = named(new QMenu(this), "PopupMenu1");
    Pesquisar1 =
        menuItem(PopupMenu1, "Pesquisar1", QStringLiteral("&Localizar"), QStringLiteral("F3"));
    PopupMenu1->addSeparator();
    OK1 = menuItem(PopupMenu1, "OK1", QStringLiteral("OK"), QStringLiteral("Enter"));
    Cancela1 = menuItem(PopupMenu1, "Cancela1", QStringLiteral("Cancela"), QStringLiteral("Esc"));
    PopupMenu2 = named(new QMenu(this), "PopupMenu2");
    Localizar1 =
        menuItem(PopupMenu2, "Localizar1", QStringLiteral("Localizar"), QStringLiteral("Enter"));
    setContextMenuPolicy(Qt::CustomContextMenu);
    // Replaces the line edit's built-in menu with a signal, so the dialog can show a menu of its
    // own there.
    Word_Search->setContextMenuPolicy(Qt::CustomContextMenu);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(Panel_ToolBar);
    layout->addWidget(Panel1);
    // The only widget with a stretch factor, so the grid takes the extra height while both panels
    // stay fixed.
    layout->addWidget(DBGrid1, 1);
}

} // namespace lookup
