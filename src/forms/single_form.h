#pragma once
// TF_Single_Form5: the keyboard behaviour of the form family.

#include "global_form.h"

#include <QTableView>

class QAction;
class QMenu;

namespace forms {

/// The inner table of a grid of the grid suite. Unlike a plain data grid (any other
/// QTableView), it receives Enter unchanged in a single form.
class TcxGridSite : public QTableView {
    Q_OBJECT
public:
    using QTableView::QTableView;
};

/// A sizeable window of the family with key preview: Enter moves to the next field, Esc and
/// "&Sair" close the window (a modal run ends with Rejected). Construction runs the base
/// creation step (FormCreate) once the components exist; a descendant runs its own creation
/// step at the end of its constructor.
class TF_Single_Form5 : public TF_Global_Form5 {
    Q_OBJECT
public:
    explicit TF_Single_Form5(QWidget* parent = nullptr);

    /// Lets the application process its pending window messages once.
    void FormCreate(QObject* sender);
    /// Runs whenever the window is shown; empty here.
    virtual void FormShow(QObject* sender);
    /// Enter (code 13) as field advance, seen before the focused control gets the key. The
    /// focused control decides: a memo (QPlainTextEdit, QTextEdit) or a grid suite's table
    /// keeps the key; a data grid moves its current column one to the right, from the last
    /// to the first, and still receives the key; any other control loses the key (set to 0)
    /// and the focus moves to the next control in tab order.
    virtual void FormKeyPress(QObject* sender, QChar& key);
    /// Closes the window.
    virtual void B_SairClick(QObject* sender);
    /// Esc: clicks B_Sair.
    void Sair1Click(QObject* sender);

    TSpeedButton* B_Sair;
    QMenu* PopupMenu3;
    QAction* Sair1;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void showEvent(QShowEvent* event) override;
};

} // namespace forms
