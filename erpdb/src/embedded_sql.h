#pragma once
// The SQL scripts compiled into the library (schema.sql and session_tables.sql).

namespace erpdb::embedded {

/// The persistent schema: tables, views and indexes.
extern const char* const schemaSql;
/// The session-private tables and their triggers, created on every connection.
extern const char* const sessionTablesSql;

} // namespace erpdb::embedded
