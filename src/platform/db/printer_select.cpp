// Queries: FROM items resolved against the schema, duplicate aliases told apart by their
// columns, the join plan of each block printed (outer_joins.h decides it), Oracle's NULL
// ordering.

#include "errors.h"
#include "outer_joins.h"
#include "printer.h"
#include "relations.h"

#include <algorithm>

namespace db::detail {

using sql::Expr;
using sql::ExprKind;

namespace {

[[noreturn]] void noSuchTable() {
    throw DatabaseError(QStringLiteral("ORA-00942: table or view does not exist"));
}

// SELECT DISTINCT * FROM (a UNION ALL b ...) is a UNION b ...; printed so, SQLite merges the
// branches in index order instead of sorting every row before it can give the first one.
const sql::Select* distinctOfUnionAll(const sql::Select& select) {
    // Only a bare DISTINCT star over one nested query qualifies: a filter, a grouping or a second
    // FROM item on the outer block would be lost when that block is dropped. A null return means
    // the query is printed as written.
    if (select.cores.size() != 1)
        return nullptr;
    const sql::SelectCore& core = select.cores.front();
    if (!core.distinct || core.where || !core.groupBy.empty() || core.having ||
        core.from.size() != 1 || core.items.size() != 1 || !core.items.front().expr ||
        core.items.front().expr->kind != ExprKind::Star ||
        !core.items.front().expr->name.parts.empty())
        return nullptr;
    const sql::Select* inner = core.from.front().select.get();
    // One inner branch leaves no operator to replace. An ORDER BY inside the nested query also
    // rules the rewrite out, since compound() is given the outer ordering alone.
    if (!inner || inner->cores.size() < 2 || !inner->orderBy.empty())
        return nullptr;
    // The rewrite prints UNION between all branches, so a single MINUS or INTERSECT among them
    // would change which rows come back.
    for (const QString& op : inner->operators)
        if (op.compare(QLatin1String("UNION ALL"), Qt::CaseInsensitive) != 0)
            return nullptr;
    // A compound query orders only by its result columns.
    for (const sql::OrderItem& item : select.orderBy) {
        const Expr& e = *item.expr;
        // A position or a bare column name still means the same after the rewrite. A qualified
        // name such as V.NAME refers to the outer alias, which no longer exists then.
        if (e.kind != ExprKind::Number && (e.kind != ExprKind::Column || e.name.parts.size() != 1))
            return nullptr;
    }
    return inner;
}

// The backend's spelling of a stored relation.
QString relationOf(const Context& context, const QString& storageName, const TableInfo& info) {
    return info.relation.isEmpty() ? context.dialect().tableName(storageName) : info.relation;
}

QString nullsClause(const sql::OrderItem& item) {
    // Zero means the query gave no NULLS clause, and then Oracle puts nulls last when ascending
    // and first when descending. The clause is printed in either case because backends differ:
    // SQLite by default sorts nulls first when ascending.
    const bool nullsFirst = item.nulls == 0 ? item.descending : item.nulls == 1;
    return nullsFirst ? QStringLiteral(" NULLS FIRST") : QStringLiteral(" NULLS LAST");
}

} // namespace

// Resolves one FROM item to its SQL text, alias, column names and types. The qualifier is left
// empty for core() or targetSource() to fill in. An alias is upper-cased unless it was quoted, so
// that it compares equal to canonical names.
Source Printer::source(const sql::TableRef& ref, const Scope* parent) {
    Source src;
    if (ref.select) {
        // The nested query is printed against the enclosing scope, not the block now being built,
        // so it cannot refer to its neighbours in the same FROM list.
        const SelectResult r = select(*ref.select, parent);
        src.sql = u'(' + r.sql + u')';
        src.columns = r.names;
        src.types = r.types;
        // An empty name list means the nested query itself reads from a source with unknown
        // columns, and that uncertainty is passed outwards.
        src.known = !r.names.isEmpty();
        src.alias =
            ref.alias.isEmpty() ? QString() : (ref.aliasQuoted ? ref.alias : ref.alias.toUpper());
        return src;
    }
    const sql::Name& n = ref.name;
    const QString object = n.canonical(static_cast<int>(n.parts.size()) - 1);
    src.alias = ref.alias.isEmpty() ? object : (ref.aliasQuoted ? ref.alias : ref.alias.toUpper());
    // DUAL is replaced by a one-row query with its single column DUMMY, so the backend needs no
    // such table. A schema-qualified DUAL takes the ordinary path below.
    if (n.parts.size() == 1 && object == u"DUAL") {
        src.sql = QStringLiteral("(SELECT 'X' AS \"DUMMY\")");
        src.columns << QStringLiteral("DUMMY");
        src.types.push_back(SqlType::Text);
        return src;
    }
    const QString tableName = storageName(n);
    if (tableName.isEmpty()) {
        if (n.parts.size() != 2)
            noSuchTable();
        // Another SQLite schema (main, temp, an attached file): columns not looked up.
        src.sql = quoteIdentifier(n.parts[0]) + u'.' + quoteIdentifier(n.parts[1]);
        src.known = false;
        return src;
    }
    const TableInfo* info = context_.table(tableName);
    if (!info)
        noSuchTable();
    // While query() is printing, a view that is used repeatedly is read through its name in the
    // WITH clause instead of its own relation.
    const auto shared = shared_.constFind(tableName);
    if (shared != shared_.cend())
        src.sql = *shared;
    else
        src.sql = relationOf(context_, tableName, *info);
    // Columns and types run in parallel: core() and the DML methods use one index for both.
    src.columns = info->columns;
    src.types = info->types;
    return src;
}

// Returns the FROM text and hands the remaining conditions back through where, which stays empty
// if there are none. Plan indexes address both core.from and scope.sources, so core() must have
// added exactly one source per FROM item, in order.
QString Printer::fromClause(const sql::SelectCore& core, Scope& scope, QString& where) {
    const JoinPlan plan = planJoins(core, [&](const Expr& column) {
        // The lookup may end in an enclosing query's source. Comparing addresses tells the planner
        // so: such a column gets -1 and belongs to no item of this block.
        const Source* src = sourceOf(column, scope);
        for (size_t i = 0; i < scope.sources.size(); ++i)
            if (&scope.sources[i] == src)
                return static_cast<int>(i);
        return -1;
    });
    auto item = [&](int i) {
        return scope.sources[i].sql + u' ' + scope.sources[i].qualifier;
    };
    QString out;
    if (plan.asWritten) {
        // Indexed by the numeric value of the join kind, so the order here must follow that
        // enumeration.
        static const char* const joins[] = {", ",           " INNER JOIN ", " LEFT JOIN ",
                                            " RIGHT JOIN ", " FULL JOIN ",  " CROSS JOIN "};
        for (const int i : plan.inner) {
            // The first item has nothing to its left, so its join kind and condition are not
            // printed.
            if (i > 0)
                out += QLatin1String(joins[static_cast<int>(core.from[i].join)]);
            out += item(i);
            if (i > 0 && core.from[i].on)
                out += QStringLiteral(" ON ") + expr(*core.from[i].on, scope).sql;
        }
    } else {
        QStringList inner;
        for (const int i : plan.inner)
            inner << item(i);
        // In standard SQL a comma binds more loosely than JOIN: in "a, b LEFT JOIN c ON ..." the
        // condition cannot see a. When outer joins follow, the dialect therefore chooses the
        // separator.
        out = inner.join(plan.outer.empty() ? QStringLiteral(", ")
                                            : context_.dialect().innerJoinSeparator());
        for (const OuterJoin& join : plan.outer) {
            // These terms have to stay in ON. In WHERE they would be tested after the join and
            // discard the rows that found no partner.
            QStringList on;
            for (const Expr* term : join.on)
                on << expr(*term, scope).sql;
            out += QStringLiteral(" LEFT JOIN ") + item(join.item) + QStringLiteral(" ON ") +
                   on.join(QLatin1String(" AND "));
        }
    }
    QStringList conditions;
    for (const Expr* term : plan.filters)
        conditions << expr(*term, scope).sql;
    where = conditions.join(QLatin1String(" AND "));
    return out;
}

// Prints one query block without its ORDER BY. The scope is filled for the caller, because
// compound() still needs the first block's sources to print the ordering. All sources are added
// before any expression is printed, so that names can be resolved against the full FROM list.
SelectResult Printer::core(const sql::SelectCore& core, const Scope* parent, Scope& scope) {
    scope.parent = parent;
    QHash<QString, int> aliasCount;
    for (const sql::TableRef& ref : core.from) {
        Source src = source(ref, parent);
        // Repeated aliases get distinct qualifiers while src.alias keeps the written name for
        // lookups: two items called A become "A" and "A__2". Nested queries without an alias
        // become "T", "T__2" and so on.
        const int n = ++aliasCount[src.alias];
        const QString base = src.alias.isEmpty() ? QStringLiteral("T") : src.alias;
        src.qualifier = quoteIdentifier(n == 1 ? base : base + QStringLiteral("__%1").arg(n));
        scope.sources.push_back(std::move(src));
    }

    SelectResult result;
    QStringList items;
    for (const sql::SelectItem& item : core.items) {
        if (item.expr->kind == ExprKind::Star) {
            const sql::Name& q = item.expr->name;
            bool any = false;
            for (const Source& src : scope.sources) {
                // A bare star takes every source and A.* those whose alias is A, including each
                // one of a repeated alias. If nothing matches, the qualifier is reported as an
                // invalid identifier.
                if (!q.parts.isEmpty() && src.alias != q.canonical(q.parts.size() - 1))
                    continue;
                any = true;
                // There is no column list to expand here, so the star is passed on to the backend
                // under the source's qualifier.
                if (!src.known) {
                    items << src.qualifier + QStringLiteral(".*");
                    result.names.clear();
                    result.types.clear();
                    continue;
                }
                // A star is written out column by column, which gives each result column a fixed
                // name and a type for whoever reads the result.
                for (int i = 0; i < src.columns.size(); ++i) {
                    items << src.qualifier + u'.' + quoteIdentifier(src.columns[i]) +
                                 QStringLiteral(" AS ") + quoteIdentifier(src.columns[i]);
                    result.names << src.columns[i];
                    result.types.push_back(src.types[i]);
                }
            }
            if (!any)
                throw DatabaseError(
                    QStringLiteral("ORA-00904: \"%1\": invalid identifier").arg(q.joined()));
            continue;
        }
        const Typed value = expr(*item.expr, scope);
        // The name is the alias, else the last part of a column name, else the expression's own
        // text in upper case without blanks: "count( * )" gives COUNT(*).
        QString name;
        if (!item.alias.isEmpty())
            name = item.aliasQuoted ? item.alias : item.alias.toUpper();
        else if (item.expr->kind == ExprKind::Column)
            name = item.expr->name.canonical(static_cast<int>(item.expr->name.parts.size()) - 1);
        else
            name =
                item.expr->source.toUpper().remove(u' ').remove(u'\n').remove(u'\t').remove(u'\r');
        items << value.sql + QStringLiteral(" AS ") + quoteIdentifier(name);
        result.names << name;
        result.types.push_back(value.type);
    }

    QString where;
    const QString from = fromClause(core, scope, where);
    QString out = QStringLiteral("SELECT ");
    if (core.distinct)
        out += QStringLiteral("DISTINCT ");
    out += items.join(QLatin1String(", ")) + QStringLiteral(" FROM ") + from;
    if (!where.isEmpty())
        out += QStringLiteral(" WHERE ") + where;
    if (!core.groupBy.empty()) {
        QStringList groups;
        for (const auto& g : core.groupBy)
            groups << expr(*g, scope).sql;
        out += QStringLiteral(" GROUP BY ") + groups.join(QLatin1String(", "));
    }
    if (core.having)
        out += QStringLiteral(" HAVING ") + expr(*core.having, scope).sql;
    result.sql = out;
    return result;
}

// Prints the ordering terms. A position is kept as it is, and a bare name that matches a result
// column refers to that column before any source column. Other terms are printed as expressions in
// the first block's scope, which only a query without set operators allows.
QString Printer::orderBy(const std::vector<sql::OrderItem>& order, bool compound,
                         const Scope& scope, const QStringList& names) {
    QStringList items;
    for (const sql::OrderItem& item : order) {
        const Expr& e = *item.expr;
        QString term;
        const QString last = e.kind == ExprKind::Column
                                 ? e.name.canonical(static_cast<int>(e.name.parts.size()) - 1)
                                 : QString();
        if (e.kind == ExprKind::Number) {
            term = e.text;
        } else if (e.kind == ExprKind::Column && e.name.parts.size() == 1 && names.contains(last)) {
            term = quoteIdentifier(last);
        } else if (compound && e.kind == ExprKind::Column && names.contains(last)) {
            // After a set operator the sources are out of reach, so E.NAME is reduced to the
            // result column "NAME".
            term = quoteIdentifier(last);
        } else if (compound) {
            throw DatabaseError(QStringLiteral(
                "ORA-01785: ORDER BY item must be the number of a SELECT-list expression"));
        } else {
            term = expr(e, scope).sql;
        }
        items << term + (item.descending ? QStringLiteral(" DESC") : QString()) + nullsClause(item);
    }
    return items.join(QLatin1String(", "));
}

// Returns the WITH prefix for the grouped views that are read more than once, or nothing. It must
// run before the query is printed, because it fills shared_, which source() consults. MATERIALIZED
// has the backend compute such a view once.
QString Printer::shareRepeatedViews(const sql::Select& select) {
    shared_.clear();
    const std::vector<SharedView> views = repeatedGroupedViews(select, context_);
    if (views.empty())
        return {};
    QStringList definitions;
    for (const SharedView& view : views) {
        const QString quoted = quoteIdentifier(view.name);
        shared_.insert(view.storageName, quoted);
        // The definition names the stored relation directly. Going through source() would yield
        // the shared name and make the definition refer to itself.
        definitions << QStringLiteral("%1 AS MATERIALIZED (SELECT * FROM %2)")
                           .arg(quoted, relationOf(context_, view.storageName,
                                                   *context_.table(view.storageName)));
    }
    return QStringLiteral("WITH ") + definitions.join(QLatin1String(", ")) + u' ';
}

SelectResult Printer::query(const sql::Select& select) {
    const QString with = shareRepeatedViews(select);
    SelectResult result = this->select(select, nullptr);
    // The shared names exist only in this statement's WITH clause, so the next statement of a
    // block must not find them.
    shared_.clear();
    result.sql.prepend(with);
    return result;
}

// Prints a query at any depth, whereas query() is for the outermost one and adds the WITH clause.
// Both paths use the outer ORDER BY.
SelectResult Printer::select(const sql::Select& select, const Scope* parent) {
    if (const sql::Select* branches = distinctOfUnionAll(select))
        return compound(*branches, QStringLiteral("UNION"), select.orderBy, parent);
    return compound(select, {}, select.orderBy, parent);
}

// Prints the branches and joins them with joinedBy, or with their own operators if it is empty.
// Names come from the first branch, as does the scope for ORDER BY.
SelectResult Printer::compound(const sql::Select& branches, const QString& joinedBy,
                               const std::vector<sql::OrderItem>& order, const Scope* parent) {
    SelectResult result;
    Scope firstScope;
    QStringList parts;
    for (size_t i = 0; i < branches.cores.size(); ++i) {
        Scope scope;
        SelectResult r = core(branches.cores[i], parent, scope);
        if (i == 0) {
            result.names = r.names;
            result.types = r.types;
            firstScope = std::move(scope);
        } else {
            // Counts are compared only if both branches know their columns.
            if (!result.names.isEmpty() && !r.names.isEmpty() &&
                r.names.size() != result.names.size())
                throw DatabaseError(QStringLiteral(
                    "ORA-01789: query block has incorrect number of result columns"));
            // A column whose type the first branch leaves open, such as a plain NULL, takes the
            // type of the first later branch that knows it.
            for (size_t c = 0; c < result.types.size() && c < r.types.size(); ++c)
                if (result.types[c] == SqlType::Unknown)
                    result.types[c] = r.types[c];
            // Operator i - 1 stands between branches i - 1 and i.
            parts << (joinedBy.isEmpty() ? branches.operators[static_cast<int>(i) - 1] : joinedBy);
        }
        parts << r.sql;
    }
    result.sql = parts.join(u' ');
    if (!order.empty()) {
        // The pointer refers to the local result, which outlives its use in orderBy().
        firstScope.outputNames = &result.names;
        const QString terms = orderBy(order, branches.cores.size() > 1, firstScope, result.names);
        // DISTINCT over one source ordered by an expression: ordered outside, under the
        // source's qualifier, where backends want the order within the select list.
        const bool byExpression = std::any_of(order.begin(), order.end(), [](const auto& item) {
            return item.expr->kind != ExprKind::Number && item.expr->kind != ExprKind::Column;
        });
        // The terms were printed with the source's qualifier, say "E". Naming the outer derived
        // table "E" as well lets them still resolve, now against the selected columns.
        if (byExpression && branches.cores.size() == 1 && branches.cores[0].distinct &&
            firstScope.sources.size() == 1 && !context_.dialect().ordersDistinctByAnyExpression())
            result.sql = QStringLiteral("SELECT * FROM (%1) %2")
                             .arg(result.sql, firstScope.sources[0].qualifier);
        result.sql += QStringLiteral(" ORDER BY ") + terms;
    }
    return result;
}

} // namespace db::detail
