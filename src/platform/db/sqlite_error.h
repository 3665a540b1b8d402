#pragma once
// SQLite's failures as Oracle-style database errors.

struct sqlite3;

namespace db::detail {

/// Raises DatabaseError for the connection's last error: an "ORA-" message of one of our
/// functions unchanged, SQLite's own errors mapped to Oracle's texts.
[[noreturn]] void throwSqliteError(sqlite3* db);

} // namespace db::detail
