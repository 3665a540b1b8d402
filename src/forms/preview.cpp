/*
 * Runs a modal print preview: a report viewer with page, zoom and find controls, a popup menu
 * whose actions double as window shortcuts, and a status label. The controls command the viewer
 * directly, and the viewer's page, status and zoom signals write the outcome back into the page
 * box, the label and the zoom list. Execute attaches the report and shows the window; FormShow
 * then clears `executed_` and focuses the page box, and that box gaining the focus is what
 * generates the report. Construction has a fixed order, since the members are plain pointers
 * filled in by the Build methods.
 */
#include "preview.h"

#include "numedit.h"
#include "platform/core/dispatch.h"
#include "platform/core/formatting.h"
#include "platform/core/variant.h"
#include "platform/lang/translator.h"
#include "platform/reports/viewer.h"
#include "platform/ui/ui_font.h"
#include "preview_parts.h"
#include "speed_button.h"
#include "text_fit.h"

#include <QAction>
#include <QComboBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QStyle>
#include <QVBoxLayout>
#include <algorithm>
#include <climits>

namespace forms {

// Does not own the window. Create sets it and the destructor clears it; with two windows alive it
// points to the one created last.
TF_Preview* F_Preview = nullptr;

// The panel gets a QVBoxLayout whose first row is the caption. Callers append their own row
// through that layout, and AddTranslations finds the caption as the panel's QLabel, so both the
// layout type and the label are relied on elsewhere. `parent` owns the panel.
QFrame* loweredPanel(const QString& name, const QString& caption, int width, int height,
                     QWidget* parent) {
    auto* panel = new QFrame(parent);
    panel->setObjectName(name);
    panel->setFrameStyle(QFrame::Panel | QFrame::Sunken);
    // The design width is the least: the panel grows with what its controls need.
    panel->setMinimumWidth(width);
    panel->setFixedHeight(height);
    auto* layout = new QVBoxLayout(panel);
    layout->setContentsMargins(2, 1, 2, 2);
    layout->setSpacing(1);
    auto* label = new QLabel(caption, panel);
    label->setAlignment(Qt::AlignCenter);
    layout->addWidget(label);
    return panel;
}

// `hint` is read as UTF-8 because the tooltips hold accented letters, `name` as Latin-1. `parent`
// supplies the style for the icon, so it must not be null.
TSpeedButton* pageButton(const char* name, const char* hint, QStyle::StandardPixmap glyph,
                         QWidget* parent) {
    auto* button = new TSpeedButton(QString::fromLatin1(name), {}, QString::fromUtf8(hint), parent);
    button->setIcon(parent->style()->standardIcon(glyph));
    button->setToolButtonStyle(Qt::ToolButtonIconOnly);
    button->setFixedSize(25, 25);
    return button;
}

TF_Preview::TF_Preview(QWidget* parent, lang::Dispatcher* languages) : QDialog(parent) {
    setObjectName(QStringLiteral("F_Preview"));
    setWindowTitle(QString::fromUtf8("Visualização"));
    setFont(ui::interfaceFont());
    resize(979, 692);
    // The order matters: AddTranslations dereferences the find panel from BuildLayout and the
    // actions from BuildPopupMenu, and it creates the translator on which setDispatcher is called.
    // The handlers are bound last, when the widgets they touch exist.
    BuildLayout();
    BuildPopupMenu();
    AddTranslations();
    siLang_F_Preview->setDispatcher(languages);

    B_Sair->OnClick = [this](QObject*) {
        close();
    };
    B_Imprime->OnClick = [this](QObject*) {
        ppViewer1->print();
    };
    SpeedButton3->OnClick = [this](QObject*) {
        ppViewer1->firstPage();
    };
    SpeedButton4->OnClick = [this](QObject*) {
        ppViewer1->priorPage();
    };
    SpeedButton5->OnClick = [this](QObject*) {
        ppViewer1->nextPage();
    };
    SpeedButton6->OnClick = [this](QObject*) {
        ppViewer1->lastPage();
    };
    NumEdit1->OnEnter = [this](TNumEdit&) {
        NumEdit1Enter();
    };
    NumEdit1->OnExit = [this](TNumEdit&) {
        NumEdit1Exit();
    };
    NumEdit1->OnKeyDown = [this](TNumEdit&, int& key, Qt::KeyboardModifiers modifiers) {
        NumEdit1KeyDown(key, modifiers);
    };
    // `activated` fires only when the user picks an item, unlike `currentIndexChanged`. FormShow
    // and ppViewer1ZoomChange can therefore set the index without sending a zoom command back to
    // the viewer.
    connect(AdrockComboBox1, &QComboBox::activated, this,
            core::guarded([this](int) { AdrockComboBox1Change(); }));
    connect(ppViewer1, &reports::Viewer::pageChanged, this,
            core::guarded([this] { ppViewer1PageChange(); }));
    connect(ppViewer1, &reports::Viewer::statusChanged, this,
            core::guarded([this] { ppViewer1StatusChange(); }));
    connect(ppViewer1, &reports::Viewer::zoomChanged, this,
            core::guarded([this] { ppViewer1ZoomChange(); }));
}

TF_Preview::~TF_Preview() {
    // Destroying an older window must leave a newer one registered, hence the test.
    if (F_Preview == this)
        F_Preview = nullptr;
}

// The caller owns the window through the returned pointer. A given `parent` would also delete the
// window as its child, so the pointer has to be destroyed before the parent is.
std::unique_ptr<TF_Preview> TF_Preview::Create(QWidget* parent, lang::Dispatcher* languages) {
    auto preview = std::make_unique<TF_Preview>(parent, languages);
    F_Preview = preview.get();
    return preview;
}

void TF_Preview::BuildLayout() {
    ToolBar1 = new QWidget(this);
    ToolBar1->setObjectName(QStringLiteral("ToolBar1"));
    ToolBar1->setFixedHeight(55);

    B_Sair = new TSpeedButton(QStringLiteral("B_Sair"), QStringLiteral("&Sair"),
                              QStringLiteral("Fechar a janela"), ToolBar1);
    B_Sair->setFixedSize(65, 50);
    B_Imprime = new TSpeedButton(QStringLiteral("B_Imprime"), QStringLiteral("&Imprime"),
                                 QString::fromUtf8("Imprimir o relatório"), ToolBar1);
    B_Imprime->setFixedSize(87, 50);
    ToolButton7 = new QFrame(ToolBar1);
    ToolButton7->setObjectName(QStringLiteral("ToolButton7"));
    ToolButton7->setFrameStyle(QFrame::VLine | QFrame::Sunken);

    Panel2 =
        loweredPanel(QStringLiteral("Panel2"), QString::fromUtf8("Paginação"), 155, 49, ToolBar1);
    SpeedButton3 =
        pageButton("SpeedButton3", "Primeira página", QStyle::SP_MediaSkipBackward, Panel2);
    SpeedButton4 =
        pageButton("SpeedButton4", "Página anterior", QStyle::SP_MediaSeekBackward, Panel2);
    NumEdit1 = new TNumEdit(QStringLiteral("NumEdit1"), Panel2);
    NumEdit1->SetAlignment(taCenter);
    NumEdit1->SetDecimals(0);
    NumEdit1->SetShowSeparator(true);
    QFont bold = NumEdit1->font();
    bold.setBold(true);
    bold.setPointSize(10);
    NumEdit1->setFont(bold);
    // The box takes (and shows) page numbers of six digits, grouped.
    NumEdit1->setFixedSize(std::max(34, lineEditWidthFor(*NumEdit1, core::groupedText(999999, 0))),
                           24);
    NumEdit1->setToolTip(QString::fromUtf8("Ir para a página ..."));
    NumEdit1->SetValue(1.0);
    NumEdit1->installEventFilter(this);
    SpeedButton5 =
        pageButton("SpeedButton5", "Próxima página", QStyle::SP_MediaSeekForward, Panel2);
    SpeedButton6 = pageButton("SpeedButton6", "Última página", QStyle::SP_MediaSkipForward, Panel2);
    auto* pages = new QHBoxLayout;
    pages->setSpacing(2);
    // The casts give the braced list a single element type; with differing pointer types the loop
    // would not compile.
    for (QWidget* w : {static_cast<QWidget*>(SpeedButton3), static_cast<QWidget*>(SpeedButton4),
                       static_cast<QWidget*>(NumEdit1), static_cast<QWidget*>(SpeedButton5),
                       static_cast<QWidget*>(SpeedButton6)})
        pages->addWidget(w);
    // The unchecked cast holds because loweredPanel installs a QVBoxLayout; the QLayout that
    // layout() returns has no addLayout.
    static_cast<QVBoxLayout*>(Panel2->layout())->addLayout(pages);

    Panel3 = loweredPanel(QStringLiteral("Panel3"), QStringLiteral("Zoom"), 138, 49, ToolBar1);
    AdrockComboBox1 = new QComboBox(Panel3);
    AdrockComboBox1->setObjectName(QStringLiteral("AdrockComboBox1"));
    AdrockComboBox1->setToolTip(QStringLiteral("Zoom"));
    // The texts and their order are used as data. AdrockComboBox1Change compares the first three
    // texts and reads the others as a number followed by one character, ppViewer1ZoomChange
    // searches for the percentages, and FormShow expects page width at index 0.
    AdrockComboBox1->addItems({QString::fromUtf8("Largura da Página"),
                               QString::fromUtf8("Página Inteira"),
                               QStringLiteral("Tamanho Normal"), QStringLiteral("10%"),
                               QStringLiteral("25%"), QStringLiteral("50%"), QStringLiteral("75%"),
                               QStringLiteral("100%"), QStringLiteral("150%")});
    Panel3->layout()->addWidget(AdrockComboBox1);
    // Its page keys turn the page (eventFilter).
    AdrockComboBox1->installEventFilter(this);

    // Has to run before the toolbar row and the tab order below, which use the Panel4 and
    // EdtLocalizar it creates.
    BuildFindPanel();

    auto* tools = new QHBoxLayout(ToolBar1);
    tools->setContentsMargins(2, 2, 2, 2);
    tools->setSpacing(2);
    for (QWidget* w : {static_cast<QWidget*>(B_Sair), static_cast<QWidget*>(B_Imprime),
                       static_cast<QWidget*>(ToolButton7), static_cast<QWidget*>(Panel2),
                       static_cast<QWidget*>(Panel3), static_cast<QWidget*>(Panel4)})
        tools->addWidget(w);
    tools->addStretch();

    auto* line = new QFrame(this);
    line->setFrameStyle(QFrame::HLine | QFrame::Sunken);

    ppViewer1 = new reports::Viewer(this);
    ppViewer1->setObjectName(QStringLiteral("ppViewer1"));
    ppViewer1->setDeadSpace(30);
    ppViewer1->setZoomSetting(reports::Viewer::ZoomSetting::PageWidth);

    Panel1 = new QFrame(this);
    Panel1->setObjectName(QStringLiteral("Panel1"));
    Panel1->setFixedHeight(15);
    L_Status = new QLabel(QStringLiteral("..."), Panel1);
    L_Status->setObjectName(QStringLiteral("L_Status"));
    QFont statusFont = L_Status->font();
    statusFont.setBold(true);
    L_Status->setFont(statusFont);
    auto* status = new QHBoxLayout(Panel1);
    status->setContentsMargins(2, 0, 2, 0);
    status->addWidget(L_Status);

    auto* root = new QVBoxLayout(this);
    root->setContentsMargins(0, 0, 0, 0);
    root->setSpacing(0);
    root->addWidget(ToolBar1);
    root->addWidget(line);
    root->addWidget(ppViewer1, 1);
    root->addWidget(Panel1);

    // The page box comes first in the tab order, so it takes the focus when the window opens.
    setTabOrder(NumEdit1, AdrockComboBox1);
    setTabOrder(AdrockComboBox1, EdtLocalizar);
    setTabOrder(EdtLocalizar, ppViewer1);
}

void TF_Preview::BuildPopupMenu() {
    PopupMenu1 = new QMenu(this);
    PopupMenu1->setObjectName(QStringLiteral("PopupMenu1"));
    // Builds one menu entry. The handler is captured by value because the parameter ends with this
    // call, while the connection lives as long as the action and the window.
    auto item = [this](const char* name, const char* caption, const QKeySequence& shortcut,
                       std::function<void()> handler) {
        QAction* action = PopupMenu1->addAction(QString::fromUtf8(caption));
        action->setObjectName(QString::fromLatin1(name));
        action->setShortcut(shortcut);
        connect(action, &QAction::triggered, this, core::guarded([handler](bool) { handler(); }));
        // Added to the window too, so the shortcuts work while the menu is closed.
        addAction(action);
        return action;
    };
    Imprime1 = item("Imprime1", "Imprime", QKeySequence(Qt::CTRL | Qt::Key_P),
                    [this] { ppViewer1->print(); });
    PopupMenu1->addSeparator();
    // Only moves the focus. The jump itself follows when the user presses Enter in the page box or
    // leaves it.
    Irparapgina1 = item("Irparapgina1", "Ir para página ...", QKeySequence(Qt::CTRL | Qt::Key_G),
                        [this] { NumEdit1->setFocus(Qt::ShortcutFocusReason); });
    Zoom1 = item("Zoom1", "Zoom", QKeySequence(Qt::CTRL | Qt::Key_Z),
                 [this] { AdrockComboBox1->setFocus(Qt::ShortcutFocusReason); });
    Localizar1 = item("Localizar1", "Localizar ...", QKeySequence(Qt::CTRL | Qt::Key_F), [this] {
        EdtLocalizar->setFocus(Qt::ShortcutFocusReason);
        EdtLocalizar->selectAll();
    });
    LocalizarProxima1 = item("LocalizarProxima1", "Localizar próxima", QKeySequence(Qt::Key_F3),
                             [this] { Localizar(reports::SearchDirection::Forward); });
    LocalizarAnterior1 =
        item("LocalizarAnterior1", "Localizar anterior", QKeySequence(Qt::SHIFT | Qt::Key_F3),
             [this] { Localizar(reports::SearchDirection::Backward); });
    PopupMenu1->addSeparator();
    Sair1 = item("Sair1", "Sair", QKeySequence(Qt::Key_Escape), [this] { close(); });

    setContextMenuPolicy(Qt::CustomContextMenu);
    // `pos` is in window coordinates, while popup() wants screen ones. popup() returns at once,
    // and the chosen action's own connection does the work.
    connect(this, &QWidget::customContextMenuRequested, this,
            [this](const QPoint& pos) { PopupMenu1->popup(mapToGlobal(pos)); });
}

// The report has to be attached before exec(), because showing the window leads through the page
// box's focus to generate(). It is detached once the window closes, so the viewer does not keep a
// pointer to the caller's report.
void TF_Preview::Execute(reports::Report& report) {
    ppViewer1->setReport(&report);
    setWindowState(windowState() | Qt::WindowMaximized);
    exec();
    ppViewer1->setReport(nullptr);
}

void TF_Preview::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    core::dispatch([this] { FormShow(); });
}

