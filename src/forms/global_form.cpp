/*
 * Builds the window that descendants fill: a fixed-size dialog with the toolbar strip from
 * form_parts above a client area. The constructor creates the toolbar's layout, into which
 * AddToolButton and AddDivider later insert their widgets.
 */
#include "global_form.h"

#include "form_parts.h"
#include "platform/ui/ui_font.h"

#include <QFrame>
#include <QHBoxLayout>

namespace forms {

TF_Global_Form5::TF_Global_Form5(QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                          Qt::WindowCloseButtonHint | Qt::MSWindowsFixedSizeDialogHint) {
    setObjectName(QStringLiteral("F_Global_Form5"));
    setWindowTitle(QStringLiteral("<Inserir um Título>"));
    setFont(ui::interfaceFont());
    // With the 37-pixel toolbar on top, 173 pixels of height are left for ClientArea.
    setFixedSize(398, 210);

    const parts::ToolbarPanel toolbar = parts::toolbarPanel(this);
    Panel_ToolBar = toolbar.panel;
    Panel_TopToolBar = toolbar.top;
    ToolBar1 = toolbar.bar;
    Bevel_Panel = toolbar.bevel;

    toolLayout_ = new QHBoxLayout(ToolBar1);
    toolLayout_->setContentsMargins(0, 0, 0, 0);
    toolLayout_->setSpacing(0);
    Panel_Separator_1 = parts::whitePanel(QStringLiteral("Panel_Separator_1"), ToolBar1);
    Panel_Separator_1->setFixedWidth(1);
    toolLayout_->addWidget(Panel_Separator_1);
    // Has to stay the last item: it takes up the free width and so keeps the buttons together.
    toolLayout_->addStretch();

    ClientArea = parts::clientArea(this, Panel_ToolBar);
}

TSpeedButton* TF_Global_Form5::AddToolButton(const QString& name, const QString& caption,
                                             const QString& hint) {
    auto* button = new TSpeedButton(name, caption, hint, ToolBar1);
    button->setFixedSize(65, 26);
    // Goes in just before the closing stretch. At first the layout holds separator and stretch,
    // count 2, so the first button lands at index 1 and the next at 2: items stand in call order.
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
