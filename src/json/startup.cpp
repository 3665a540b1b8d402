/*
 * Lists the module's steps in run order; the returned span stays valid because the array is
 * static.
 */
#include "startup.h"

#include "mapas.h"
#include "shared_values.h"

namespace jsonmap {

std::span<const StartupStep> startupSteps() {
    static const StartupStep steps[] = {
        {"JSONValues", initializeSharedValues, finalizeSharedValues},
        {"DadosParaJSON", initializeMapas, finalizeMapas},
    };
    return steps;
}

} // namespace jsonmap
