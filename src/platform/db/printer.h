#pragma once
// Writes parsed Oracle statements in a backend's SQL: names resolved against the catalog, (+)
// joins printed as the LEFT JOINs outer_joins.h plans, functions mapped, and values converted
// where Oracle would. The rewrites are the same for every backend; a Dialect (dialect.h) holds
// what is spelled differently.

#include "ast.h"
#include "context.h"
#include "dialect.h"

#include <QHash>
#include <QMap>
#include <QString>
#include <QStringList>
#include <vector>

namespace db::detail {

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
    /// The WITH clause of the grouped views `select` reads more than once (repeatedGroupedViews,
    /// their names kept in shared_); empty when there is none.
    QString shareRepeatedViews(const sql::Select& select);
    SelectResult select(const sql::Select& select, const Scope* parent);
    /// The cores of `branches` joined by their operators (or all by `joinedBy` when given),
    /// then `order`.
    SelectResult compound(const sql::Select& branches, const QString& joinedBy,
                          const std::vector<sql::OrderItem>& order, const Scope* parent);
    SelectResult core(const sql::SelectCore& core, const Scope* parent, Scope& scope);
    Source source(const sql::TableRef& ref, const Scope* parent);
    /// The FROM clause of `core` joined as planJoins (outer_joins.h) plans it; `where` gets
    /// the plan's filters.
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

/// Translates with the context's catalog and dialect, cached by text and bind types.
Translation translate(Context& context, const QString& oracleSql,
                      const QMap<QString, BindType>& bindTypes);

} // namespace db::detail
