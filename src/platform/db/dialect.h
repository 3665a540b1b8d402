#pragma once
// The spelling of a target backend: what the printers write differently for SQLite and for
// PostgreSQL. Everything else of a translation is the same for both.

#include "context.h"
#include "translate.h"

#include <QString>
#include <QStringList>
#include <vector>

namespace db::detail {

/// A printed value and the kind it holds.
struct Typed {
    QString sql;
    SqlType type = SqlType::Unknown;
};

/// The spelling of one target: SQLite's or PostgreSQL's. The layer's Oracle functions are
/// called ORA_* in both (native functions in SQLite, server-side functions in PostgreSQL).
class Dialect {
public:
    virtual ~Dialect() = default;
    /// The placeholder of the bind at 1-based `position`, holding a value of kind `type`.
    virtual QString placeholder(int position, BindType type) const = 0;
    /// A stored table or view by its storage name ("S.A": schema and object).
    virtual QString tableName(const QString& storageName) const = 0;
    /// Equality that holds for NULL = NULL (DECODE's matching).
    virtual QString sameValue(const QString& a, const QString& b) const = 0;
    /// GREATEST or LEAST of two or more values: NULL when any is NULL, as in Oracle.
    virtual QString greatestLeast(bool greatest, const QStringList& values) const = 0;
    /// The row address of a table, by its qualifier.
    virtual QString rowid(const QString& qualifier) const = 0;
    /// Oracle's || over the parts (NULL counts as empty; all NULL gives NULL).
    virtual QString concat(const std::vector<Typed>& parts) const = 0;
    /// Whether SELECT DISTINCT may be ordered by expressions outside its select list (else the
    /// query is wrapped and ordered outside).
    virtual bool ordersDistinctByAnyExpression() const = 0;
    /// What joins the inner tables of an old-style join when LEFT JOINs follow them: a LEFT
    /// JOIN's condition must be able to read every one of them.
    virtual QString innerJoinSeparator() const = 0;
    /// The argument list of SUBSTR or INSTR, whose first `texts` arguments are text and the
    /// rest positions. By default every argument goes as text (the functions read positions
    /// back as numbers).
    virtual QString positionedTextArguments(const std::vector<Typed>& args, int texts) const;
    /// Whether a grouped view that a query reads more than once is computed once, as a
    /// materialized common table expression every reference reads.
    virtual bool sharesRepeatedGroupedViews() const = 0;
    /// `value` among the keys a subquery gives that reads nothing of the rows around it,
    /// spelled so that the backend computes the keys once and may carry them into a grouped
    /// view as a condition on its grouping column.
    virtual QString inKeys(const QString& value, const QString& keys) const = 0;
    /// Whether inKeys() on a grouped view's column reaches inside the view (else the view's
    /// own query must stand in its place for the keys to reach its rows).
    virtual bool carriesKeysIntoGroupedViews() const = 0;
};

const Dialect& sqliteDialect();
const Dialect& postgresDialect();

/// Identifiers and text literals as both backends read them.
QString quoteIdentifier(const QString& name);
QString quoteString(const QString& text);

} // namespace db::detail