void TF_Preview::FormShow() {
    // Reset before the focus moves: entering the page box runs NumEdit1Enter, which would skip
    // generating if the flag were still set from an earlier showing.
    executed_ = false;
    // Not a choice of the user: the viewer keeps its own page-width setting.
    AdrockComboBox1->setCurrentIndex(0);
    NumEdit1->setFocus(Qt::OtherFocusReason);
}

void TF_Preview::keyPressEvent(QKeyEvent* event) {
    // The keys the focused control left over go to the page; the page box passed its own on
    // already (NumEdit1KeyDown).
    bool navigated = false;
    // Without this test a Page Down that the page box hands on could turn two pages, one from
    // NumEdit1KeyDown and one from here.
    if (focusWidget() != NumEdit1)
        core::dispatch([&] { navigated = ppViewer1->navigate(event->key(), event->modifiers()); });
    if (navigated)
        event->accept();
    else
        QDialog::keyPressEvent(event);
}

// Serves the page box, the zoom list and the find box. Returning true swallows the event; whatever
// is not claimed goes on to the control as usual.
bool TF_Preview::eventFilter(QObject* watched, QEvent* event) {
    // The menu's shortcuts win over the text boxes' own keys (Ctrl+Z is their undo).
    if ((watched == NumEdit1 || watched == EdtLocalizar) &&
        event->type() == QEvent::ShortcutOverride) {
        // Holds the key with its modifiers, so Ctrl+Z compares equal to the shortcut of Zoom1.
        // actions() has the menu's entries because BuildPopupMenu added each of them to the window
        // as well.
        const QKeySequence pressed(static_cast<QKeyEvent*>(event)->keyCombination());
        for (const QAction* action : actions()) {
            // Swallowing the ShortcutOverride keeps the box from accepting it. An accepted one
            // would make Qt deliver the key to the box as typing instead of triggering the
            // shortcut.
            if (action->shortcut() == pressed)
                return true;
        }
    }
    if (event->type() != QEvent::KeyPress)
        return QDialog::eventFilter(watched, event);
    const auto* key = static_cast<QKeyEvent*>(event);
    // The zoom list keeps its arrows; the page keys turn the page.
    if (watched == AdrockComboBox1) {
        // These keys are swallowed whether or not the viewer could move, so they never change the
        // selected zoom. The arrows take the default branch and reach the list.
        switch (key->key()) {
        case Qt::Key_PageUp:
        case Qt::Key_PageDown:
        case Qt::Key_Home:
        case Qt::Key_End:
            core::dispatch([&] { ppViewer1->navigate(key->key(), key->modifiers()); });
            return true;
        default:
            break;
        }
    }
    // Covers both the main Enter key and the keypad's. The key is swallowed after the search, so
    // neither the box nor the dialog acts on it too.
    if (watched == EdtLocalizar && (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter)) {
        const bool backward = key->modifiers() & Qt::ShiftModifier;
        core::dispatch([&] {
            Localizar(backward ? reports::SearchDirection::Backward
                               : reports::SearchDirection::Forward);
        });
        return true;
    }
    return QDialog::eventFilter(watched, event);
}

