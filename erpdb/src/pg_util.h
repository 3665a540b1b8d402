#pragma once
// Statements with text parameters on a server connection, for erpdb's administration.

#include <QString>
#include <QStringList>
#include <vector>

namespace db {
class Connection;
}

namespace erpdb::pg {

/// Runs one statement with `$1`... bound to `params` (NULL for a null QString) and returns
/// its rows as text. Raises db::DatabaseError with the server's error.
std::vector<QStringList> query(db::Connection& connection, const QString& sql,
                               const QStringList& params = {});

/// Runs a script without parameters (several statements).
void execute(db::Connection& connection, const QString& sql);

/// `name` as a quoted identifier.
QString identifier(const QString& name);

} // namespace erpdb::pg
