#pragma once
// Writes parsed Oracle statements in a backend's SQL: names resolved against the catalog, (+)
// joins turned into LEFT JOINs, functions mapped, and values converted where Oracle would. The
// rewrites are the same for every backend; a Dialect holds what is spelled differently.

#include "ast.h"
#include "context.h"

#include <QHash>
#include <QMap>
#include <QString>
#include <QStringList>
#include <vector>

namespace db::detail {

struct Typed {
    QString sql;
    SqlType type = SqlType::Unknown;
};

/// A table, view or subquery of a FROM clause, as names resolve against it.
struct Source {
    QString alias;     // canonical alias (or object name)
    QString qualifier; // what columns are qualified with in SQLite text
    QString sql;       // the FROM item as SQLite text
    bool known = true; // whether the column list is known
    QStringList columns;
    std::vector<SqlType> types;
    int indexOf(const QString& column) const { return static_cast<int>(columns.indexOf(column)); }
};

struct Scope {
    std::vector<Source> sources;
    const Scope* parent = nullptr;
    /// Output names of the select, for ORDER BY.
    const QStringList* outputNames = nullptr;
};

struct SelectResult {
    QString sql;
    QStringList names;
    std::vector<SqlType> types;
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

class Printer {
public:
    Printer(Context& context, const QMap<QString, BindType>& bindTypes)
        : context_(context), bindTypes_(bindTypes) {}

    Translation statement(const sql::Statement& statement);

private:
    // statements
    void add(const sql::Statement& statement, Translation& out, bool inBlock);
    QString insert(const sql::Statement& statement);
    QString update(const sql::Statement& statement);
    QString remove(const sql::Statement& statement);
    Source targetSource(const sql::TableRef& ref);

    // queries
    /// The query of a statement: its grouped views read more than once computed once.
    SelectResult query(const sql::Select& select);
    /// Names a common table expression for each grouped view `select` reads more than once
    /// (in shared_) and returns their WITH clause; empty when there is none.
    QString shareRepeatedViews(const sql::Select& select);
    SelectResult select(const sql::Select& select, const Scope* parent);
    /// The cores of `branches` joined by their operators (or all by `joinedBy` when given),
    /// then `order`.
    SelectResult compound(const sql::Select& branches, const QString& joinedBy,
                          const std::vector<sql::OrderItem>& order, const Scope* parent);
    SelectResult core(const sql::SelectCore& core, const Scope* parent, Scope& scope);
    Source source(const sql::TableRef& ref, const Scope* parent);
    QString fromClause(const sql::SelectCore& core, Scope& scope, QString& where);
    QString orderBy(const std::vector<sql::OrderItem>& order, bool compound, const Scope& scope,
                    const QStringList& names);

    // expressions
    Typed expr(const sql::Expr& e, const Scope& scope);
    Typed column(const sql::Expr& e, const Scope& scope);
    Typed function(const sql::Expr& e, const Scope& scope);
    Typed decode(const sql::Expr& e, const Scope& scope);
    Typed caseExpr(const sql::Expr& e, const Scope& scope);
    Typed cast(const sql::Expr& e, const Scope& scope);
    Typed parameter(const QString& name);
    std::vector<Typed> args(const sql::Expr& e, const Scope& scope);
    /// The source a column reference names (nullptr for one that is not a column).
    const Source* sourceOf(const sql::Expr& column, const Scope& scope);

    Context& context_;
    const QMap<QString, BindType>& bindTypes_;
    QStringList paramNames_;
    /// Storage names of views read through a common table expression, to its quoted name.
    QHash<QString, QString> shared_;
};

/// Conversions Oracle applies implicitly.
QString asNumber(const Typed& value);
QString asText(const Typed& value);
QString asDate(const Typed& value);
/// Converts one side of a comparison to the other's kind (text to NUMBER or DATE).
void harmonize(Typed& a, Typed& b);
/// Converts `value` to the kind of a result whose type is `type` (CASE, DECODE, NVL).
QString convertTo(const Typed& value, SqlType type);
QString quoteIdentifier(const QString& name);
QString quoteString(const QString& text);

/// Translates with the context's catalog and dialect, cached by text and bind types.
Translation translate(Context& context, const QString& oracleSql,
                      const QMap<QString, BindType>& bindTypes);

} // namespace db::detail
