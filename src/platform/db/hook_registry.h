#pragma once
// Running the registered connection hooks (for the connection code).

#include "hook.h"

namespace db::detail {

void runConnectionHooks(sqlite3* db, const ConnectParams& params);
void runServerConnectionHooks(Connection& connection, const ConnectParams& params);

} // namespace db::detail