// Produces the report when the page box is entered for the first time since FormShow. The flag is
// set after generate(), so an exception from it leaves the flag false and the next entry tries
// again.
void TF_Preview::NumEdit1Enter() {
    if (executed_)
        return;
    ppViewer1->generate();
    executed_ = true;
}

// Sends the viewer to the page in the box; runs on leaving the box and, through NumEdit1KeyDown,
// on Enter. As ppViewer1PageChange keeps the box at the viewer's page, leaving it without typing
// asks for the page already shown.
void TF_Preview::NumEdit1Exit() {
    const long double value = NumEdit1->Value();
    const long long page = core::textToInt(core::Variant(static_cast<double>(value)).toString());
    // Clamped before narrowing to int: 3000000000 becomes 2147483647, where a bare cast would give
    // -1294967296. The explicit template argument is needed because the limits are int and `page`
    // is not.
    ppViewer1->gotoPage(static_cast<int>(std::clamp<long long>(page, INT_MIN, INT_MAX)));
}

// Gets the key by value although OnKeyDown offers a reference, so the box still sees the key
// unchanged afterwards.
void TF_Preview::NumEdit1KeyDown(int key, Qt::KeyboardModifiers modifiers) {
    if (key == Qt::Key_Return || key == Qt::Key_Enter)
        NumEdit1Exit();
    else
        ppViewer1->navigate(key, modifiers);
}

