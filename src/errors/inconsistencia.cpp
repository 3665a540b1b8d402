/*
 * Shows the recorded accounting inconsistencies in a grid with a row count, and prints the same
 * rows. One query feeds both: the grid reads it through a model, the report through a row source
 * and a pipeline. The constructor wires everything first and opens the query last; the query's
 * opened signal then sets up fields and columns, and its closed signal clears the count. The
 * company and period captions are worked out once at creation and copied into the report before
 * each print.
 */
#include "inconsistencia.h"

#include "inconsistencia_report.h"
#include "platform/core/dispatch.h"
#include "platform/core/format_settings.h"
#include "platform/core/formatting.h"
#include "platform/db/query.h"
#include "platform/db/query_model.h"
#include "platform/reports/pipeline.h"
#include "platform/reports/printer_device.h"
#include "platform/reports/query_source.h"
#include "platform/reports/report.h"
#include "session/routines.h"

#include <QEvent>
#include <QHeaderView>
#include <QLabel>
#include <QScrollBar>
#include <QVBoxLayout>

namespace errors {

// The array order is the left-to-right order that ConfigureColumns gives the grid. Field names
// must match the names or aliases the query returns, in any letter case. The fixed widths add up
// to 491, so in a window 885 wide the last column gets what is left, somewhat under 394.
const TF_ProcessarContabilizacaoInconsistencia::Column
    TF_ProcessarContabilizacaoInconsistencia::kColumns[6] = {{"CODIGO_EMPRESA", "Empresa", 76},
                                                             {"DATA", "Data", 74},
                                                             {"CHAVE", "Chave", 69},
                                                             {"ESPECIE", "Espécie", 126},
                                                             {"DOCUMENTO", "Documento", 146},
                                                             {"DESCRICAO", "Descrição", 0}};

namespace {

// The grid shows DESCRICAO, cut to 250 characters, while the report prints the whole
// DESCRICAO_ERRO that comes with i.*. Both fields must stay in the result. The sort order here is
// also the printed order.
const QStringList kSql{QStringLiteral("select i.*,"),
                       QStringLiteral("       substr(i.descricao_erro, 1, 250) descricao"),
                       QStringLiteral("  from varek_fis.inconsistencia_contabilizacao i"),
                       QStringLiteral("order by i.data,"),
                       QStringLiteral("         i.especie"),
                       QStringLiteral(" ")};

// Returns a pointer into the static array, so it stays valid for the whole run; nullptr means the
// field is not one of the grid's columns.
const TF_ProcessarContabilizacaoInconsistencia::Column* columnOf(const QString& field) {
    for (const auto& column : TF_ProcessarContabilizacaoInconsistencia::kColumns)
        if (field.compare(QLatin1String(column.field), Qt::CaseInsensitive) == 0)
            return &column;
    return nullptr;
}

} // namespace

TF_ProcessarContabilizacaoInconsistencia::TF_ProcessarContabilizacaoInconsistencia(QWidget* parent)
    : TF_Single_Form5(parent) {
    setObjectName(QStringLiteral("F_ProcessarContabilizacaoInconsistencia"));
    setWindowTitle(QStringLiteral("Inconsistências Contábeis"));
    setWindowFlags(windowFlags() | Qt::WindowMaximizeButtonHint);
    resize(885, 560);

    ToolButton1 = AddDivider(QStringLiteral("ToolButton1"), 8);
    B_Imprime = AddToolButton(QStringLiteral("B_Imprime"), QStringLiteral("&Imprime"),
                              QStringLiteral("Imprimir o relatório"));
    B_Imprime->OnClick = [this](QObject* sender) {
        B_ImprimeClick(sender);
    };

    Q_Inconsistencia = new db::Query(this);
    Q_Inconsistencia->setObjectName(QStringLiteral("Q_Inconsistencia"));
    Q_Inconsistencia->setDatabaseName(QStringLiteral("Data_Base"));
    Q_Inconsistencia->setSql(kSql);
    // Titles and visible fields before the grid's model rebuilds; widths and the footer after.
    connect(Q_Inconsistencia, &db::Query::opened, this, [this] { ConfigureFields(); });
    DS_Inconsistencia = new db::QueryModel(this);
    DS_Inconsistencia->setObjectName(QStringLiteral("DS_Inconsistencia"));
    // The model is attached between the two opened connections because Qt calls directly connected
    // slots in the order they were connected.
    DS_Inconsistencia->setQuery(Q_Inconsistencia);
    connect(Q_Inconsistencia, &db::Query::opened, this, [this] { ConfigureColumns(); });
    connect(Q_Inconsistencia, &db::Query::closed, this, [this] { footerCount_->clear(); });
    BuildGrid();

    // Each link refers to the one before it: the row source to the query, the pipeline to the row
    // source, the report to the pipeline. They must be built in this order.
    rows_ = std::make_unique<reports::QueryRowSource>(*Q_Inconsistencia);
    Q_Relatorio = std::make_unique<reports::DataPipeline>(*rows_, QStringLiteral("Q_Relatorio"));
    Relatorio = errors::buildRelatorio(*Q_Relatorio);
    Relatorio->beforePrint = [this] {
        RelatorioBeforePrint();
    };

    // Opening comes after all the wiring, since the opened handlers use the model, the grid and
    // the footer. Unlike the steps in FormCreate it runs outside core::dispatch, so a failure here
    // goes to whoever creates the window.
    Q_Inconsistencia->open();
    FormCreate(this);
}

TF_ProcessarContabilizacaoInconsistencia::~TF_ProcessarContabilizacaoInconsistencia() {
    // The query closes as it goes and tells the footer: before the widgets go.
    delete Q_Inconsistencia;
}

void TF_ProcessarContabilizacaoInconsistencia::BuildGrid() {
    cxGrid1 = new QWidget(ClientArea);
    cxGrid1->setObjectName(QStringLiteral("cxGrid1"));
    cxGrid1DBTableView1 = new forms::TcxGridSite(cxGrid1);
    cxGrid1DBTableView1->setObjectName(QStringLiteral("cxGrid1DBTableView1"));
    cxGrid1DBTableView1->setModel(DS_Inconsistencia);
    cxGrid1DBTableView1->setEditTriggers(QAbstractItemView::NoEditTriggers);
    cxGrid1DBTableView1->setSelectionBehavior(QAbstractItemView::SelectRows);
    cxGrid1DBTableView1->setSelectionMode(QAbstractItemView::SingleSelection);
    cxGrid1DBTableView1->verticalHeader()->hide();
    QHeaderView* header = cxGrid1DBTableView1->horizontalHeader();
    header->setDefaultAlignment(Qt::AlignCenter);
    // Gives the column in the last visual position the leftover width; this is what makes a width
    // of 0 in kColumns work.
    header->setStretchLastSection(true);

    footer_ = new QWidget(cxGrid1);
    footer_->setObjectName(QStringLiteral("cxGrid1Footer"));
    // The height is fixed from the grid's font, so the layout gives the remaining height to the
    // table.
    footer_->setFixedHeight(cxGrid1DBTableView1->fontMetrics().height() + 8);
    footerCount_ = new QLabel(footer_);
    footerCount_->setObjectName(QStringLiteral("cxGrid1FooterCount"));
    footerCount_->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    footerCount_->setFrameStyle(QFrame::Panel | QFrame::Sunken);

    auto* gridLayout = new QVBoxLayout(cxGrid1);
    gridLayout->setContentsMargins(0, 0, 0, 0);
    gridLayout->setSpacing(0);
    gridLayout->addWidget(cxGrid1DBTableView1, 1);
    gridLayout->addWidget(footer_);
    auto* client = new QVBoxLayout(ClientArea);
    client->setContentsMargins(0, 0, 0, 0);
    client->addWidget(cxGrid1);

    // The count stays under the "Empresa" column as columns resize, move or scroll.
    connect(header, &QHeaderView::sectionResized, this, [this] { PlaceFooter(); });
    connect(header, &QHeaderView::sectionMoved, this, [this] { PlaceFooter(); });
    connect(cxGrid1DBTableView1->horizontalScrollBar(), &QScrollBar::valueChanged, this,
            [this] { PlaceFooter(); });
    // The header signals don't cover the footer's own size changes, so its resize events are
    // watched too. Installed last, when the label that PlaceFooter moves already exists.
    footer_->installEventFilter(this);
}

// Hides every field that is not in kColumns and gives the others their titles. Hidden fields such
// as DESCRICAO_ERRO remain in the query for the report.
void TF_ProcessarContabilizacaoInconsistencia::ConfigureFields() {
    for (int i = 0; i < Q_Inconsistencia->fieldCount(); ++i) {
        db::Field& field = Q_Inconsistencia->field(i);
        const Column* column = columnOf(field.fieldName());
        field.setVisible(column != nullptr);
        if (column)
            field.setDisplayName(QString::fromUtf8(column->title));
    }
}

void TF_ProcessarContabilizacaoInconsistencia::ConfigureColumns() {
    QHeaderView* header = cxGrid1DBTableView1->horizontalHeader();
    for (int wanted = 0; wanted < std::ssize(kColumns); ++wanted) {
        for (int c = 0; c < DS_Inconsistencia->columnCount(); ++c) {
            // Here c counts the model's columns, which need not match the query's field numbers,
            // so the field has to be looked up through the model.
            const int field = DS_Inconsistencia->fieldIndex(c);
            if (Q_Inconsistencia->field(field).fieldName().compare(
                    QLatin1String(kColumns[wanted].field), Qt::CaseInsensitive) != 0)
                continue;
            // Positions are filled from the left, so a move never disturbs those already set. If
            // DATA sits at visual position 3 when wanted is 1, it moves to 1, the columns at 1 and
            // 2 shift right, and position 0 stays. Only the visual order changes; c remains the
            // logical index used for the width.
            header->moveSection(header->visualIndex(c), wanted);
            if (kColumns[wanted].width > 0)
                cxGrid1DBTableView1->setColumnWidth(c, kColumns[wanted].width);
        }
    }
    // The footer counts every row, as the grid suite's summaries do.
    while (!Q_Inconsistencia->allFetched())
        Q_Inconsistencia->fetchMore(db::QueryModel::kFetchBlock);
    footerCount_->setText(
        core::FormatFloat(QStringLiteral("Total:,0"), Q_Inconsistencia->fetchedRowCount()));
    PlaceFooter();
}

void TF_ProcessarContabilizacaoInconsistencia::PlaceFooter() {
    const QHeaderView* header = cxGrid1DBTableView1->horizontalHeader();
    // logicalIndexAt gives -1 when no section lies at the header's left edge, as with an empty
    // header. The label is then hidden, because there is no column to align it with.
    const int column = header->logicalIndexAt(0) >= 0 ? header->logicalIndex(0) : -1;
    if (column < 0) {
        footerCount_->hide();
        return;
    }
    // The section position already includes horizontal scrolling and can be negative. With the
    // viewport at x 0 and 30 pixels scrolled, a first column 76 wide puts the label at -30, and
    // its visible part ends at 46 with the column.
    const int left = cxGrid1DBTableView1->viewport()->x() + header->sectionViewportPosition(column);
    footerCount_->setGeometry(left, 0, header->sectionSize(column), footer_->height());
    footerCount_->show();
}

bool TF_ProcessarContabilizacaoInconsistencia::eventFilter(QObject* watched, QEvent* event) {
    if (watched == footer_ && event->type() == QEvent::Resize)
        PlaceFooter();
    // The resize is only observed here; the base class decides whether the event is consumed.
    return TF_Single_Form5::eventFilter(watched, event);
}

QString TF_ProcessarContabilizacaoInconsistencia::FooterText() const {
    return footerCount_->text();
}

void TF_ProcessarContabilizacaoInconsistencia::FormCreate(QObject*) {
    core::dispatch([this] {
        const core::Variant empresa = session::EmpresaAtual();
        sEmpresaContabil = session::NomeEmpresaPorCodigo(empresa.toDouble());
        const QString& format = core::formatSettings().shortDateFormat;
        const QString inicio = core::FormatDateTime(format, session::DataHoraServidor());
        const QString fim = core::FormatDateTime(format, session::DataHoraServidor());
        // The period is assigned only after both server reads have succeeded, so an error in
        // either leaves it empty while the company name, set earlier, is kept.
        sPeriodoContabil = inicio + QStringLiteral(" a ") + fim;
    });
}

void TF_ProcessarContabilizacaoInconsistencia::B_ImprimeClick(QObject*) {
    Relatorio->deviceType = reports::DeviceType::Printer;
    reports::print(*Relatorio);
}

void TF_ProcessarContabilizacaoInconsistencia::RelatorioBeforePrint() {
    // The names must stay equal to those buildHeader gives its labels, because the result of find
    // is dereferenced at once. The captions are copied at print time, so the report takes the
    // current values of the two strings.
    Relatorio->find<reports::Label>(QStringLiteral("pplbEmpresa"))->text = sEmpresaContabil;
    Relatorio->find<reports::Label>(QStringLiteral("pplbPeriodo"))->text = sPeriodoContabil;
}

} // namespace errors
