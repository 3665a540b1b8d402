#pragma once
// Driving modal windows from inside their exec(): the one way tests answer a dialog, a message
// box or a modal window that the code under test opens.

#include <QStringList>
#include <functional>

class QDialog;
class QWidget;

namespace testsupport {

/// Runs `step` on the active modal dialog as soon as it is shown and active (within 5 s,
/// otherwise the test fails). Every step must close the dialog: one left open fails the test
/// and is rejected, so a test never hangs in exec(). Steps queued together run in turn, one
/// per dialog.
void whenModal(std::function<void(QDialog&)> step);

/// Drops the steps still waiting for a dialog; returns how many there were. A test that
/// ends with steps still waiting fails (see installPendingStepsCheck), so a test whose
/// dialog never opened cannot pass on assertions that never ran.
int cancelPendingSteps();

/// Makes every test that ends with dialog steps still waiting fail; for the test main.
void installPendingStepsCheck();

/// Runs `action`; every modal window that opens meanwhile is handed to `onModal` (which may
/// answer it) and closed if still open. Returns the object names of those windows, in order.
QStringList modalsDuring(const std::function<void()>& action,
                         const std::function<void(QWidget*)>& onModal = {});

/// Sends a key press and release to the widget that has the focus.
void pressKey(int key, int modifiers = 0);
/// Types text into the widget that has the focus.
void typeText(const char* text);

} // namespace testsupport
