#pragma once
// The three shared constant JSON values (false, true, null), created at load and freed at
// unload.

#include <nlohmann/json_fwd.hpp>

namespace jsonmap {

/// Null outside the load (before initializeSharedValues(), after finalizeSharedValues()).
const nlohmann::json* sharedFalse();
const nlohmann::json* sharedTrue();
const nlohmann::json* sharedNull();

/// Start-up step; a second run while loaded does nothing.
void initializeSharedValues();
/// Finalisation step: frees the three values.
void finalizeSharedValues();

} // namespace jsonmap
