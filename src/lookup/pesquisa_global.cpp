/*
 * Builds a search dialog over a query prepared by the caller and hands back the row the user
 * picks. Open binds the starting pattern and runs the query before the window appears, then closes
 * it once the dialog is done. A search binds a new pattern to the same statement and reopens it,
 * while a title click rewrites the statement's ordering and keeps the bound value. Keys trigger
 * the menu actions, so disabling an action also disables its key.
 */
#include "pesquisa_global.h"

#include "platform/core/dispatch.h"
#include "platform/core/errors.h"
#include "platform/db/query.h"
#include "platform/ui/ui.h"
#include "search_statement.h"

#include <QAction>
#include <QFrame>
#include <QGridLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QRadioButton>
#include <QScopeGuard>
#include <QTableView>
#include <QToolButton>

namespace lookup {

namespace {

// Has to match the parameter name in the caller's select; Open and B_PesquisaClick both bind
// through it.
const char* const kParam = "WordSearch";

// Captions and hints are decoded as UTF-8 because they contain accented letters.
QRadioButton* modeButton(QWidget* parent, const char* name, const char* caption, const char* hint) {
    auto* radio = named(new QRadioButton(QString::fromUtf8(caption), parent), name);
    radio->setToolTip(QString::fromUtf8(hint));
    return radio;
}

} // namespace

TF_PesquisaGlobal::TF_PesquisaGlobal(QWidget* parent) : LookupDialog(parent) {
    setObjectName(QStringLiteral("F_PesquisaGlobal"));
    resize(426, 336);

    Panel1 = named(new QFrame(this), "Panel1");
    Panel1->setFixedHeight(62);
    Word_Search = named(new QLineEdit(QStringLiteral("%"), Panel1), "Word_Search");
    B_Pesquisa = named(new QToolButton(Panel1), "B_Pesquisa");
    B_Pesquisa->setText(QStringLiteral("&Pesquisar"));
    // A click on the button leaves the keyboard focus where it was.
    B_Pesquisa->setFocusPolicy(Qt::NoFocus);
    Label1 = named(new QLabel(QStringLiteral("Modo de Pesquisa:"), Panel1), "Label1");
    RadioButton1 = modeButton(Panel1, "RadioButton1", "Conteúdo",
                              "Considera o conteúdo do campo para executar a pesquisa");
    RadioButton2 = modeButton(Panel1, "RadioButton2", "Iniciado por",
                              "Considera o início do campo para executar a pesquisa");
    RadioButton3 = modeButton(Panel1, "RadioButton3", "Finalizado por",
                              "Considera o final do campo para executar a pesquisa");
    // The three buttons share a parent, so Qt keeps them exclusive, and pattern treats this one as
    // the remaining case.
    RadioButton1->setChecked(true);
    auto* searchLayout = new QGridLayout(Panel1);
    searchLayout->setContentsMargins(4, 2, 4, 2);
    searchLayout->addWidget(Word_Search, 0, 0, 1, 3);
    searchLayout->addWidget(B_Pesquisa, 0, 3);
    searchLayout->addWidget(Label1, 1, 0, 1, 4);
    searchLayout->addWidget(RadioButton1, 2, 0);
    searchLayout->addWidget(RadioButton2, 2, 1);
    searchLayout->addWidget(RadioButton3, 2, 2);
    searchLayout->setColumnStretch(3, 1);
    setSearchPanel(Panel1);

    PopupMenu1 = named(new QMenu(this), "PopupMenu1");
    Pesquisar1 =
        menuItem(PopupMenu1, "Pesquisar1", QStringLiteral("&Pesquisar"), QStringLiteral("F3"));
    OK1 = menuItem(PopupMenu1, "OK1", QStringLiteral("OK"), QStringLiteral("Enter"));
    Cancela1 = menuItem(PopupMenu1, "Cancela1", QStringLiteral("Cancela"), QStringLiteral("Esc"));
    PopupMenu2 = named(new QMenu(this), "PopupMenu2");
    Pesquisar2 =
        menuItem(PopupMenu2, "Pesquisar2", QStringLiteral("&Localizar"), QStringLiteral("Enter"));
    attachMenu(DBGrid1, PopupMenu1);
    attachMenu(Panel1, PopupMenu2);

    connect(B_Pesquisa, &QToolButton::clicked, this, handled([this] { B_PesquisaClick(); }));
    connect(Pesquisar1, &QAction::triggered, this, handled([this] { B_PesquisaClick(); }));
    connect(OK1, &QAction::triggered, this, handled([this] { B_OKClick(); }));
    connect(Cancela1, &QAction::triggered, this, handled([this] { B_CancelaClick(); }));
    connect(Pesquisar2, &QAction::triggered, this, handled([this] { Pesquisar2Click(); }));
    // Uses core::guarded because the slot needs the clicked column, and handled would drop it.
    connect(DBGrid1->horizontalHeader(), &QHeaderView::sectionClicked, this,
            core::guarded([this](int column) { DBGrid1TitleClick(column); }));
    installKeyRouting();
}

TF_PesquisaGlobal::~TF_PesquisaGlobal() = default;

core::Variant TF_PesquisaGlobal::Open() {
    // What the showing does runs first, so that a statement that fails reaches the caller.
    Pesquisar1->setEnabled(WordSearch);
    Word_Search->clear();
    Panel1->setVisible(WordSearch);
    if (WordSearch)
        Query->paramByName(QLatin1String(kParam)).setAsString(pattern(QString()));
    Query->close();
    openQuery();
    // Closes the query on confirmation, on cancel and when resultValue raises. The values are read
    // before it runs, while the current row is still there.
    const auto closeQuery = qScopeGuard([this] { Query->close(); });

    if (exec() != QDialog::Accepted)
        return core::Variant::null();
    // Read before Results is cleared: a ResultField that does not exist raises here and leaves the
    // earlier row intact.
    const core::Variant result = resultValue(ResultField);
    Results.clear();
    for (int i = 1; i <= Query->fieldCount(); ++i)
        Results.push_back(resultValue(i));
    return result;
}

// Index 1 reads element 0. Before the first confirmation Results is empty, so every index raises.
core::Variant TF_PesquisaGlobal::GetResults(int index) const {
    if (index < 1 || index > static_cast<int>(Results.size()))
        throw core::Error(QStringLiteral("A pesquisa não tem o resultado %1 (%2 campos).")
                              .arg(index)
                              .arg(Results.size()));
    return Results[static_cast<std::size_t>(index - 1)];
}

// The search box sits in a hidden panel when WordSearch is off and could not take the focus, so
// the grid gets it.
void TF_PesquisaGlobal::FormShow() {
    if (WordSearch)
        Word_Search->setFocus();
    else
        DBGrid1->setFocus();
}

// For "ANA" the modes give "ANA%" (Iniciado por), "%ANA" (Finalizado por) and "%ANA%" (Conteúdo).
QString TF_PesquisaGlobal::pattern(const QString& value) const {
    if (RadioButton2->isChecked())
        return value + u'%';
    if (RadioButton3->isChecked())
        return u'%' + value;
    return u'%' + value + u'%';
}

// Typing " ana " in the "Conteúdo" mode binds "%ANA%". The bound text is upper case, which the
// caller's condition has to allow for.
void TF_PesquisaGlobal::B_PesquisaClick() {
    Query->paramByName(QLatin1String(kParam))
        .setAsString(pattern(Word_Search->text().toUpper().trimmed()));
    Query->close();
    openQuery();
}

// The focus moves only after the search has returned without an error. The next Enter then reaches
// the grid's OK1 and confirms instead of searching again.
void TF_PesquisaGlobal::Pesquisar2Click() {
    B_PesquisaClick();
    DBGrid1->setFocus();
}

void TF_PesquisaGlobal::DBGrid1TitleClick(int column) {
    WaitCursor wait;
    const QString field = fieldNameAt(column);
    if (field.isEmpty())
        return;
    // Kept so that the statement can be put back exactly as it was, including an ordering from an
    // earlier title click.
    const QStringList previous = Query->sql();
    // The parameters keep their values: the query rebuilds them by name.
    Query->setSql({alternateOrder(Query->sqlText(), field)});
    // The new ordering is only put to the test by opening the query. On an error the user is told
    // first, then the saved text is restored and reopened, so the grid has its rows again and the
    // next click starts from a statement that worked.
    try {
        Query->close();
        openQuery();
    } catch (const core::Error&) {
        ui::error(QStringLiteral("Erro no filtro!"));
        Query->setSql(previous);
        Query->close();
        openQuery();
        core::abortSilently();
    }
}

// The grid's menu takes Enter, Esc and F3 while the grid has the focus; the search panel's
// menu takes Enter on its controls. The form has no menu, so Esc elsewhere does nothing.
bool TF_PesquisaGlobal::routeKey(QWidget* target, int key) {
    // Esc is reported as used although nothing runs, which keeps QDialog from its default of
    // rejecting on Esc. F3 returns false here.
    if (Panel1->isAncestorOf(target))
        return key == Qt::Key_Return ? trigger(Pesquisar2) : key == Qt::Key_Escape;
    // The focused control may be the grid itself or a child such as its viewport, so both are
    // accepted.
    if (target == DBGrid1 || DBGrid1->isAncestorOf(target)) {
        if (key == Qt::Key_Return)
            return trigger(OK1);
        if (key == Qt::Key_Escape)
            return trigger(Cancela1);
        // F3 is the one key left at this point; it returns false while Pesquisar1 is disabled.
        return trigger(Pesquisar1);
    }
    return key == Qt::Key_Escape;
}

} // namespace lookup
