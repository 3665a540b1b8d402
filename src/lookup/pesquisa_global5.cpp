#include "pesquisa_global5.h"

#include "platform/core/dispatch.h"
#include "platform/core/errors.h"
#include "platform/db/query.h"
#include "platform/db/query_model.h"
#include "search_statement.h"

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QFrame>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMenu>
#include <QRadioButton>
#include <QScopeGuard>
#include <QTableView>
#include <QToolButton>

namespace lookup {

namespace {

// The database-wait cursor for the life of the object, restored also on error.
class WaitCursor {
public:
    WaitCursor() { QApplication::setOverrideCursor(Qt::WaitCursor); }
    ~WaitCursor() { QApplication::restoreOverrideCursor(); }
    WaitCursor(const WaitCursor&) = delete;
    WaitCursor& operator=(const WaitCursor&) = delete;
};

// A slot that runs `handler` under the dispatch; the signal's arguments are dropped.
auto handled(std::function<void()> handler) {
    return [handler = std::move(handler)] {
        core::dispatch(handler);
    };
}

bool isEnter(const QKeyEvent& key) {
    const auto modifiers = key.modifiers() & ~Qt::KeypadModifier;
    return (key.key() == Qt::Key_Return || key.key() == Qt::Key_Enter) &&
           modifiers == Qt::NoModifier;
}

} // namespace

TF_PesquisaGlobal5::TF_PesquisaGlobal5(QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("F_PesquisaGlobal5"));
    createComponents();

    connect(B_OK, &QToolButton::clicked, this, handled([this] { B_OKClick(); }));
    connect(B_Cancela, &QToolButton::clicked, this, handled([this] { B_CancelaClick(); }));
    connect(B_Localiza, &QToolButton::clicked, this, handled([this] { B_LocalizaClick(); }));
    connect(Pesquisar1, &QAction::triggered, this, handled([this] { B_LocalizaClick(); }));
    connect(OK1, &QAction::triggered, this, handled([this] { B_OKClick(); }));
    connect(Cancela1, &QAction::triggered, this, handled([this] { B_CancelaClick(); }));
    connect(Localizar1, &QAction::triggered, this, handled([this] { Localizar1Click(); }));
    connect(Word_Search, &QLineEdit::textChanged, this,
            core::guarded([this](const QString& text) { Word_SearchChange(text); }));
    connect(DBGrid1->horizontalHeader(), &QHeaderView::sectionClicked, this,
            core::guarded([this](int column) { DBGrid1TitleClick(column); }));
    connect(this, &QWidget::customContextMenuRequested, this,
            [this](const QPoint& at) { PopupMenu1->popup(mapToGlobal(at)); });
    connect(DBGrid1, &QWidget::customContextMenuRequested, this,
            [this](const QPoint& at) { PopupMenu1->popup(DBGrid1->viewport()->mapToGlobal(at)); });
    connect(Word_Search, &QWidget::customContextMenuRequested, this,
            [this](const QPoint& at) { PopupMenu2->popup(Word_Search->mapToGlobal(at)); });
    Query->setAfterOpen([this](db::Query&) { QueryAfterOpen(); });
    installKeyRouting();
}

TF_PesquisaGlobal5::~TF_PesquisaGlobal5() = default;

core::Variant TF_PesquisaGlobal5::Open(const QString& SQL, int ResultField, int DefaultField,
                                       int DefaultOperator, pgStyle Style,
                                       const QString& OrderField) {
    Query->close();
    Query->setSql(buildStatement(SQL, OrderField));
    openQuery();
    const auto closeQuery = qScopeGuard([this] { Query->close(); });

    const bool wordSearch = Style == pgWordSearch;
    B_Localiza->setVisible(wordSearch);
    Panel1->setVisible(wordSearch);
    Pesquisar1->setEnabled(wordSearch);
    if (wordSearch) {
        ComboBox1->clear();
        for (int i = 0; i < Query->fieldCount(); ++i)
            ComboBox1->addItem(Query->field(i).fieldName());
        ComboBox1->setCurrentIndex(DefaultField - 1);
        for (int i = ComboBox1->count() - 1; i >= 0; --i)
            if (ComboBox1->itemText(i).toUpper() == QLatin1String("ROWID"))
                ComboBox1->removeItem(i);
        ComboBox2->setCurrentIndex(DefaultOperator - 1);
    }
    tag_ = wordSearch ? 1 : 0;

    if (exec() != QDialog::Accepted)
        return core::Variant::null();
    if (ResultField < 1 || ResultField > Query->fieldCount())
        throw core::Error(
            QStringLiteral("O campo de retorno %1 não existe na pesquisa (%2 campos).")
                .arg(ResultField)
                .arg(Query->fieldCount()));
    return currentValue(ResultField - 1);
}

void TF_PesquisaGlobal5::openQuery() {
    Query->open();
    selectFirstRow();
}

