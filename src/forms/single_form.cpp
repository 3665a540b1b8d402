/*
 * Gives a family of windows its Enter and Esc handling. The constructor builds the exit button,
 * the popup menu and its action, then filters the events of the whole application. eventFilter
 * passes on the events for which parts::enterKeyTarget returns a widget, and FormKeyPress decides
 * by the focused control whether the key is swallowed. Esc and the menu item both go through the
 * button, so they share its handler.
 */
#include "single_form.h"

#include "form_parts.h"
#include "platform/core/dispatch.h"

#include <QAction>
#include <QApplication>
#include <QKeyEvent>
#include <QMenu>
#include <QPlainTextEdit>
#include <QTextEdit>

namespace forms {

namespace {

constexpr char16_t kEnter = 13;

bool isMemo(const QWidget* widget) {
    return qobject_cast<const QPlainTextEdit*>(widget) || qobject_cast<const QTextEdit*>(widget);
}

// The grid's current column one to the right, from the last back to the first.
void advanceColumn(QTableView& grid) {
    const QAbstractItemModel* model = grid.model();
    if (!model || model->rowCount() == 0 || model->columnCount() == 0)
        return;
    // With no current cell the index is invalid (row -1, column -1), which gives row 0, column 0.
    // In a grid of 3 columns, column 1 moves to 2, and column 2 wraps to 0 in the same row.
    const QModelIndex current = grid.currentIndex();
    const int column = current.column() + 1 >= model->columnCount() ? 0 : current.column() + 1;
    grid.setCurrentIndex(model->index(std::max(current.row(), 0), column));
}

} // namespace

TF_Single_Form5::TF_Single_Form5(QWidget* parent) : TF_Global_Form5(parent) {
    setObjectName(QStringLiteral("F_Single_Form5"));
    setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                   Qt::WindowMinimizeButtonHint | Qt::WindowCloseButtonHint);
    setMinimumSize(0, 0);
    setMaximumSize(QWIDGETSIZE_MAX, QWIDGETSIZE_MAX);
    resize(398, 210);
    QPalette black = palette();
    black.setColor(QPalette::WindowText, Qt::black);
    setPalette(black);

    B_Sair = AddToolButton(QStringLiteral("B_Sair"), QStringLiteral("&Sair"),
                           QStringLiteral("Fechar a tela"));
    B_Sair->OnClick = [this](QObject* sender) {
        B_SairClick(sender);
    };

    PopupMenu3 = new QMenu(this);
    PopupMenu3->setObjectName(QStringLiteral("PopupMenu3"));
    Sair1 = PopupMenu3->addAction(QStringLiteral("&Sair"));
    Sair1->setObjectName(QStringLiteral("Sair1"));
    Sair1->setShortcut(Qt::Key_Escape);
    Sair1->setShortcutContext(Qt::WindowShortcut);
    // The form carries the menu's shortcut even while the menu is closed.
    addAction(Sair1);
    connect(Sair1, &QAction::triggered, this, core::guarded([this](bool) { Sair1Click(Sair1); }));
    setContextMenuPolicy(Qt::CustomContextMenu);
    connect(this, &QWidget::customContextMenuRequested, this,
            [this](const QPoint& at) { PopupMenu3->popup(mapToGlobal(at)); });

    // Key preview: the window sees every key before the focused control.
    qApp->installEventFilter(this);
    // Must stay last: FormCreate processes pending events, which may already reach the filter and
    // the handlers set up above.
    FormCreate(this);
}

void TF_Single_Form5::FormCreate(QObject*) {
    QCoreApplication::processEvents();
}

void TF_Single_Form5::FormShow(QObject*) {}

void TF_Single_Form5::FormKeyPress(QObject*, QChar& key) {
    if (key != QChar(kEnter))
        return;
    QWidget* active = focusWidget();
    // TcxGridSite derives from QTableView, so it has to be tested before the general grid case
    // below, which would otherwise move its column.
    if (isMemo(active) || qobject_cast<TcxGridSite*>(active))
        return;
    if (auto* grid = qobject_cast<QTableView*>(active)) {
        advanceColumn(*grid);
        return;
    }
    // The null character is the signal to eventFilter that the key was used up.
    key = QChar(0);
    focusNextChild();
}

void TF_Single_Form5::B_SairClick(QObject*) {
    close();
}

void TF_Single_Form5::Sair1Click(QObject*) {
    // Clicking the button rather than calling close() keeps a replaced OnClick in force for Esc
    // too, and a disabled button blocks both.
    B_Sair->click();
}

bool TF_Single_Form5::eventFilter(QObject* watched, QEvent* event) {
    QWidget* widget = parts::enterKeyTarget(this, watched, event);
    if (!widget)
        return TF_Global_Form5::eventFilter(watched, event);
    QChar typed(kEnter);
    core::dispatch([&] { FormKeyPress(widget, typed); });
    // True stops the event here; a key left at 13 goes on to the focused control.
    return typed.isNull();
}

void TF_Single_Form5::showEvent(QShowEvent* event) {
    TF_Global_Form5::showEvent(event);
    core::dispatch([this] { FormShow(this); });
}

} // namespace forms
