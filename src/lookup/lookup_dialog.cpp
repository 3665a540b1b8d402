/*
 * Builds a search dialog with a button bar, room for a search panel and a grid over a query, and
 * turns the row the user picks into a return value. openQuery() fills the grid, selects the first
 * row and fits the columns; choose() runs the dialog and reads one field of the current row.
 * Button clicks, double-clicks and FormShow() run through core::dispatch. Keys reach routeKey()
 * through the event filter, which installKeyRouting() puts on the widgets existing at that moment,
 * so it must be called after they are created.
 */
#include "lookup_dialog.h"

#include "platform/core/dispatch.h"
#include "platform/core/errors.h"
#include "platform/db/query.h"
#include "platform/db/query_model.h"
#include "platform/ui/ui_font.h"

#include <QAction>
#include <QApplication>
#include <QFrame>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QMenu>
#include <QScopeGuard>
#include <QStyle>
#include <QTableView>
#include <QToolButton>
#include <QVBoxLayout>
#include <algorithm>
#include <vector>

namespace lookup {

namespace {

// Qt marks the numeric pad's Enter with the keypad modifier, so that flag is masked out before the
// test for no modifiers; Ctrl+Enter and Shift+Enter still fail it.
bool isEnter(const QKeyEvent& key) {
    const auto modifiers = key.modifiers() & ~Qt::KeypadModifier;
    return (key.key() == Qt::Key_Return || key.key() == Qt::Key_Enter) &&
           modifiers == Qt::NoModifier;
}

} // namespace

// The returned closure owns the handler, so a connection can keep it for as long as it lasts, and
// each call runs it inside core::dispatch.
std::function<void()> handled(std::function<void()> handler) {
    return [handler = std::move(handler)] {
        core::dispatch(handler);
    };
}

// Qt stacks override cursors, so these objects may be nested; the destructor takes off one level,
// also when an exception leaves the scope.
WaitCursor::WaitCursor() {
    QApplication::setOverrideCursor(Qt::WaitCursor);
}

WaitCursor::~WaitCursor() {
    QApplication::restoreOverrideCursor();
}

LookupDialog::LookupDialog(QWidget* parent) : QDialog(parent) {
    createComponents();
    connect(B_OK, &QToolButton::clicked, this, handled([this] { B_OKClick(); }));
    connect(B_Cancela, &QToolButton::clicked, this, handled([this] { B_CancelaClick(); }));
}

LookupDialog::~LookupDialog() = default;

void LookupDialog::createComponents() {
    setWindowTitle(QStringLiteral("Pesquisa "));
    setFont(ui::interfaceFont());

    Panel_ToolBar = named(new QFrame(this), "Panel_ToolBar");
    Panel_ToolBar->setFixedHeight(37);
    // A child widget normally shows its parent's background; without auto-fill the white Window
    // colour set below would not be painted.
    Panel_ToolBar->setAutoFillBackground(true);
    QPalette white = Panel_ToolBar->palette();
    white.setColor(QPalette::Window, Qt::white);
    Panel_ToolBar->setPalette(white);
    ToolBar2 = named(new QWidget(Panel_ToolBar), "ToolBar2");
    auto* toolLayout = new QHBoxLayout(ToolBar2);
    toolLayout->setContentsMargins(2, 2, 2, 2);
    toolLayout->setSpacing(0);
    // The stretch must be in the layout before the first addToolButton(), which inserts in front
    // of the last item and so keeps the buttons packed at the left.
    toolLayout->addStretch();
    B_OK = addToolButton("B_OK", QStringLiteral("&OK"));
    QFont bold = B_OK->font();
    bold.setBold(true);
    B_OK->setFont(bold);
    QPalette navy = B_OK->palette();
    navy.setColor(QPalette::ButtonText, QColor(0, 0, 128));
    B_OK->setPalette(navy);
    B_Cancela = addToolButton("B_Cancela", QStringLiteral("&Cancela"));
    B_Tabela = addToolButton("B_Tabela", QStringLiteral("&Tabela"));
    B_Tabela->setVisible(false);
    auto* Bevel_Panel = named(new QFrame(Panel_ToolBar), "Bevel_Panel");
    Bevel_Panel->setFrameShape(QFrame::HLine);
    Bevel_Panel->setFrameShadow(QFrame::Sunken);
    auto* panelLayout = new QVBoxLayout(Panel_ToolBar);
    panelLayout->setContentsMargins(0, 0, 0, 0);
    panelLayout->setSpacing(0);
    panelLayout->addWidget(ToolBar2);
    panelLayout->addWidget(Bevel_Panel);

    // Query and model are children of the dialog and are freed with it. Only the database name is
    // set here; no data is read before openQuery().
    Query = new db::Query(this);
    Query->setObjectName(QStringLiteral("Query"));
    Query->setDatabaseName(QStringLiteral("Data_Base"));
    DataSource1 = new db::QueryModel(this);
    DataSource1->setObjectName(QStringLiteral("DataSource1"));
    DataSource1->setQuery(Query);

    DBGrid1 = named(new QTableView(this), "DBGrid1");
    DBGrid1->setModel(DataSource1);
    DBGrid1->setEditTriggers(QAbstractItemView::NoEditTriggers);
    DBGrid1->setSelectionBehavior(QAbstractItemView::SelectRows);
    DBGrid1->setSelectionMode(QAbstractItemView::SingleSelection);
    DBGrid1->setTabKeyNavigation(true);
    DBGrid1->setShowGrid(true);
    DBGrid1->setSortingEnabled(false);
    DBGrid1->setContextMenuPolicy(Qt::CustomContextMenu);
    QHeaderView* titles = DBGrid1->horizontalHeader();
    // With sorting switched off a click on a title does not reorder the rows, but the header still
    // reports the click.
    titles->setSectionsClickable(true);
    titles->setSectionResizeMode(QHeaderView::Interactive);
    titles->setHighlightSections(false);
    QFont titleFont = titles->font();
    titleFont.setBold(true);
    titles->setFont(titleFont);
    DBGrid1->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    DBGrid1->verticalHeader()->setDefaultSectionSize(DBGrid1->fontMetrics().height() + 4);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(Panel_ToolBar);
    layout->addWidget(DBGrid1, 1);
}

QToolButton* LookupDialog::addToolButton(const char* name, const QString& caption) {
    auto* button = named(new QToolButton(ToolBar2), name);
    button->setText(caption);
    button->setAutoRaise(true);
    button->setFixedSize(70, 26);
    // Speed buttons never take the focus, so the keys stay with the list or the search box.
    button->setFocusPolicy(Qt::NoFocus);
    auto* toolLayout = static_cast<QHBoxLayout*>(ToolBar2->layout());
    // count() - 1 is the stretch's position: the first button goes to 0, the second to 1, each
    // after the earlier ones.
    toolLayout->insertWidget(toolLayout->count() - 1, button);
    return button;
}

void LookupDialog::setSearchPanel(QFrame* panel) {
    // Position 1 lies between the button bar at 0 and the grid. A second panel would land above
    // the first.
    static_cast<QVBoxLayout*>(layout())->insertWidget(1, panel);
}

QAction* LookupDialog::menuItem(QMenu* menu, const char* name, const QString& caption,
                                const QString& key) {
    // Qt shows the text after the tab in the menu's shortcut column but registers no shortcut for
    // it, so the key itself has to be handled elsewhere.
    return named(menu->addAction(caption + u'\t' + key), name);
}

void LookupDialog::attachMenu(QWidget* widget, QMenu* menu) {
    widget->setContextMenuPolicy(Qt::CustomContextMenu);
    // A scroll area such as the grid reports the menu position in viewport coordinates; mapping it
    // from the grid itself would shift the menu by the height of the titles.
    QWidget* origin = widget == DBGrid1 ? DBGrid1->viewport() : widget;
    connect(widget, &QWidget::customContextMenuRequested, menu,
            [menu, origin](const QPoint& at) { menu->popup(origin->mapToGlobal(at)); });
}

void LookupDialog::openQuery() {
    Query->open();
    selectFirstRow();
    fitColumnsToContents();
}

void LookupDialog::fitColumnsToContents() {
    // The first block of rows, which the grid reads anyway to fill its page.
    QAbstractItemModel* rows = DBGrid1->model();
    if (rows->rowCount() < db::QueryModel::kFetchBlock && rows->canFetchMore({}))
        rows->fetchMore({});
    QHeaderView* titles = DBGrid1->horizontalHeader();
    // The last column takes whatever width the others leave, also when the dialog is resized;
    // it is measured unstretched.
    titles->setStretchLastSection(false);
    // The guard turns the stretching back on at every exit, including the early return when all
    // columns fit.
    const auto stretch = qScopeGuard([titles] { titles->setStretchLastSection(true); });
    std::vector<int> columns;
    int total = 0;
    for (int column = 0; column < titles->count(); ++column) {
        if (titles->isSectionHidden(column) ||
            titles->sectionResizeMode(column) != QHeaderView::Interactive)
            continue;
        DBGrid1->resizeColumnToContents(column);
        columns.push_back(column);
        total += titles->sectionSize(column);
    }
    // The layout gives the grid its width also while the dialog is hidden; room is kept for
    // the row indicator and a vertical scroll bar.
    layout()->activate();
    const int available =
        DBGrid1->maximumViewportSize().width() -
        (DBGrid1->verticalHeader()->isHidden() ? 0
                                               : DBGrid1->verticalHeader()->sizeHint().width()) -
        DBGrid1->style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, DBGrid1);
    // The test for no columns also protects widths.back() below, which needs at least one element.
    if (total <= available || columns.empty())
        return;
    // The common width: the largest at which the columns fit.
    std::vector<int> widths;
    for (int column : columns)
        widths.push_back(titles->sectionSize(column));
    // Goes from the narrowest column up, keeping those that fit whole and sharing the rest evenly.
    // With widths 40, 200, 300 and 300 available: 3 * 40 = 120 fits, so below becomes 40; 40 + 2 *
    // 200 = 440 does not, so cap is (300 - 40) / 2 = 130, giving 40 + 130 + 130 = 300. The
    // division rounds down, so the sum does not pass the available width.
    std::sort(widths.begin(), widths.end());
    int cap = widths.back();
    int below = 0;
    for (std::size_t i = 0; i < widths.size(); ++i) {
        const int remaining = static_cast<int>(widths.size() - i);
        if (below + remaining * widths[i] >= available) {
            cap = (available - below) / remaining;
            break;
        }
        below += widths[i];
    }
    for (int column : columns) {
        // Only columns wider than the cap shrink, and none below its title's size hint: with a cap
        // of 130, a title needing 150 keeps 150, and the grid may then have to scroll sideways.
        if (titles->sectionSize(column) > cap)
            titles->resizeSection(column, std::max(cap, titles->sectionSizeHint(column)));
    }
}

