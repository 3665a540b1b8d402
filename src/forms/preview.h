#pragma once
// TF_Preview: the modal print preview window around the report viewer.

#include <QDialog>
#include <memory>

class QComboBox;
class QFrame;
class QLabel;
class QLineEdit;
class QMenu;
class QAction;

namespace lang {
class Dispatcher;
class Translator;
} // namespace lang
namespace reports {
class Report;
class Viewer;
enum class SearchDirection;
} // namespace reports

namespace forms {

class TNumEdit;
class TSpeedButton;

/// Shows a report page by page: page navigation, a go-to-page box, zoom choices, finding a
/// text, printing and a status line. The report is produced into the viewer once per showing,
/// when the page box first takes the focus. The viewer's reader keys (Viewer::navigate: arrows,
/// Page Up/Down across pages, Home/End, Ctrl+Home/End) work wherever the focus is: in the page
/// box, the viewer, and for the page keys in the zoom list and the find box too, which keep
/// their own arrows (the zoom list) and Home/End (the find box's text). The mouse wheel turns
/// the pages and Ctrl+wheel zooms (Viewer); the zoom list then shows the zoom reached. Ctrl+F
/// puts the focus in the find box; Enter or F3 finds the next hit in the pages made so far,
/// Shift+Enter or Shift+F3 the previous one, the hit marked on its page; a text not found
/// beeps and says so on the status line. Ctrl+P prints, Ctrl+G and Ctrl+Z put the focus on
/// the page box and the zoom list, Esc closes. The find controls speak the opener's language;
/// the rest of the window is in Portuguese. Every widget's object name is its component name.
class TF_Preview : public QDialog {
    Q_OBJECT
public:
    /// `languages` is the opener's language dispatcher, which the find controls follow; null
    /// keeps them in Portuguese.
    explicit TF_Preview(QWidget* parent = nullptr, lang::Dispatcher* languages = nullptr);
    ~TF_Preview() override;

    /// A new window registered as the application-wide instance `F_Preview` until it is
    /// released. The opener releases it after Execute, also when Execute raised.
    static std::unique_ptr<TF_Preview> Create(QWidget* parent = nullptr,
                                              lang::Dispatcher* languages = nullptr);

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
    QFrame* Panel4;
    QLineEdit* EdtLocalizar;
    TSpeedButton* SpeedButton7;
    TSpeedButton* SpeedButton8;
    reports::Viewer* ppViewer1;
    QFrame* Panel1;
    QLabel* L_Status;
    QMenu* PopupMenu1;
    QAction* Imprime1;
    QAction* Irparapgina1;
    QAction* Zoom1;
    QAction* Localizar1;
    QAction* LocalizarProxima1;
    QAction* LocalizarAnterior1;
    QAction* Sair1;
    lang::Translator* siLang_F_Preview;

protected:
    void showEvent(QShowEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void BuildLayout();
    void BuildFindPanel();
    void BuildPopupMenu();
    void AddTranslations();
    /// Finds the find box's text from the hit shown; says so when there is none.
    void Localizar(reports::SearchDirection direction);
    void FormShow();
    void NumEdit1Enter();
    void NumEdit1Exit();
    void NumEdit1KeyDown(int key, Qt::KeyboardModifiers modifiers);
    void AdrockComboBox1Change();
    void ppViewer1PageChange();
    void ppViewer1StatusChange();
    void ppViewer1ZoomChange();

    bool executed_ = false;
};

/// The preview window being shown by an opener, or null.
extern TF_Preview* F_Preview;

} // namespace forms
