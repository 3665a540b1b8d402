#pragma once
// The seam between the producers of rows (the demo data, the CSV import) and a backend: one
// write transaction, the ERP tables' columns, and rows appended table by table. The SQLite
// writer inserts each row at once; the server writer streams them with COPY.

#include "platform/core/errors.h"

#include <QString>
#include <QStringList>
#include <QVariant>
#include <memory>
#include <vector>

struct sqlite3;
struct pg_conn;

namespace erpdb {

/// A column of an ERP table with its Oracle declared type, upper case ("NUMBER(15,2)",
/// "VARCHAR2(60)", "CHAR(1)", "DATE", "BLOB"); the server's types are named the same way.
struct ColumnType {
    QString name;
    QString type;
};

/// A row the backend refused. `row` counts the rows added to the table from 0, -1 when the
/// backend cannot tell which row it was (a foreign key checked at the end of a COPY).
class RowError : public core::Error {
public:
    RowError(const QString& message, QString table, qint64 row)
        : core::Error(message), table_(std::move(table)), row_(row) {}
    const QString& table() const { return table_; }
    qint64 row() const { return row_; }

private:
    QString table_;
    qint64 row_;
};

/// A failure of the database itself rather than of a row (a full disk, a lock held too long,
/// an I/O error): no row is to blame, so its place in the input is not named.
class WriteFault : public core::Error {
public:
    using core::Error::Error;
};

class TableWriter {
public:
    virtual ~TableWriter() = default;

    /// Whether `table` ("SCHEMA.NAME", upper case) is a table (not a view) of the ERP schemas.
    virtual bool isErpTable(const QString& table) = 0;
    /// The table's columns in their order, generated columns left out.
    virtual std::vector<ColumnType> columns(const QString& table) = 0;
    /// The accounts of the database, upper case and sorted.
    virtual QStringList accounts() = 0;

    /// Opens the write transaction (a savepoint inside one already open). Until commit() every
    /// row is undone when the writer goes away or a call fails.
    virtual void begin() = 0;
    /// Inside the transaction: whether the table holds a row. Takes the table's write lock
    /// first, so a second writer waits for the first to finish and then sees its rows.
    virtual bool holdsRows(const QString& table) = 0;
    /// Declares the table and columns that add() fills; returns the target's number. Rows
    /// reach the tables in the order their targets were declared (parents before children).
    virtual int target(const QString& table, const QStringList& columns) = 0;
    /// One row of a target, one value per column: null, integer, double, text (dates as ISO
    /// "YYYY-MM-DD HH:MM:SS") or QByteArray (binary). Raises RowError when refused.
    virtual void add(int target, const std::vector<QVariant>& values) = 0;
    /// Writes what is pending and commits. Raises RowError or core::Error; nothing is kept then.
    virtual void commit() = 0;
};

/// A writer on an SQLite ERP database file.
std::unique_ptr<TableWriter> sqliteTableWriter(sqlite3* connection);
/// A writer on an ERP database on a PostgreSQL server: `SCHEMA.NAME` is "SCHEMA"."NAME". The
/// rows go out whenever `flushBytes` of COPY text are pending, and at commit.
std::unique_ptr<TableWriter> serverTableWriter(pg_conn* connection,
                                               qsizetype flushBytes = 8 * 1024 * 1024);

} // namespace erpdb
