/*
 * Keeps three JSON constants on the heap and lends them as read-only pointers. The start and the
 * finalisation count their calls, so only the last matching finalisation frees the values, and no
 * pointer may be kept beyond it.
 */
#include "shared_values.h"

#include <memory>
#include <nlohmann/json.hpp>

namespace jsonmap {

namespace {
std::unique_ptr<nlohmann::json> gFalse;
std::unique_ptr<nlohmann::json> gTrue;
std::unique_ptr<nlohmann::json> gNull;
int startupCount = 0;
} // namespace

const nlohmann::json* sharedFalse() {
    return gFalse.get();
}
const nlohmann::json* sharedTrue() {
    return gTrue.get();
}
const nlohmann::json* sharedNull() {
    return gNull.get();
}

void initializeSharedValues() {
    if (startupCount++ > 0)
        return;
    gFalse = std::make_unique<nlohmann::json>(false);
    gTrue = std::make_unique<nlohmann::json>(true);
    // An object holding JSON null, unlike the null pointer that sharedNull() gives outside the
    // load.
    gNull = std::make_unique<nlohmann::json>(nullptr);
}

void finalizeSharedValues() {
    if (startupCount == 0 || --startupCount > 0)
        return;
    gFalse.reset();
    gTrue.reset();
    gNull.reset();
}

} // namespace jsonmap