void TF_Preview::AdrockComboBox1Change() {
    // A copy of the text, so the choice stays fixed even if a zoomChanged signal reselects the
    // list while the branches below run.
    const QString item = AdrockComboBox1->currentText();
    if (item == QString::fromUtf8("Largura da Página")) {
        ppViewer1->setZoomSetting(reports::Viewer::ZoomSetting::PageWidth);
    } else if (item == QString::fromUtf8("Página Inteira")) {
        ppViewer1->setZoomSetting(reports::Viewer::ZoomSetting::WholePage);
    } else if (item == QStringLiteral("Tamanho Normal")) {
        ppViewer1->setZoomPercentage(100);
    } else {
        // Drops the percent sign: "75%" becomes "75" and then 75. An item that is not a number
        // would yield 0 from toInt.
        QString digits = item;
        digits.chop(1);
        ppViewer1->setZoomPercentage(digits.toInt());
    }
    // Leaves the list, so that the arrow keys go to the viewer through the page box instead of
    // changing the zoom choice.
    NumEdit1->setFocus(Qt::OtherFocusReason);
}

void TF_Preview::ppViewer1PageChange() {
    NumEdit1->SetValue(ppViewer1->absolutePageNo());
}

void TF_Preview::ppViewer1StatusChange() {
    L_Status->setText(ppViewer1->statusText());
}

// Shows the zoom reached, whether or not the list offers it. 75 finds the item "75%" at index 6;
// 63 finds nothing, and findText returns -1, which clears the selection and lets the placeholder
// "63%" appear. A zoom of 100 selects "100%", not "Tamanho Normal".
void TF_Preview::ppViewer1ZoomChange() {
    const QString percentage = QStringLiteral("%1%").arg(ppViewer1->zoomPercentage());
    AdrockComboBox1->setPlaceholderText(percentage);
    AdrockComboBox1->setCurrentIndex(AdrockComboBox1->findText(percentage));
}

} // namespace forms
