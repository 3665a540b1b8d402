#pragma once
// The file's SQL scripts rewritten for a PostgreSQL server, so that schema.sql stays the one
// description of the ERP objects.

#include <QString>
#include <QStringList>

namespace erpdb::server {

/// schema.sql for the server: "S.N" becomes "S"."N" (an index keeps its bare name, in its
/// table's schema), Oracle's column types become the server's (NUMBER numeric, VARCHAR2
/// varchar, DATE timestamp(0), BLOB bytea), TOTAL becomes erpdb.total, and the tax view
/// groups by the note's columns it shows. Raises core::Error when a form it rewrites is
/// missing (schema.sql changed under it).
QString schemaSql();

/// The schemas of the ERP objects (VAREK, VAREK_MAT, ...).
const QStringList& erpSchemas();

/// The schema that keeps the tables of the ERP schema `erpSchema`, reached by their owner only
/// (quoted where used): "erpdb_varek_mat" for VAREK_MAT.
QString storageSchema(const QString& erpSchema);

/// The ERP tables moved to their storage schemas, a view gated by the role's password in each
/// one's place, the schema's own views made again over those (server_storage.sql).
QString storageSql();

/// The session-private tables of session_tables.sql as the session's temporary tables named
/// "S.N" (the layer's catalog finds them under that storage name), with their indexes, the
/// pending-posting sequence, and their rights granted to `quotedRole`. SQLite's triggers are
/// left out: the translation converts text to the columns' types under the session's NLS.
QString sessionSql(const QString& quotedRole);

/// The error translation function VAREK.PKG_ERRO.MENSAGEM_ERRO with the texts of
/// readableTexts(), executable by `quotedRole` only.
QString errorFunctionSql(const QString& quotedRole);

} // namespace erpdb::server
