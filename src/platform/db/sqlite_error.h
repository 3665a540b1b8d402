#pragma once
// SQLite's failures as Oracle-style database errors.

struct sqlite3;
struct sqlite3_stmt;

namespace db::detail {

/// Raises DatabaseError for the connection's last error: an "ORA-" message of one of our
/// functions unchanged, SQLite's own errors mapped to Oracle's texts. `failed`, the statement
/// that failed when known, tells a parent deleted under its children (ORA-02292) from a child
/// without its parent (ORA-02291), which SQLite reports alike.
[[noreturn]] void throwSqliteError(sqlite3* db, sqlite3_stmt* failed = nullptr);

} // namespace db::detail
