#include "global_form.h"

#include <QFrame>
#include <QHBoxLayout>
#include <QVBoxLayout>

namespace forms {

namespace {

QWidget* whitePanel(const QString& name, QWidget* parent) {
    auto* panel = new QWidget(parent);
    panel->setObjectName(name);
    panel->setAutoFillBackground(true);
    QPalette white = panel->palette();
    white.setColor(QPalette::Window, Qt::white);
    panel->setPalette(white);
    return panel;
}

} // namespace

TF_Global_Form5::TF_Global_Form5(QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                          Qt::WindowCloseButtonHint | Qt::MSWindowsFixedSizeDialogHint) {
    setObjectName(QStringLiteral("F_Global_Form5"));
    setWindowTitle(QStringLiteral("<Inserir um Título>"));
    setFont(QFont(QStringLiteral("MS Sans Serif"), 8));
    setFixedSize(398, 210);

    Panel_ToolBar = whitePanel(QStringLiteral("Panel_ToolBar"), this);
    Panel_ToolBar->setFixedHeight(37);
    Panel_TopToolBar = whitePanel(QStringLiteral("Panel_TopToolBar"), Panel_ToolBar);
    Panel_TopToolBar->setFixedHeight(5);
    ToolBar1 = whitePanel(QStringLiteral("ToolBar1"), Panel_ToolBar);
    ToolBar1->setFixedHeight(30);
    Bevel_Panel = new QFrame(Panel_ToolBar);
    Bevel_Panel->setObjectName(QStringLiteral("Bevel_Panel"));
    Bevel_Panel->setFrameStyle(QFrame::HLine | QFrame::Sunken);
    Bevel_Panel->setFixedHeight(2);

    auto* panelLayout = new QVBoxLayout(Panel_ToolBar);
    panelLayout->setContentsMargins(0, 0, 0, 0);
    panelLayout->setSpacing(0);
    panelLayout->addWidget(Panel_TopToolBar);
    panelLayout->addWidget(ToolBar1);
    panelLayout->addWidget(Bevel_Panel);

    toolLayout_ = new QHBoxLayout(ToolBar1);
    toolLayout_->setContentsMargins(0, 0, 0, 0);
    toolLayout_->setSpacing(0);
    Panel_Separator_1 = whitePanel(QStringLiteral("Panel_Separator_1"), ToolBar1);
    Panel_Separator_1->setFixedWidth(1);
    toolLayout_->addWidget(Panel_Separator_1);
    toolLayout_->addStretch();

    ClientArea = new QWidget(this);
    ClientArea->setObjectName(QStringLiteral("ClientArea"));

    auto* root = new QVBoxLayout(this);
    root->setContentsMargins(0, 0, 0, 0);
    root->setSpacing(0);
    root->addWidget(Panel_ToolBar);
    root->addWidget(ClientArea, 1);
}

TSpeedButton* TF_Global_Form5::AddToolButton(const QString& name, const QString& caption,
                                             const QString& hint) {
    auto* button = new TSpeedButton(name, caption, hint, ToolBar1);
    button->setFixedSize(65, 26);
    toolLayout_->insertWidget(toolLayout_->count() - 1, button);
    return button;
}

QWidget* TF_Global_Form5::AddDivider(const QString& name, int width) {
    auto* divider = new QWidget(ToolBar1);
    divider->setObjectName(name);
    divider->setFixedWidth(width);
    toolLayout_->insertWidget(toolLayout_->count() - 1, divider);
    return divider;
}

} // namespace forms