void LookupDialog::selectFirstRow() {
    // The grid may show the query through a further model.
    const QAbstractItemModel* rows = DBGrid1->model();
    if (rows->rowCount() > 0 && rows->columnCount() > 0)
        DBGrid1->setCurrentIndex(rows->index(0, 0));
}

core::Variant LookupDialog::resultValue(int resultField) const {
    // Fields are numbered from 1 here and from 0 in the query, so 1 reads field 0. The range is
    // checked before the row, so a wrong number raises even when the search found nothing.
    if (resultField < 1 || resultField > Query->fieldCount())
        throw core::Error(
            QStringLiteral("O campo de retorno %1 não existe na pesquisa (%2 campos).")
                .arg(resultField)
                .arg(Query->fieldCount()));
    const QModelIndex current = DBGrid1->currentIndex();
    // The grid's row number is used directly as the query's, so a model placed between them must
    // keep the order of the rows. A row not fetched yet gives Null.
    if (!Query->active() || !current.isValid() || current.row() >= Query->fetchedRowCount())
        return core::Variant::null();
    return Query->value(current.row(), resultField - 1);
}

core::Variant LookupDialog::choose(int resultField) {
    // Cancelling gives Null, as does accepting without a current row, so the caller cannot tell
    // them apart. The value is read after exec() returns: the query must still be open then.
    if (exec() != QDialog::Accepted)
        return core::Variant::null();
    return resultValue(resultField);
}

