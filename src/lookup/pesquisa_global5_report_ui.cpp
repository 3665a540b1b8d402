// The components of TF_PesquisaGlobal5Report and their layout.
#include "marker_grid_model.h"
#include "pesquisa_global5_report.h"
#include "platform/db/query.h"
#include "platform/db/query_model.h"

#include <QCheckBox>
#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLineEdit>
#include <QStyle>
#include <QTableView>
#include <QToolButton>
#include <QVBoxLayout>

namespace lookup {

namespace {

// The button shows only a glyph from the parent's style, so the hint is the one place where its
// action is spelled out.
QToolButton* glyphButton(QWidget* parent, const char* name, QStyle::StandardPixmap glyph,
                         const QString& hint) {
    auto* button = named(new QToolButton(parent), name);
    button->setIcon(parent->style()->standardIcon(glyph));
    button->setToolTip(hint);
    button->setAutoRaise(true);
    button->setFixedSize(24, 22);
    // Clicking a mark button leaves the keyboard with the grid or the search box.
    button->setFocusPolicy(Qt::NoFocus);
    return button;
}

} // namespace

// Adds to what the base has already built: Panel1 with its layout, DataSource1, the grid and the
// dialog's own layout must exist before this runs.
void TF_PesquisaGlobal5Report::createComponents() {
    resize(526, 380);
    pnlAtivo = named(new QFrame(Panel1), "pnlAtivo");
    chkAtivos = named(new QCheckBox(QStringLiteral("Ativos"), pnlAtivo), "chkAtivos");
    chkAtivos->setChecked(true);
    chkInativos = named(new QCheckBox(QStringLiteral("Inativos"), pnlAtivo), "chkInativos");
    auto* situationLayout = new QHBoxLayout(pnlAtivo);
    situationLayout->setContentsMargins(0, 0, 0, 0);
    situationLayout->addWidget(chkAtivos);
    situationLayout->addWidget(chkInativos);
    situationLayout->addStretch();
    // The cast is unchecked and relies on Panel1 having a grid layout. The situation boxes take
    // row 2 across four columns, and the fixed height below makes room for them.
    static_cast<QGridLayout*>(Panel1->layout())->addWidget(pnlAtivo, 2, 0, 1, 4);
    Panel1->setFixedHeight(78);

    cxGrid1DBTableView1 = new MarkerGridModel(this);
    cxGrid1DBTableView1->setObjectName(QStringLiteral("cxGrid1DBTableView1"));
    // The marker model stands between the grid and DataSource1, so grid indexes belong to it and
    // need mapToSource to reach a query row.
    cxGrid1DBTableView1->setSourceQueryModel(DataSource1);

    cxGrid1->setModel(cxGrid1DBTableView1);
    QHeaderView* titles = cxGrid1->horizontalHeader();
    titles->setDefaultAlignment(Qt::AlignCenter);
    // Enabling sorting sorts at once by the indicated column; with no column indicated the rows
    // start in query order.
    titles->setSortIndicator(-1, Qt::AscendingOrder);
    cxGrid1->setSortingEnabled(true);
    QPalette selected = cxGrid1->palette();
    // The inactive group gets the same colours, so the selected row looks the same when the window
    // is not active.
    for (QPalette::ColorGroup group : {QPalette::Active, QPalette::Inactive}) {
        selected.setColor(group, QPalette::Highlight, QColor(10, 36, 106));
        selected.setColor(group, QPalette::HighlightedText, Qt::white);
    }
    cxGrid1->setPalette(selected);

    pnlMultiplasSelecao = named(new QFrame(this), "pnlMultiplasSelecao");
    b_SelecionarTodos =
        glyphButton(pnlMultiplasSelecao, "b_SelecionarTodos", QStyle::SP_DialogApplyButton,
                    QStringLiteral("Selecionar Todos"));
    b_DesmarcarTodos =
        glyphButton(pnlMultiplasSelecao, "b_DesmarcarTodos", QStyle::SP_DialogDiscardButton,
                    QStringLiteral("Desmarcar Todos"));
    b_InverterSelecao = glyphButton(pnlMultiplasSelecao, "b_InverterSelecao",
                                    QStyle::SP_BrowserReload, QStringLiteral("Inverter Seleção"));
    auto* markLayout = new QHBoxLayout(pnlMultiplasSelecao);
    markLayout->setContentsMargins(4, 2, 4, 2);
    markLayout->setSpacing(2);
    markLayout->addWidget(b_SelecionarTodos);
    markLayout->addWidget(b_DesmarcarTodos);
    markLayout->addWidget(b_InverterSelecao);
    markLayout->addStretch();

    // Appended last to the dialog's layout, after the widgets already there; prepare hides the
    // panel without multiple selection.
    layout()->addWidget(pnlMultiplasSelecao);
}

} // namespace lookup
