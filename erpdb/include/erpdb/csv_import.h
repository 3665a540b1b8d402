#pragma once
// Import of CSV files into the tables of the ERP database.

#include <QByteArray>
#include <QString>

struct sqlite3;
struct pg_conn;

namespace erpdb {

/// Imports CSV text into `table` ("VAREK_MAT.FORNECEDOR", any letter case). The first row
/// names the columns (any subset of the table's; the others take their defaults); each
/// further row is one new row. Fields follow RFC 4180: separated by commas, optionally in
/// double quotes, with "" for a quote and line breaks allowed inside quotes. An empty field
/// is NULL. DATE fields read "dd/mm/yyyy", "dd/mm/yyyy hh:mm:ss" or ISO; NUMBER fields
/// read digits with '.' or ',' as the decimal mark. All or nothing: on any error nothing
/// is written and core::Error names the source, the line and the column. Returns the rows
/// imported.
int importCsv(sqlite3* connection, const QString& table, const QByteArray& csv,
              const QString& sourceName);

/// The same into the ERP schemas on a PostgreSQL server, streamed with COPY in one
/// transaction: the same conversions and the same errors. A row the server refuses is named
/// by its line; one refused only at the end (a foreign key) by the file alone.
int importCsv(pg_conn* server, const QString& table, const QByteArray& csv,
              const QString& sourceName);

/// Reads the file and imports it as importCsv does.
int importCsvFile(sqlite3* connection, const QString& table, const QString& path);
int importCsvFile(pg_conn* server, const QString& table, const QString& path);

} // namespace erpdb
