#pragma once
// The start-up steps of the JSON units, in the order the plug-in frame runs them at load;
// it runs their finalisations in reverse order at unload.

#include <span>

namespace jsonmap {

struct StartupStep {
    const char* name;
    void (*init)();
    /// Null when the step frees nothing.
    void (*fini)();
};

std::span<const StartupStep> startupSteps();

} // namespace jsonmap
