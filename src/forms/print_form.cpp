/*
 * Provides a base report window with a toolbar, a client area, guarded preview and print buttons,
 * and Enter as a step to the next field. The constructor builds the widgets, binds the click
 * handlers and then calls FormCreate, which saves those handlers and puts guarded wrappers in
 * their place. A click thus passes through RunGuarded, where one flag shared by both buttons stops
 * a second run while the first is busy. Enter presses come in through an application-wide event
 * filter and are settled by FormKeyPress.
 */
#include "print_form.h"

#include "form_parts.h"
#include "platform/core/dispatch.h"
#include "platform/core/errors.h"
#include "platform/lang/dispatcher.h"
#include "platform/lang/translator.h"
#include "platform/ui/ui_font.h"

#include <QApplication>
#include <QFrame>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPrinter>
#include <QTableView>
#include <QTextEdit>

namespace forms {

namespace {

// Carriage return, the character eventFilter hands to FormKeyPress for an Enter press.
constexpr char16_t kEnter = 13;

} // namespace

// A fixed single border with the system menu only. Without the customize hint an X11 window
// manager takes the default decorations, a maximise button that does nothing among them.
TF_Print_Form5::TF_Print_Form5(QWidget* parent, lang::Dispatcher* languages)
    : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                          Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint |
                          Qt::MSWindowsFixedSizeDialogHint) {
    setObjectName(QStringLiteral("F_Print_Form5"));
    BuildLayout();
    AddTranslations();
    SetLanguageDispatcher(languages);

    // The bindings of the base layout; overriding the handlers takes their place.
    B_Visualiza->OnClick = [this](QObject* sender) {
        B_VisualizaClick(sender);
    };
    B_Imprime->OnClick = [this](QObject* sender) {
        B_ImprimeClick(sender);
    };
    B_Sair->OnClick = [this](QObject* sender) {
        B_SairClick(sender);
    };

    // Key preview: the window sees every key before the focused control.
    qApp->installEventFilter(this);
    // Has to follow the bindings above, because it saves the handlers it finds on the buttons.
    // Called from the constructor, it runs this class's version even where a descendant overrides
    // it.
    FormCreate(this);
}

TF_Print_Form5::~TF_Print_Form5() = default;

void TF_Print_Form5::BuildLayout() {
    setFont(ui::interfaceFont());
    setFixedSize(481, 199);

    const parts::ToolbarPanel toolbar = parts::toolbarPanel(this);
    Panel_ToolBar = toolbar.panel;
    Panel_TopToolBar = toolbar.top;
    ToolBar1 = toolbar.bar;
    Bevel_Panel = toolbar.bevel;

    // The buttons start without caption or hint.
    auto button = [this](const char* name) {
        auto* b = new TSpeedButton(QString::fromLatin1(name), {}, {}, ToolBar1);
        b->setFixedSize(65, 26);
        return b;
    };
    B_Visualiza = button("B_Visualiza");
    B_Imprime = button("B_Imprime");
    B_Exportar = button("B_Exportar");
    B_Envia = button("B_Envia");
    B_Sair = button("B_Sair");
    // Hidden buttons take no room in the toolbar row, so the visible ones close up.
    B_Exportar->setVisible(false);
    B_Envia->setVisible(false);
    ToolButton1 = new QFrame(ToolBar1);
    ToolButton1->setObjectName(QStringLiteral("ToolButton1"));
    ToolButton1->setFixedWidth(8);

    auto* toolLayout = new QHBoxLayout(ToolBar1);
    toolLayout->setContentsMargins(0, 0, 0, 0);
    toolLayout->setSpacing(0);
    for (QWidget* w : {static_cast<QWidget*>(B_Visualiza), static_cast<QWidget*>(B_Imprime),
                       static_cast<QWidget*>(B_Exportar), static_cast<QWidget*>(B_Envia),
                       static_cast<QWidget*>(B_Sair), static_cast<QWidget*>(ToolButton1)})
        toolLayout->addWidget(w);
    // The stretch pushes Panel_Trabalhando, added after it, to the right end of the toolbar.
    toolLayout->addStretch();

    Panel_Trabalhando = new QWidget(ToolBar1);
    Panel_Trabalhando->setObjectName(QStringLiteral("Panel_Trabalhando"));
    auto* workingLayout = new QHBoxLayout(Panel_Trabalhando);
    workingLayout->setContentsMargins(0, 0, 6, 0);
    L_Trabalhando = new QLabel(Panel_Trabalhando);
    L_Trabalhando->setObjectName(QStringLiteral("L_Trabalhando"));
    B_Cancelar = new TSpeedButton(QStringLiteral("B_Cancelar"), {}, {}, Panel_Trabalhando);
    B_Cancelar->setToolButtonStyle(Qt::ToolButtonTextOnly);
    B_Cancelar->setAutoRaise(false);
    // A cursor of its own keeps the button from inheriting one set on the window or the toolbar.
    B_Cancelar->setCursor(Qt::ArrowCursor);
    workingLayout->addWidget(L_Trabalhando);
    workingLayout->addWidget(B_Cancelar);
    Panel_Trabalhando->setVisible(false);
    toolLayout->addWidget(Panel_Trabalhando);

    ClientArea = parts::clientArea(this, Panel_ToolBar);
}

void TF_Print_Form5::SetLanguageDispatcher(lang::Dispatcher* languages) {
    siLang_F_Print_Form5->setDispatcher(languages);
}

