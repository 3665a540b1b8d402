#pragma once
// Internal: the pieces the form family's windows build the same way.

#include <QString>

class QEvent;
class QFrame;
class QObject;
class QWidget;

namespace forms::parts {

/// A named panel painted white.
QWidget* whitePanel(const QString& name, QWidget* parent);

/// The toolbar strip at the top of a window: a 5-pixel margin, the 30-pixel tool bar and a
/// sunken rule, 37 pixels in all.
struct ToolbarPanel {
    QWidget* panel;
    QWidget* top;
    QWidget* bar;
    QFrame* bevel;
};
ToolbarPanel toolbarPanel(QWidget* parent);

/// Stacks `toolbarPanel` over a new, stretching client area named "ClientArea" as `form`'s
/// whole layout, and returns the client area.
QWidget* clientArea(QWidget* form, QWidget* toolbarPanel);

/// Takes the focus away from `form`'s focused control, so its exit handling runs now. A numeric
/// edit's runs in the caller's frames, so an abort there stops the caller.
void releaseFocus(QWidget* form);

/// The control an Enter key press belongs to when `form`'s key preview sees it: a plain Enter
/// (no Ctrl, Alt or Meta) on its first delivery, to the focused control (or the form when none
/// has the focus). Null for any other event or delivery.
QWidget* enterKeyTarget(const QWidget* form, QObject* watched, const QEvent* event);

} // namespace forms::parts
