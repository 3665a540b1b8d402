#pragma once
// How a connection hook reports its failures: as Oracle reports an error inside a logon
// trigger's recursive SQL.

#include <functional>

namespace erpdb {

/// Runs `prepare`. A db::DatabaseError passes unchanged; any other error becomes
/// db::DatabaseError "ORA-00604: error occurred at recursive SQL level 1: <its text>".
void asRecursiveSql(const std::function<void()>& prepare);

} // namespace erpdb
