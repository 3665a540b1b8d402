/*
 * Connects Qt's clicked signal once, in the constructor, to a lambda that looks up OnClick at each
 * click. Replacing the handler therefore needs no reconnection, and a button with no handler bound
 * ignores the click.
 */
#include "speed_button.h"

#include "platform/core/dispatch.h"

namespace forms {

TSpeedButton::TSpeedButton(const QString& name, const QString& caption, const QString& hint,
                           QWidget* parent)
    : QToolButton(parent) {
    setObjectName(name);
    setText(caption);
    setToolTip(hint);
    setAutoRaise(true);
    // Clicking leaves the focus in the field being edited, so that field sees no focus change.
    setFocusPolicy(Qt::NoFocus);
    setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
    QFont bold = font();
    bold.setBold(true);
    setFont(bold);
    QPalette navy = palette();
    navy.setColor(QPalette::ButtonText, QColor(0, 0, 128));
    setPalette(navy);
    connect(this, &QToolButton::clicked, this, [this] {
        // A copy, so a handler may rebind the button while it runs.
        const ClickEvent handler = OnClick;
        core::dispatch([&] {
            if (handler)
                handler(this);
        });
    });
}

} // namespace forms
