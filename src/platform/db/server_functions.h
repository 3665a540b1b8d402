#pragma once
// The layer's Oracle functions on a PostgreSQL server: what the ORA_* calls of a translated
// statement run. SQLite gets them natively on every connection; a server database gets them
// once, in the schema "ora", which every server connection has on its search path.

#include <QString>

namespace db {

class Connection;

/// The SQL script that creates (or replaces) the schema "ora" and its functions, which read
/// the server settings under LayerSettings::serverSettingsPrefix.
QString serverFunctionsSql();

/// Runs the script on a server connection; idempotent. Needs the right to create a schema
/// in the database (its owner or an administrator). Raises DatabaseError.
void installServerFunctions(Connection& connection);

} // namespace db
