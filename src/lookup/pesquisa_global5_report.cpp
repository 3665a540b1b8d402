/*
 * Runs the report filter lookup from the caller's parameters to the returned texts. Open calls
 * prepare, which opens the bare statement to learn its fields and fills the lists, then runs the
 * dialog and reads the choice with resultList. While the dialog shows, B_LocalizaClick is the
 * single search path: the button, the situation boxes, Search and the timer in FormShow all end
 * there, and it rebuilds the statement from the parameters each time. Marks sit in the marker
 * field of the grid model. Grid rows may be sorted, so code that starts from a grid row maps it to
 * a query row first.
 */
#include "pesquisa_global5_report.h"

#include "marker_grid_model.h"
#include "platform/core/dispatch.h"
#include "platform/core/errors.h"
#include "platform/db/query.h"
#include "platform/db/query_model.h"
#include "platform/ui/ui.h"
#include "search_statement.h"

#include <QCheckBox>
#include <QComboBox>
#include <QHeaderView>
#include <QLineEdit>
#include <QScopeGuard>
#include <QTableView>
#include <QTimer>
#include <QToolButton>

namespace lookup {

namespace {

const QString kMarkerField = QStringLiteral("SEL");
const QString kDefaultActiveField = QStringLiteral("ATIVO");
constexpr int kMarkerColumnWidth = 41;

// The mark functions share the signature that markAll takes; the two constant ones ignore the old
// mark.
int ticked(int) {
    return 1;
}
int cleared(int) {
    return 0;
}
// Any mark other than 1 counts as unmarked, so 1 becomes 0 and everything else becomes 1.
int inverted(int mark) {
    return mark == 1 ? 0 : 1;
}

// Reads the row the query stands on, so the caller must position it first.
QStringList allFieldTexts(db::Query& query) {
    QStringList texts;
    for (int i = 0; i < query.fieldCount(); ++i)
        texts << query.field(i).asString();
    return texts;
}

// MatchFixedString without the case flag ignores case, so "sel" is found for SEL. A name that is
// not in the list changes nothing.
void removeItem(QComboBox* list, const QString& text) {
    const int index = list->findText(text, Qt::MatchFixedString);
    if (index >= 0)
        list->removeItem(index);
}

} // namespace

TF_PesquisaGlobal5Report::TF_PesquisaGlobal5Report(QWidget* parent)
    // The grid sorts its own rows on a title click: reopening the query would lose the marks.
    : WordSearchDialog({operatorItems(), QStringLiteral("&Localizar"), QStringLiteral("Localizar"),
                        false, false},
                       parent),
      cxGrid1(DBGrid1) {
    setObjectName(QStringLiteral("F_PesquisaGlobal5Report"));
    // The same widget as the base's DBGrid1, under a second name.
    cxGrid1->setObjectName(QStringLiteral("cxGrid1"));
    // Must come before the connections below: the boxes, buttons and grid model are null until it
    // has run.
    createComponents();
    addLocalizarButton([this] { B_LocalizaClick(); });
    for (QCheckBox* box : {chkAtivos, chkInativos})
        connect(box, &QCheckBox::toggled, this, handled([this] { chkSituacaoClick(); }));
    connect(b_SelecionarTodos, &QToolButton::clicked, this,
            handled([this] { b_SelecionarTodosClick(); }));
    connect(b_DesmarcarTodos, &QToolButton::clicked, this,
            handled([this] { b_DesmarcarTodosClick(); }));
    connect(b_InverterSelecao, &QToolButton::clicked, this,
            handled([this] { b_InverterSelecaoClick(); }));
    Query->setAfterOpen([this](db::Query&) { QueryAfterOpen(); });
    installKeyRouting();
}

TF_PesquisaGlobal5Report::~TF_PesquisaGlobal5Report() = default;

std::optional<QStringList> TF_PesquisaGlobal5Report::Open() {
    // The guard fires after the return value has been built, so resultList still sees the
    // parameters and the open query. It also covers the paths that end in an exception.
    const auto reset = qScopeGuard([this] {
        parametrosPesquisa = {};
        Query->close();
    });
    // Errors end the call with no list, never a partial one, and are not passed on.
    try {
        prepare();
        if (exec() != QDialog::Accepted)
            return std::nullopt;
        // Confirming with nothing marked gives an empty list, which a caller can tell from the
        // missing value of a cancel.
        return resultList();
    } catch (...) {
        return std::nullopt;
    }
}

void TF_PesquisaGlobal5Report::prepare() {
    TParametrosPesquisa& p = parametrosPesquisa;
    pnlMultiplasSelecao->setVisible(p.utilizaMultiplasSelecao);
    if (p.nomeCampoAtivo.isEmpty() && p.Sql.toUpper().contains(kDefaultActiveField))
        p.nomeCampoAtivo = kDefaultActiveField;
    // Has to be settled before the query opens, since QueryAfterOpen reads it to place the flag
    // column.
    filtraSituacao_ = !p.nomeCampoAtivo.isEmpty();
    pnlAtivo->setVisible(filtraSituacao_);
    chkAtivos->setVisible(!p.EscondeCheckAtivoInativo);
    chkInativos->setVisible(!p.EscondeCheckAtivoInativo);

    Query->close();
    // Opened without filter lines, because the field names are needed for the search-column list.
    // The filtered search follows from FormShow.
    Query->setSql(buildAliasedStatement(p.Sql));
    openQuery();
    fitColumns();

    ComboBox1->clear();
    for (int i = 0; i < Query->fieldCount(); ++i)
        ComboBox1->addItem(Query->field(i).fieldName());
    if (filtraSituacao_)
        removeItem(ComboBox1, p.nomeCampoAtivo);
    // Few columns share the width; more are fitted to their contents.
    autoWidth_ = ComboBox1->count() <= 3;
    fitColumns();
    // Removed only after the count above, so SEL counts as a column there: SEL plus two others
    // gives 3 and shares the width, SEL plus three gives 4 and is fitted to contents.
    removeItem(ComboBox1, kMarkerField);
    // Positions count in the reduced list, so both removals must come first. With fields SEL,
    // CODIGO, NOME, ATIVO the list is CODIGO, NOME, and the default 2 selects index 1, NOME.
    ComboBox1->setCurrentIndex(p.DefaultField - 1);
    ComboBox2->setCurrentIndex(p.DefaultOperator - 1);
}

QStringList TF_PesquisaGlobal5Report::resultList() {
    if (!multipleSelection()) {
        const int row = currentQueryRow();
        if (row < 0)
            return {};
        // Record numbers start at 1 and model rows at 0, so row 0 is record 1.
        Query->setRecNo(row + 1);
        return allFieldTexts(*Query);
    }
    // A single row counts as chosen without looking at its mark, and its texts include the marker
    // field.
    if (countUpToTwo() == 1)
        return allFieldTexts(*Query);
    const int resultField = parametrosPesquisa.ResultField;
    // Checked only for the marked-rows result. The error thrown here is caught in Open, so the
    // caller gets no list.
    if (resultField < 0 || resultField >= Query->fieldCount())
        throw core::Error(
            QStringLiteral("O campo de retorno %1 não existe na pesquisa.").arg(resultField));
    QStringList texts;
    for (Query->first(); !Query->eof(); Query->next())
        if (cxGrid1DBTableView1->mark(Query->recNo() - 1) == 1)
            texts << Query->field(resultField).asString();
    return texts;
}

void TF_PesquisaGlobal5Report::QueryAfterOpen() {
    const int marker = multipleSelection() ? 0 : -1;
    int active = -1;
    if (filtraSituacao_) {
        if (db::Field* field = Query->findField(parametrosPesquisa.nomeCampoAtivo))
            active = field->index();
    }
    // A result without fields would make field 0 invalid, so the marker is switched off then.
    cxGrid1DBTableView1->setMarkerField(marker < Query->fieldCount() ? marker : -1);
    cxGrid1DBTableView1->setActiveField(active, filtraSituacao_);
    if (active >= 0)
        DataSource1->setFieldVisible(active, false);
}

void TF_PesquisaGlobal5Report::fitColumns() {
    QHeaderView* titles = cxGrid1->horizontalHeader();
    if (autoWidth_) {
        titles->setSectionResizeMode(QHeaderView::Stretch);
    } else {
        titles->setSectionResizeMode(QHeaderView::Interactive);
        fitColumnsToContents();
    }
    // Comes after the header-wide mode, which would otherwise overwrite the fixed mode of the
    // marker column.
    if (cxGrid1DBTableView1->markerField() >= 0 && titles->count() > 0) {
        titles->setSectionResizeMode(0, QHeaderView::Fixed);
        titles->resizeSection(0, kMarkerColumnWidth);
    }
}

int TF_PesquisaGlobal5Report::currentQueryRow() const {
    const QModelIndex current = cxGrid1->currentIndex();
    if (!Query->active() || !current.isValid())
        return -1;
    // The grid sorts its own rows, so the current view row is translated back to the query's row.
    return cxGrid1DBTableView1->mapToSource(current).row();
}

void TF_PesquisaGlobal5Report::B_LocalizaClick() {
    if (filtraSituacao_ && !chkAtivos->isChecked() && !chkInativos->isChecked()) {
        ui::information(QStringLiteral("Informe uma das situações, \"Ativo\" ou \"Inativo\" !"));
        return;
    }
    // The situation line follows the ORDER BY marker, so the word search leaves it in place.
    QStringList lines = buildAliasedStatement(parametrosPesquisa.Sql);
    // With only "Ativos" ticked this appends " AND ATIVO = 1 ", which continues the WHERE line
    // placed above it; with both ticked the line is empty.
    if (filtraSituacao_)
        lines << activeFilterLine(parametrosPesquisa.nomeCampoAtivo, chkAtivos->isChecked(),
                                  chkInativos->isChecked());
    Query->close();
    Query->setSql(lines);
    applyWordSearch();
    fitColumns();
    const int count = countUpToTwo();
    // Two or more rows leave the choice to the user, and stopping here keeps Enter from moving the
    // focus to the grid. An empty result simply returns.
    if (count >= 2)
        core::abortSilently();
    if (count == 1)
        B_OKClick();
}

void TF_PesquisaGlobal5Report::Search() {
    B_LocalizaClick();
}

void TF_PesquisaGlobal5Report::chkSituacaoClick() {
    B_LocalizaClick();
}

void TF_PesquisaGlobal5Report::DBGrid1DblClick() {
    const int row = currentQueryRow();
    if (row < 0)
        return;
    if (multipleSelection())
        cxGrid1DBTableView1->setMark(row, 1);
    B_OKClick();
}

void TF_PesquisaGlobal5Report::b_SelecionarTodosClick() {
    markAll(ticked);
}

void TF_PesquisaGlobal5Report::b_DesmarcarTodosClick() {
    markAll(cleared);
}

void TF_PesquisaGlobal5Report::b_InverterSelecaoClick() {
    markAll(inverted);
}

void TF_PesquisaGlobal5Report::markAll(int (*newMark)(int)) {
    if (!Query->active() || cxGrid1DBTableView1->markerField() < 0 ||
        cxGrid1DBTableView1->rowCount() == 0)
        return;
    // Reading on to the end must not lose the user's place; a negative bookmark means there is
    // none to restore.
    const db::Query::Bookmark position = Query->bookmark();
    // Every row of the result, not only those read so far.
    while (Query->fetchMore(1024) > 0) {
    }
    // The order is taken first: marking a row may move it when the grid sorts by the marks.
    for (int row : cxGrid1DBTableView1->queryRowsInViewOrder())
        cxGrid1DBTableView1->setMark(row, newMark(cxGrid1DBTableView1->mark(row)));
    if (position >= 0)
        Query->gotoBookmark(position);
}

void TF_PesquisaGlobal5Report::FormShow() {
    Word_Search->setFocus();
    Word_Search->selectAll();
    {
        // Both boxes are set before the one search below runs.
        const QSignalBlocker blockAtivos(chkAtivos);
        const QSignalBlocker blockInativos(chkInativos);
        // Each showing starts with active rows only, even when the boxes are hidden and the user
        // cannot change that.
        chkInativos->setChecked(false);
        chkAtivos->setChecked(true);
    }
    // After exec() has entered its loop, so a search that settles the choice can close it.
    QTimer::singleShot(0, this, handled([this] {
                           // The dialog may have been closed before the timer fires; no search
                           // runs then.
                           if (isVisible())
                               B_LocalizaClick();
                       }));
}

} // namespace lookup