QString LookupDialog::fieldNameAt(int column) const {
    const int fieldIndex = DataSource1->fieldIndex(column);
    return fieldIndex < 0 ? QString() : Query->field(fieldIndex).fieldName();
}

bool LookupDialog::trigger(QAction* action) {
    if (!action || !action->isEnabled())
        return false;
    action->trigger();
    return true;
}

void LookupDialog::B_OKClick() {
    // Accepts even when no row is current; resultValue() then supplies Null.
    done(QDialog::Accepted);
}

void LookupDialog::DBGrid1DblClick() {
    B_OKClick();
}

void LookupDialog::B_CancelaClick() {
    done(QDialog::Rejected);
}

void LookupDialog::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    // Spontaneous show events come from the window system, for example on restoring a minimised
    // window; skipping them runs FormShow() once for each show made by the program.
    if (!event->spontaneous())
        core::dispatch([this] { FormShow(); });
}

void LookupDialog::installKeyRouting() {
    // Takes the whole tree of children but leaves out windows such as menus, which keep their own
    // Enter and Escape handling. Widgets added later are not covered.
    for (QWidget* child : findChildren<QWidget*>())
        if (!child->isWindow())
            child->installEventFilter(this);
    // Repeating the installation does no harm: Qt keeps one registration per filter object, so an
    // event is not filtered twice on the same widget.
    DBGrid1->viewport()->installEventFilter(this);
    installEventFilter(this);
}

bool LookupDialog::eventFilter(QObject* watched, QEvent* event) {
    // Mouse events of the grid arrive at its viewport, hence the comparison with it; returning
    // true keeps the view from handling the double-click too.
    if (event->type() == QEvent::MouseButtonDblClick && watched == DBGrid1->viewport()) {
        core::dispatch([this] { DBGrid1DblClick(); });
        return true;
    }
    if (event->type() == QEvent::KeyPress && watched->isWidgetType()) {
        auto* key = static_cast<QKeyEvent*>(event);
        int routed = 0;
        // Return and the keypad's Enter are merged into Key_Return, so routeKey() has one code to
        // handle for both.
        if (isEnter(*key))
            routed = Qt::Key_Return;
        else if (key->modifiers() == Qt::NoModifier &&
                 (key->key() == Qt::Key_Escape || key->key() == Qt::Key_F3))
            routed = key->key();
        // True consumes the key before QDialog can apply its own Enter and Escape handling. On
        // false the widget gets it, and if it ignores the key, Qt offers it to the parent, where
        // this filter sees it again with the parent as watched.
        if (routed != 0)
            return routeKey(static_cast<QWidget*>(watched), routed);
    }
    return QDialog::eventFilter(watched, event);
}

} // namespace lookup
