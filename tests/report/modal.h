#pragma once
// Acts on a modal dialog from inside its exec().

#include <functional>

class QDialog;

namespace reporttest {

/// Runs `step` on the active modal dialog once it is shown and active (the test fails when
/// none is within 5 s). Every step must close the dialog: one left open fails the test and is
/// rejected, so a test never hangs in exec().
void whenModal(std::function<void(QDialog&)> step);

} // namespace reporttest