void TF_PesquisaGlobal5::selectFirstRow() {
    if (DataSource1->rowCount() > 0 && DataSource1->columnCount() > 0)
        DBGrid1->setCurrentIndex(DataSource1->index(0, 0));
}

core::Variant TF_PesquisaGlobal5::currentValue(int fieldIndex) const {
    const QModelIndex current = DBGrid1->currentIndex();
    if (!Query->active() || !current.isValid() || current.row() >= Query->fetchedRowCount())
        return core::Variant::null();
    return Query->value(current.row(), fieldIndex);
}

void TF_PesquisaGlobal5::B_OKClick() {
    done(QDialog::Accepted);
}

void TF_PesquisaGlobal5::B_CancelaClick() {
    done(QDialog::Rejected);
}

void TF_PesquisaGlobal5::B_LocalizaClick() {
    {
        WaitCursor wait;
        CaseMode mode = CaseMode::AsTyped;
        if (RadioMaiuscula->isChecked())
            mode = CaseMode::Upper;
        else if (RadioMinuscula->isChecked())
            mode = CaseMode::Lower;
        const Predicate filter = searchFilter(ComboBox1->currentText(), ComboBox2->currentText(),
                                              Word_Search->text(), mode);
        QStringList lines = Query->sql();
        replaceFilter(lines, filter.comparison);
        Query->setSql(lines);
        Query->paramByName(kSearchParam).setAsString(filter.value);
        openQuery();
    }

    // Two rows are enough to know the choice is not made; reading further would fetch the
    // whole result.
    int count = 0;
    for (Query->first(); !Query->eof() && count < 2; Query->next())
        ++count;
    if (count >= 2) {
        Query->first();
        selectFirstRow();
        core::abortSilently();
    }
    if (count == 1)
        B_OKClick();
}

void TF_PesquisaGlobal5::Localizar1Click() {
    B_LocalizaClick();
    DBGrid1->setFocus();
}

void TF_PesquisaGlobal5::DBGrid1TitleClick(int column) {
    WaitCursor wait;
    const int fieldIndex = DataSource1->fieldIndex(column);
    if (fieldIndex < 0)
        return;
    QStringList lines = Query->sql();
    replaceOrder(lines, Query->field(fieldIndex).fieldName());
    Query->setSql(lines);
    openQuery();
}

void TF_PesquisaGlobal5::DBGrid1DblClick() {
    B_OKClick();
}

void TF_PesquisaGlobal5::Word_SearchChange(const QString& text) {
    B_Localiza->setEnabled(!text.isEmpty());
}

void TF_PesquisaGlobal5::FormShow() {
    if (tag_ == 1) {
        Word_Search->setFocus();
        Word_Search->selectAll();
    } else {
        DBGrid1->setFocus();
    }
}

void TF_PesquisaGlobal5::QueryAfterOpen() {
    for (int i = 0; i < Query->fieldCount(); ++i)
        if (Query->field(i).fieldName().toUpper() == QLatin1String("ROWID"))
            DataSource1->setFieldVisible(i, false);
}

void TF_PesquisaGlobal5::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    if (!event->spontaneous())
        core::dispatch([this] { FormShow(); });
}

void TF_PesquisaGlobal5::installKeyRouting() {
    for (QWidget* child : findChildren<QWidget*>())
        if (!child->isWindow())
            child->installEventFilter(this);
    DBGrid1->viewport()->installEventFilter(this);
    installEventFilter(this);
}

// Menu shortcuts are looked up from the focused control outwards before the control sees the
// key: the search box's own menu takes Enter there, the form's menu takes it everywhere else.
bool TF_PesquisaGlobal5::routeKey(QWidget* target, int key) {
    if (key == Qt::Key_Return && target == Word_Search) {
        Localizar1->trigger();
        return true;
    }
    QAction* action = nullptr;
    if (key == Qt::Key_Return)
        action = OK1;
    else if (key == Qt::Key_Escape)
        action = Cancela1;
    else if (key == Qt::Key_F3)
        action = Pesquisar1;
    if (!action || !action->isEnabled())
        return false;
    action->trigger();
    return true;
}

bool TF_PesquisaGlobal5::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::MouseButtonDblClick && watched == DBGrid1->viewport()) {
        core::dispatch([this] { DBGrid1DblClick(); });
        return true;
    }
    if (event->type() == QEvent::KeyPress && watched->isWidgetType()) {
        auto* key = static_cast<QKeyEvent*>(event);
        int routed = 0;
        if (isEnter(*key))
            routed = Qt::Key_Return;
        else if (key->modifiers() == Qt::NoModifier &&
                 (key->key() == Qt::Key_Escape || key->key() == Qt::Key_F3))
            routed = key->key();
        if (routed != 0)
            return routeKey(static_cast<QWidget*>(watched), routed);
    }
    return QDialog::eventFilter(watched, event);
}

} // namespace lookup
