#pragma once
// LookupDialog: what the lookup dialogs share: the toolbar strip, the read-only grid over the
// query, confirming and cancelling, and the key routing of their pop-up menus.

#include "platform/core/variant.h"

#include <QDialog>
#include <functional>

class QAction;
class QFrame;
class QMenu;
class QTableView;
class QToolButton;

namespace db {
class Query;
class QueryModel;
} // namespace db

namespace lookup {

/// The base of the lookup dialogs ("Pesquisa "): a white toolbar strip with "&OK",
/// "&Cancela" and a hidden "&Tabela" without action, a search panel set by the descendant,
/// and a read-only grid (`DBGrid1`, bold clickable titles) over `Query` on the alias
/// "Data_Base". A double click on the grid confirms. Enter, Esc and F3 reach `routeKey` before
/// the focused control sees them. Every widget carries its component name as objectName.
class LookupDialog : public QDialog {
    Q_OBJECT
public:
    ~LookupDialog() override;

protected:
    explicit LookupDialog(QWidget* parent = nullptr);

    /// Puts the search panel between the toolbar and the grid; call once.
    void setSearchPanel(QFrame* panel);
    /// Sends Enter, Esc and F3 of every child through routeKey; call at the end of the
    /// descendant's constructor, when its widgets exist.
    void installKeyRouting();
    /// Takes a key (Qt::Key_Return for both Enter keys, Qt::Key_Escape, Qt::Key_F3) meant for
    /// `target`; true when it was used.
    virtual bool routeKey(QWidget* target, int key) = 0;
    /// Runs under the dispatch whenever the dialog is shown by the program.
    virtual void FormShow() {}
    /// A double click on the grid; confirms unless the descendant does more.
    virtual void DBGrid1DblClick();

    /// Opens the query, makes its first row current and fits the columns.
    void openQuery();
    /// Fits every visible column to its title and the rows read so far. When they need more
    /// than the grid's visible width, the widest give way to a common width (never below what
    /// their title needs), so the columns stay within the dialog. The last column then fills
    /// the grid's width.
    void fitColumnsToContents();
    void selectFirstRow();
    /// The value of the 1-based field `resultField` in the current row, Null when there is
    /// none; raises core::Error when the field does not exist.
    core::Variant resultValue(int resultField) const;
    /// Shows the dialog modally: on confirmation resultValue(resultField), on cancel Null.
    core::Variant choose(int resultField);
    /// The name of the field a grid column shows, empty when it shows none.
    QString fieldNameAt(int column) const;
    /// Triggers `action` when it is enabled; true when it ran.
    static bool trigger(QAction* action);

    void B_OKClick();
    void B_CancelaClick();

    /// A menu item that shows its key; the dialog routes the keys itself (see routeKey).
    static QAction* menuItem(QMenu* menu, const char* name, const QString& caption,
                             const QString& key);
    /// Shows `menu` when `widget` asks for its context menu.
    void attachMenu(QWidget* widget, QMenu* menu);

    bool eventFilter(QObject* watched, QEvent* event) override;
    void showEvent(QShowEvent* event) override;

    QFrame* Panel_ToolBar = nullptr;
    QToolButton* B_OK = nullptr;
    QToolButton* B_Cancela = nullptr;
    QToolButton* B_Tabela = nullptr;
    QTableView* DBGrid1 = nullptr;
    db::Query* Query = nullptr;
    db::QueryModel* DataSource1 = nullptr;

    /// Adds a flat toolbar button after the others.
    QToolButton* addToolButton(const char* name, const QString& caption);

private:
    void createComponents();

    QWidget* ToolBar2 = nullptr;
};

/// A slot that runs `handler` under the dispatch; the signal's arguments are dropped.
std::function<void()> handled(std::function<void()> handler);

/// The database-wait cursor for the life of the object, restored also on error.
class WaitCursor {
public:
    WaitCursor();
    ~WaitCursor();
    WaitCursor(const WaitCursor&) = delete;
    WaitCursor& operator=(const WaitCursor&) = delete;
};

/// An object name set on a new widget.
template <class W> W* named(W* widget, const char* name) {
    widget->setObjectName(QLatin1String(name));
    return widget;
}

} // namespace lookup
