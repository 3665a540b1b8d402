#pragma once
// The contract modules' start-up steps, in the order the plug-in frame runs them at load;
// it runs their shutdowns in reverse order at unload.
//
// Each step registers its module's service interfaces and record, array and enumeration types
// with the SOAP registries (platform/soap) once per load; a second run registers nothing. A
// shutdown only undoes one start-up run: registrations stay until the library is unloaded.
// Nothing creates a service client or opens a connection.

#include <span>

namespace services {

struct StartupStep {
    const char* name;
    void (*init)();
    void (*fini)();
};

std::span<const StartupStep> startupSteps();

} // namespace services