void TF_Print_Form5::FormCreate(QObject*) {
    QCoreApplication::processEvents();
    // Wrapping twice would save the guarded wrapper as the inner handler. A click would then enter
    // RunGuarded a second time from within itself, find BotaoClicado set and abort, so the real
    // handler would never run.
    if (!wrapped_) {
        wrapped_ = true;
        EventoVisualizaFilho = B_Visualiza->OnClick;
        EventoImprimeFilho = B_Imprime->OnClick;
        B_Visualiza->OnClick = [this](QObject* sender) {
            VisualizaProtegido(sender);
        };
        B_Imprime->OnClick = [this](QObject* sender) {
            ImprimeProtegido(sender);
        };
    }
    BotaoClicado = false;
}

void TF_Print_Form5::FormShow(QObject*) {}

void TF_Print_Form5::B_VisualizaClick(QObject*) {}

void TF_Print_Form5::B_ImprimeClick(QObject*) {}

void TF_Print_Form5::B_SairClick(QObject*) {
    close();
}

void TF_Print_Form5::ToolButton6Click(QObject*) {
    close();
}

void TF_Print_Form5::B_ConfiguraClick(QObject*) {
    // Created on first use and then kept, so later openings of the dialog work on the same printer
    // object.
    if (!PrintDialog1)
        PrintDialog1 = std::make_unique<QPrinter>();
    ui::printDialog(*PrintDialog1);
}

void TF_Print_Form5::VisualizaProtegido(QObject* sender) {
    RunGuarded(EventoVisualizaFilho, sender);
}

void TF_Print_Form5::ImprimeProtegido(QObject* sender) {
    RunGuarded(EventoImprimeFilho, sender);
}

// Runs a button's saved handler unless a preview or print is already under way. Releasing the
// focus first lets the edited field finish its exit handling; an abort there leaves before the
// flag is touched.
void TF_Print_Form5::RunGuarded(const TSpeedButton::ClickEvent& handler, QObject* sender) {
    // The numeric edit's abort in its exit handling stops the click.
    parts::releaseFocus(this);
    // Reached when a handler still running lets another click through. This abort comes before
    // `reset` exists, so the flag of the running click stays set.
    if (BotaoClicado)
        core::abortSilently();
    BotaoClicado = true;
    // Clears the flag on every way out of the handler, exceptions included; otherwise both buttons
    // would stay blocked after a failure.
    struct Reset {
        bool& flag;
        ~Reset() { flag = false; }
    } reset{BotaoClicado};
    if (handler)
        handler(sender);
}

// Decides what Enter does in the focused control. Setting `key` to 0 tells eventFilter that the
// press is used up; leaving it at 13 lets the control have it as well.
void TF_Print_Form5::FormKeyPress(QObject*, QChar& key) {
    if (key != QChar(kEnter))
        return;
    QWidget* active = focusWidget();
    if (auto* grid = qobject_cast<QTableView*>(active)) {
        QAbstractItemModel* model = grid->model();
        if (!model || model->rowCount() == 0)
            return;
        const QModelIndex current = grid->currentIndex();
        // Steps one cell right and wraps to the first column of the same row: with 4 columns, 1
        // goes to 2 and 3 goes to 0. Without a current cell, row and column are -1 and the result
        // is cell 0,0.
        const int column = current.column() >= model->columnCount() - 1 ? 0 : current.column() + 1;
        grid->setCurrentIndex(model->index(std::max(current.row(), 0), column));
        return;
    }
    // In multi-line editors Enter stays a line break.
    if (qobject_cast<QPlainTextEdit*>(active) || qobject_cast<QTextEdit*>(active))
        return;
    key = QChar(0);
    // Enter goes from field to field: a speed button a descendant lets Tab reach is passed by.
    const auto buttons = findChildren<TSpeedButton*>().size();
    focusNextChild();
    for (qsizetype passed = 0; passed < buttons && qobject_cast<TSpeedButton*>(focusWidget());
         ++passed)
        focusNextChild();
}

// Installed on the application, so it sees events of other windows too; a null target means the
// event is passed on. Only a key that FormKeyPress zeroed is swallowed.
bool TF_Print_Form5::eventFilter(QObject* watched, QEvent* event) {
    QWidget* widget = parts::enterKeyTarget(this, watched, event);
    if (!widget)
        return QDialog::eventFilter(watched, event);
    QChar typed(kEnter);
    core::dispatch([&] { FormKeyPress(widget, typed); });
    return typed.isNull();
}

void TF_Print_Form5::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    core::dispatch([this] { FormShow(this); });
}

void TF_Print_Form5::keyPressEvent(QKeyEvent* event) {
    // A report window has no cancel button: Esc does not close it.
    if (event->key() == Qt::Key_Escape) {
        event->ignore();
        return;
    }
    QDialog::keyPressEvent(event);
}

// `buttons` is a bit mask: Yes and No together insert two captions. The English names in the table
// are the keys for the translator, so renaming one changes which text is looked up.
ui::Button TF_Print_Form5::MessageDlg(const QString& text, ui::Icon icon, unsigned buttons,
                                      const QString& title) const {
    static const std::pair<ui::Button, const char*> names[] = {
        {ui::Ok, "OK"},       {ui::Cancel, "Cancel"}, {ui::Yes, "Yes"},       {ui::No, "No"},
        {ui::Abort, "Abort"}, {ui::Retry, "Retry"},   {ui::Ignore, "Ignore"}, {ui::All, "All"},
    };
    ui::MessageRequest request;
    request.icon = icon;
    request.title = title;
    request.text = text;
    request.buttons = buttons;
    for (const auto& [button, name] : names) {
        if (buttons & button)
            request.captions.insert(button, siLang_F_Print_Form5->text(QLatin1String(name)));
    }
    return ui::message(request);
}

} // namespace forms
