#pragma once
// The SQL scripts compiled into the library.

namespace erpdb::embedded {

/// The persistent schema: tables, views and indexes.
extern const char* const schemaSql;
/// The accounts and settings of a database file.
extern const char* const accountsSql;
/// What a server database has beyond schema.sql: settings, packages, SET ROLE's check.
extern const char* const serverObjectsSql;
/// The server's ERP tables moved where only their owner reaches them, gated views in their
/// place.
extern const char* const serverStorageSql;
/// The session-private tables and their triggers, created on every connection.
extern const char* const sessionTablesSql;

} // namespace erpdb::embedded
