#pragma once
// TF_Preview: the modal print preview window around the report viewer.

#include <QDialog>
#include <memory>

class QComboBox;
class QFrame;
class QLabel;
class QMenu;
class QAction;

namespace reports {
class Report;
class Viewer;
} // namespace reports

namespace forms {

class TNumEdit;
class TSpeedButton;

/// Shows a report page by page: page navigation, a go-to-page box, zoom choices, printing and
/// a status line. The report is produced into the viewer once per showing, when the page box
/// first takes the focus. Keys typed in the page box scroll the page (arrows, Home/End) and
/// cross pages (Page Up/Down at the page's edges, Ctrl+Home/End). Ctrl+P prints, Ctrl+G and
/// Ctrl+Z put the focus on the page box and the zoom list, Esc closes. Every widget's object
/// name is its component name.
class TF_Preview : public QDialog {
    Q_OBJECT
public:
    explicit TF_Preview(QWidget* parent = nullptr);
    ~TF_Preview() override;

    /// A new window registered as the application-wide instance `F_Preview` until it is
    /// released. The opener releases it after Execute, also when Execute raised.
    static std::unique_ptr<TF_Preview> Create(QWidget* parent = nullptr);

    /// Attaches the report to the viewer and shows the window modally; returns when it
    /// closes. The report must outlive the window.
    void Execute(reports::Report& report);

    /// Whether the report has been produced into the viewer during this showing.
    bool Executed() const { return executed_; }

    // Components.
    QWidget* ToolBar1;
    TSpeedButton* B_Sair;
    TSpeedButton* B_Imprime;
    QFrame* ToolButton7;
    QFrame* Panel2;
    TSpeedButton* SpeedButton3;
    TSpeedButton* SpeedButton4;
    TNumEdit* NumEdit1;
    TSpeedButton* SpeedButton5;
    TSpeedButton* SpeedButton6;
    QFrame* Panel3;
    QComboBox* AdrockComboBox1;
    reports::Viewer* ppViewer1;
    QFrame* Panel1;
    QLabel* L_Status;
    QMenu* PopupMenu1;
    QAction* Imprime1;
    QAction* Irparapgina1;
    QAction* Zoom1;
    QAction* Sair1;

protected:
    void showEvent(QShowEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void BuildLayout();
    void BuildPopupMenu();
    void FormShow();
    void NumEdit1Enter();
    void NumEdit1Exit();
    void NumEdit1KeyDown(int key, Qt::KeyboardModifiers modifiers);
    void AdrockComboBox1Change();
    void ppViewer1PageChange();
    void ppViewer1StatusChange();

    bool executed_ = false;
};

/// The preview window being shown by an opener, or null.
extern TF_Preview* F_Preview;

} // namespace forms
