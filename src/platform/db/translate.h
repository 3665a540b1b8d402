#pragma once
// Translation of Oracle-dialect SQL into SQLite SQL, aware of the schema and of the types of
// the bound values.

#include "field.h"

#include <QMap>
#include <QString>
#include <QStringList>
#include <vector>

struct sqlite3;

namespace db {

/// The kind of value bound to a parameter, as far as the translation cares.
enum class BindType { Null, Number, Text, Date };

/// One SQLite statement of a translation. Parameters appear as "?N", N the 1-based position
/// of the name in Translation::paramNames.
struct TranslatedStatement {
    QString sql;
    /// Whether it returns rows the caller reads (the statement of a query); procedure calls
    /// inside a block are run and their rows ignored.
    bool returnsRows = false;
    /// Text values the statement binds itself, at the positions after the caller's
    /// parameters (paramNames.size() + 1 on): a secret stays out of the text that servers log
    /// and show (the password of SET ROLE).
    QStringList boundTexts;
};

struct Translation {
    /// Run in order; a BEGIN ... END block gives one per call or DML statement.
    std::vector<TranslatedStatement> statements;
    /// Distinct parameter names, upper case, in order of first occurrence.
    QStringList paramNames;
    /// For a query: the names and kinds of its result columns.
    QStringList columnNames;
    std::vector<FieldType> columnTypes;
    /// Whether the statements must run as one unit (a block: all or nothing).
    bool isBlock = false;
};

/// The parameter names of an Oracle statement, as first written, in order of first occurrence
/// (names compared without regard to case; ":1" gives "1"). Text in quotes and comments is
/// skipped. Never throws.
QStringList parameterNames(const QString& oracleSql);

/// Translates one Oracle statement (a query, DML, a BEGIN ... END block, SET ROLE) for
/// `connection`, whose schema gives the column types. `bindTypes` maps upper-case parameter
/// names to the kind of value bound; unknown names count as Null. Results are cached per
/// connection by text and bind types. Raises DatabaseError with Oracle's message for what
/// Oracle refuses to parse ("ORA-00933: SQL command not properly ended", ...) or when a
/// referenced table does not exist ("ORA-00942: table or view does not exist").
Translation translate(sqlite3* connection, const QString& oracleSql,
                      const QMap<QString, BindType>& bindTypes = {});

} // namespace db
