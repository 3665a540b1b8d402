/*
 * Builds the white toolbar strip and the layout around it, and holds the focus and Enter key rules
 * for a window. toolbarPanel makes its strips with whitePanel; the panel it returns can then go to
 * clientArea, which puts it at the top of the form. The functions keep no state, and the widgets
 * belong to their Qt parents.
 */
#include "form_parts.h"

#include "forms/numedit.h"

#include <QFrame>
#include <QKeyEvent>
#include <QVBoxLayout>
#include <QWidget>

namespace forms::parts {

QWidget* whitePanel(const QString& name, QWidget* parent) {
    auto* panel = new QWidget(parent);
    panel->setObjectName(name);
    // A plain QWidget does not paint its palette's background without this.
    panel->setAutoFillBackground(true);
    QPalette white = panel->palette();
    white.setColor(QPalette::Window, Qt::white);
    panel->setPalette(white);
    return panel;
}

ToolbarPanel toolbarPanel(QWidget* parent) {
    ToolbarPanel p;
    p.panel = whitePanel(QStringLiteral("Panel_ToolBar"), parent);
    p.panel->setFixedHeight(37);
    p.top = whitePanel(QStringLiteral("Panel_TopToolBar"), p.panel);
    p.top->setFixedHeight(5);
    p.bar = whitePanel(QStringLiteral("ToolBar1"), p.panel);
    p.bar->setFixedHeight(30);
    p.bevel = new QFrame(p.panel);
    p.bevel->setObjectName(QStringLiteral("Bevel_Panel"));
    p.bevel->setFrameStyle(QFrame::HLine | QFrame::Sunken);
    p.bevel->setFixedHeight(2);

    auto* layout = new QVBoxLayout(p.panel);
    // The fixed 37 pixels are just 5 + 30 + 2, so a margin or spacing here would not fit.
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(p.top);
    layout->addWidget(p.bar);
    layout->addWidget(p.bevel);
    return p;
}

QWidget* clientArea(QWidget* form, QWidget* toolbarPanel) {
    auto* area = new QWidget(form);
    area->setObjectName(QStringLiteral("ClientArea"));
    // Installs itself as the form's layout, so the form must not have one yet.
    auto* root = new QVBoxLayout(form);
    root->setContentsMargins(0, 0, 0, 0);
    root->setSpacing(0);
    root->addWidget(toolbarPanel);
    root->addWidget(area, 1);
    return area;
}

void releaseFocus(QWidget* form) {
    QWidget* active = form->focusWidget();
    if (!active)
        return;
    // clearFocus alone would run the edit's exit handling inside its focus event, where
    // core::dispatch keeps an abort from reaching the caller.
    if (auto* edit = qobject_cast<TNumEdit*>(active))
        edit->ReleaseFocus();
    else
        active->clearFocus();
}

QWidget* enterKeyTarget(const QWidget* form, QObject* watched, const QEvent* event) {
    if (event->type() != QEvent::KeyPress || !watched->isWidgetType())
        return nullptr;
    const auto* key = static_cast<const QKeyEvent*>(event);
    auto* widget = static_cast<QWidget*>(watched);
    // Only the first delivery, to the focused control (or the window when none has it): a key
    // that the control ignores travels on to its parents.
    const QWidget* target = form->focusWidget() ? form->focusWidget() : form;
    // Shift and the keypad modifier do not disqualify, so the number pad's Enter counts too.
    if ((key->key() != Qt::Key_Return && key->key() != Qt::Key_Enter) ||
        (key->modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier)) ||
        widget != target || widget->window() != form)
        return nullptr;
    return widget;
}

} // namespace forms::parts
