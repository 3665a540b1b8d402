#pragma once
// Drives a modal dialog from inside its exec(): the step runs once the dialog is shown and
// active.

#include <functional>

class QDialog;

namespace lookup::test {

/// Runs `step` on the active modal dialog as soon as it is shown and active (within 5 s,
/// otherwise the test fails). A dialog that is still open after a step that failed fatally is
/// rejected, so a failing test never hangs in exec().
void whenModal(std::function<void(QDialog&)> step);

/// Drops the steps still waiting for a dialog; returns how many there were.
int cancelPendingSteps();

/// Sends a key press and release to the widget that has the focus.
void pressKey(int key, int modifiers = 0);
/// Types text into the widget that has the focus.
void typeText(const char* text);

} // namespace lookup::test
