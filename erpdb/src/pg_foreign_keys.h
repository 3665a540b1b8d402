#pragma once
// A server's foreign-key failure told as the file import tells it: the column, the value and
// the table that lacks it, and the row that carried it. The server checks the keys of a COPY
// after its last row and names only the value, so the row is found among the rows sent.

#include <QString>
#include <QStringList>
#include <QVariant>
#include <optional>
#include <vector>

struct pg_conn;
struct pg_result;

namespace erpdb::pg {

/// One foreign key of a table being written: its columns' places among the written columns.
struct ForeignKey {
    QString name;
    QStringList columns;
    std::vector<qsizetype> places;
    /// "SCHEMA.TABLE" of the parent.
    QString parent;
};

/// The foreign keys of `table` ("SCHEMA.NAME") whose columns are all among `written`.
std::vector<ForeignKey> foreignKeys(pg_conn* connection, const QString& table,
                                    const QStringList& written);

/// The values of a row's key columns, in the order of `keys` and their columns.
std::vector<QVariant> keyValues(const std::vector<ForeignKey>& keys,
                                const std::vector<QVariant>& row);

struct MissingParent {
    QString message;
    /// The row's place among `sent`.
    qsizetype row;
};

/// When `failed` is a foreign-key failure of one of `keys`: its message and the first of the
/// rows `sent` (their keyValues) that carries the value the server names.
std::optional<MissingParent> missingParent(const pg_result* failed,
                                           const std::vector<ForeignKey>& keys,
                                           const std::vector<std::vector<QVariant>>& sent);

} // namespace erpdb::pg
