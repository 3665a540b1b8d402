#pragma once
// WordSearchDialog: the lookup dialogs that wrap a caller's select and filter it by a word
// search (TF_PesquisaGlobal5 and its predecessor TF_PesquisaGlobal2).

#include "lookup_dialog.h"

#include <QStringList>

class QComboBox;
class QLineEdit;
class QRadioButton;

namespace lookup {

/// Whether the search panel is offered.
enum pgStyle { pgSingle = 0, pgWordSearch = 1 };

/// A lookup dialog whose search panel (`Panel1`) offers a column (`ComboBox1`), an operator
/// (`ComboBox2`), a value (`Word_Search`) and a letter-case mode ("&Maiúsculas", the initial
/// choice, "Mi&núsculas", "&Idêntico"). The search replaces the statement's filter line and
/// binds the value; a title click orders by the column, keeping the filter.
///
/// Keys: Enter on a control that takes the search (`Localizar1`) searches and then moves the
/// focus to the grid; Enter anywhere else confirms (`OK1`); Esc cancels (`Cancela1`); F3
/// searches while `Pesquisar1` is enabled.
class WordSearchDialog : public LookupDialog {
    Q_OBJECT
protected:
    /// What differs between the dialogs of this kind.
    struct Look {
        QStringList operators;
        /// Captions of the menu items Pesquisar1 and Localizar1.
        QString pesquisar1;
        QString localizar1;
        /// Enter on any control of the search panel searches; otherwise only in Word_Search.
        bool panelTakesEnter = false;
        /// A click on a column title orders the statement by that column.
        bool titleClickOrders = true;
    };

    explicit WordSearchDialog(const Look& look, QWidget* parent = nullptr);

    /// The search: the command behind F3, the search buttons and Localizar1.
    virtual void Search() = 0;

    /// Wraps `sql` (see buildStatement), opens it and refills the column list with the field
    /// names, `DefaultField` (1-based) selected, and selects operator `DefaultOperator`.
    /// Database errors travel to the caller.
    void openStatement(const QString& sql, const QString& orderField, int DefaultField,
                       int DefaultOperator);
    /// Shows or hides the search panel and enables F3 with it.
    void setWordSearch(bool on);
    /// Replaces the filter line with the comparison of the chosen column, operator, value
    /// and letter case, binds the value and reopens the query, under the wait cursor.
    void applyWordSearch();
    void Localizar1Click();
    /// Adds the toolbar button B_Localiza ("&Localizar"), which runs `click` and is enabled
    /// exactly while Word_Search holds text.
    void addLocalizarButton(std::function<void()> click);
    /// Counts the rows of the open query, stopping at two (reading further would fetch the
    /// whole result), and leaves it on its first row.
    int countUpToTwo();
    /// Orders by the field of a grid column, keeping the filter.
    void DBGrid1TitleClick(int column);

    bool routeKey(QWidget* target, int key) override;

    QToolButton* B_Localiza = nullptr;
    QFrame* Panel1 = nullptr;
    QComboBox* ComboBox1 = nullptr;
    QComboBox* ComboBox2 = nullptr;
    QLineEdit* Word_Search = nullptr;
    QRadioButton* RadioMaiuscula = nullptr;
    QRadioButton* RadioMinuscula = nullptr;
    QRadioButton* RadioIdentico = nullptr;
    QMenu* PopupMenu1 = nullptr;
    QAction* Pesquisar1 = nullptr;
    QAction* OK1 = nullptr;
    QAction* Cancela1 = nullptr;
    QMenu* PopupMenu2 = nullptr;
    QAction* Localizar1 = nullptr;

private:
    bool panelTakesEnter_;
};

} // namespace lookup
