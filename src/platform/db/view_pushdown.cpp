// The push-down of a block's filter into the grouped views it joins by key (view_pushdown.h).

#include "view_pushdown.h"

#include "context.h"
#include "printer.h"
#include "relations.h"

#include <algorithm>
#include <optional>

namespace db::detail {

using sql::Expr;
using sql::ExprKind;
using sql::ExprPtr;

namespace {

void conjuncts(Expr* e, std::vector<Expr*>& out) {
    if (!e)
        return;
    if (e->kind == ExprKind::Binary && e->text == u"AND") {
        conjuncts(e->args[0].get(), out);
        conjuncts(e->args[1].get(), out);
    } else if (e->kind == ExprKind::Paren) {
        conjuncts(e->args[0].get(), out);
    } else {
        out.push_back(e);
    }
}

QString aliasOf(const sql::TableRef& ref) {
    if (!ref.alias.isEmpty())
        return ref.aliasQuoted ? ref.alias : ref.alias.toUpper();
    return ref.name.canonical(static_cast<int>(ref.name.parts.size()) - 1);
}

// A column written as ALIAS.COLUMN: its alias, else empty.
QString qualifierOf(const Expr& column) {
    if (column.kind != ExprKind::Column || column.name.parts.size() != 2)
        return {};
    return column.name.canonical(0);
}

// Whether `e` reads only columns qualified by `alias` (at least one), without (+), subqueries,
// pseudo-columns or package functions.
bool readsOnly(const Expr& e, const QString& alias, bool& any) {
    if (e.select)
        return false;
    if (e.kind == ExprKind::Column) {
        if (e.outer || qualifierOf(e) != alias)
            return false;
        any = true;
        return true;
    }
    if (e.kind == ExprKind::Function && e.name.parts.size() > 1)
        return false;
    for (const ExprPtr& arg : e.args)
        if (!readsOnly(*arg, alias, any))
            return false;
    return true;
}

bool hasOuterMarkerOn(const Expr& e, const QString& alias) {
    if (e.kind == ExprKind::Column && e.outer && qualifierOf(e) == alias)
        return true;
    for (const ExprPtr& arg : e.args)
        if (hasOuterMarkerOn(*arg, alias))
            return true;
    return false;
}

ExprPtr column(const QString& qualifier, const QString& name) {
    auto e = std::make_unique<Expr>();
    e->kind = ExprKind::Column;
    e->name.parts = {qualifier, name};
    e->name.quoted = {true, true};
    e->source = qualifier + u'.' + name;
    return e;
}

ExprPtr both(ExprPtr a, ExprPtr b) {
    if (!a)
        return b;
    auto e = std::make_unique<Expr>();
    e->kind = ExprKind::Binary;
    e->text = QStringLiteral("AND");
    e->args.push_back(std::move(a));
    e->args.push_back(std::move(b));
    return e;
}

// One block's join of a grouped view V by key with a filtered table S.
struct KeyJoin {
    std::size_t view = 0;             // index of V in the block's FROM
    std::size_t table = 0;            // index of S
    QString viewColumn;               // k
    QString tableColumn;              // c
    bool viewOuter = false;           // V.k carries (+): V joins after every inner table
    std::vector<const Expr*> filters; // P
};

class Pass {
public:
    explicit Pass(Context& context) : context_(context) {}

    void select(sql::Select& select) {
        for (sql::SelectCore& core : select.cores)
            block(core);
        for (sql::OrderItem& item : select.orderBy)
            expr(item.expr.get());
    }

private:
    void expr(Expr* e) {
        if (!e)
            return;
        if (e->select)
            select(*e->select);
        for (ExprPtr& arg : e->args)
            expr(arg.get());
    }

    void block(sql::SelectCore& core) {
        for (sql::SelectItem& item : core.items)
            expr(item.expr.get());
        for (sql::TableRef& ref : core.from) {
            if (ref.select)
                select(*ref.select);
            expr(ref.on.get());
        }
        expr(core.where.get());
        for (ExprPtr& group : core.groupBy)
            expr(group.get());
        expr(core.having.get());
        const bool oldStyle = std::all_of(core.from.begin(), core.from.end(), [](const auto& r) {
            return r.join == sql::JoinKind::Comma;
        });
        if (!oldStyle || core.from.size() < 2)
            return;
        for (std::size_t i = 0; i < core.from.size(); ++i)
            if (const auto join = keyJoin(core, i))
                rewrite(core, *join);
    }

    bool groupedView(const sql::TableRef& ref) {
        if (ref.select || ref.readByKey)
            return false;
        const QString name = storageName(ref.name);
        if (name.isEmpty())
            return false;
        // A session's private table of that name is never a view.
        const TableInfo* info = context_.table(name);
        return info && info->relation.isEmpty() && context_.groupedView(name);
    }

    // A FROM subquery of one grouped block: its groups can be limited the same way.
    static bool groupedSubquery(const sql::TableRef& ref) {
        if (!ref.select || ref.select->cores.size() != 1 || !ref.select->orderBy.empty())
            return false;
        const sql::SelectCore& body = ref.select->cores.front();
        return !body.groupBy.empty() && !body.having && !body.distinct;
    }

    std::optional<KeyJoin> keyJoin(const sql::SelectCore& core, std::size_t view) {
        const sql::TableRef& ref = core.from[view];
        if (!groupedView(ref) && !groupedSubquery(ref))
            return std::nullopt;
        const QString viewAlias = aliasOf(ref);
        std::vector<Expr*> terms;
        conjuncts(core.where.get(), terms);
        for (const Expr* term : terms) {
            if (term->kind != ExprKind::Binary || term->text != u"=")
                continue;
            for (int side = 0; side < 2; ++side) {
                const Expr& mine = *term->args[side];
                const Expr& other = *term->args[1 - side];
                const QString otherAlias = qualifierOf(other);
                if (qualifierOf(mine) != viewAlias || otherAlias.isEmpty() ||
                    otherAlias == viewAlias || other.outer)
                    continue;
                auto join = filteredTable(core, terms, otherAlias);
                if (join && sameType(ref, mine, core.from[join->table], other)) {
                    join->view = view;
                    join->viewOuter = mine.outer;
                    join->viewColumn = mine.name.canonical(1);
                    join->tableColumn = other.name.canonical(1);
                    return join;
                }
            }
        }
        return std::nullopt;
    }

    // Whether two columns of stored relations have one known kind: the keys then compare as
    // the join's condition does, without a conversion.
    bool sameType(const sql::TableRef& a, const Expr& columnA, const sql::TableRef& b,
                  const Expr& columnB) {
        auto typeOf = [this](const sql::TableRef& ref, const Expr& column) {
            if (groupedSubquery(ref)) {
                // The type of the stored column the subquery groups by.
                const sql::SelectCore& body = ref.select->cores.front();
                const Expr* grouping = groupingColumn(body, column.name.canonical(1));
                if (!grouping)
                    return SqlType::Unknown;
                for (const sql::TableRef& inner : body.from)
                    if (!inner.select && aliasOf(inner) == qualifierOf(*grouping))
                        return typeOfStored(inner, *grouping);
                return SqlType::Unknown;
            }
            return typeOfStored(ref, column);
        };
        const SqlType type = typeOf(a, columnA);
        return type != SqlType::Unknown && type == typeOf(b, columnB);
    }

    SqlType typeOfStored(const sql::TableRef& ref, const Expr& column) {
        const TableInfo* info = context_.table(storageName(ref.name));
        const auto index = info ? info->columns.indexOf(column.name.canonical(1)) : -1;
        return index >= 0 ? info->types[static_cast<std::size_t>(index)] : SqlType::Unknown;
    }

    // The stored relation of the block under `alias`, inner-joined, with its filters.
    std::optional<KeyJoin> filteredTable(const sql::SelectCore& core,
                                         const std::vector<Expr*>& terms, const QString& alias) {
        std::optional<std::size_t> found;
        for (std::size_t i = 0; i < core.from.size(); ++i) {
            if (aliasOf(core.from[i]) != alias)
                continue;
            if (found)
                return std::nullopt; // the same alias twice: left to the printer's rules
            found = i;
        }
        // A grouped view as S would be computed whole for its keys anyway.
        if (!found || core.from[*found].select || storageName(core.from[*found].name).isEmpty() ||
            groupedView(core.from[*found]))
            return std::nullopt;
        KeyJoin join;
        join.table = *found;
        for (const Expr* term : terms) {
            if (hasOuterMarkerOn(*term, alias))
                return std::nullopt; // S is outer-joined: its rows may be missing
            bool any = false;
            if (readsOnly(*term, alias, any) && any)
                join.filters.push_back(term);
        }
        if (join.filters.empty())
            return std::nullopt;
        return join;
    }

    void rewrite(sql::SelectCore& core, const KeyJoin& join) {
        sql::TableRef& ref = core.from[join.view];
        const sql::TableRef& table = core.from[join.table];
        const QString viewAlias = aliasOf(ref);
        if (ref.select) {
            limitGroups(ref.select->cores.front(), join, table);
            return;
        }
        if (sql::SelectPtr body = restrictedQuery(storageName(ref.name), join, table)) {
            ref.select = std::move(body);
            ref.name = {};
            ref.alias = viewAlias;
            ref.aliasQuoted = true;
            return;
        }
        if (!context_.dialect().carriesKeysIntoGroupedViews())
            return;
        // V.k IN KEYS (...), joining V as the key condition does (with (+) when it has it).
        ExprPtr key = column(viewAlias, join.viewColumn);
        key->outer = join.viewOuter;
        core.where = both(std::move(core.where), keysOf(std::move(key), join, table));
        ref.readByKey = true;
    }

    // `value` IN KEYS (SELECT S.c FROM S WHERE P)
    static ExprPtr keysOf(ExprPtr value, const KeyJoin& join, const sql::TableRef& table) {
        auto keys = std::make_unique<sql::Select>();
        sql::SelectCore& keyCore = keys->cores.emplace_back();
        const QString tableAlias = aliasOf(table);
        keyCore.items.push_back(sql::SelectItem{column(tableAlias, join.tableColumn), {}, false});
        sql::TableRef from;
        from.name = table.name;
        from.alias = tableAlias;
        from.aliasQuoted = true;
        keyCore.from.push_back(std::move(from));
        for (const Expr* filter : join.filters)
            keyCore.where = both(std::move(keyCore.where), copyWithoutSubqueries(*filter));
        auto in = std::make_unique<Expr>();
        in->kind = ExprKind::InKeys;
        in->args.push_back(std::move(value));
        in->select = std::move(keys);
        return in;
    }

    // The view's own query with its groups limited to the keys the block can use; nullptr
    // when the catalog does not give it or it is not one grouped block showing k as one of
    // its grouping columns.
    sql::SelectPtr restrictedQuery(const QString& name, const KeyJoin& join,
                                   const sql::TableRef& table) {
        const QString text = context_.viewQuery(name);
        if (text.isEmpty())
            return nullptr;
        sql::Statement parsed;
        try {
            parsed = sql::parse(text);
        } catch (const std::exception&) {
            return nullptr;
        }
        if (parsed.kind != sql::StatementKind::Select || parsed.select->cores.size() != 1 ||
            !parsed.select->orderBy.empty())
            return nullptr;
        if (!limitGroups(parsed.select->cores.front(), join, table))
            return nullptr;
        return std::move(parsed.select);
    }

    // The column of a grouped block shown as `shown` when it is one of the block's grouping
    // columns; nullptr otherwise.
    static const Expr* groupingColumn(const sql::SelectCore& body, const QString& shown) {
        const Expr* grouping = nullptr;
        for (const sql::SelectItem& item : body.items) {
            const Expr& e = *item.expr;
            const QString name =
                !item.alias.isEmpty()
                    ? (item.aliasQuoted ? item.alias : item.alias.toUpper())
                    : (e.kind == ExprKind::Column
                           ? e.name.canonical(static_cast<int>(e.name.parts.size()) - 1)
                           : QString());
            if (name == shown)
                grouping = &e;
        }
        if (!grouping || grouping->kind != ExprKind::Column || qualifierOf(*grouping).isEmpty())
            return nullptr;
        const bool grouped =
            std::any_of(body.groupBy.begin(), body.groupBy.end(), [&](const ExprPtr& g) {
                return g->kind == ExprKind::Column && g->name.joined() == grouping->name.joined();
            });
        return grouped ? grouping : nullptr;
    }

    // Adds `g IN KEYS (...)` to the conditions of a grouped block, g its grouping column shown
    // as k: whole groups are dropped, the others keep every row. False when k is not one.
    static bool limitGroups(sql::SelectCore& body, const KeyJoin& join,
                            const sql::TableRef& table) {
        const Expr* grouping = groupingColumn(body, join.viewColumn);
        if (!grouping || body.having)
            return false;
        ExprPtr in = keysOf(copyWithoutSubqueries(*grouping), join, table);
        if (body.where) {
            auto paren = std::make_unique<Expr>();
            paren->kind = ExprKind::Paren;
            paren->args.push_back(std::move(body.where));
            body.where = std::move(paren);
        }
        body.where = both(std::move(body.where), std::move(in));
        return true;
    }

    Context& context_;
};

} // namespace

ExprPtr copyWithoutSubqueries(const Expr& e) {
    if (e.select)
        return nullptr;
    auto copy = std::make_unique<Expr>();
    copy->kind = e.kind;
    copy->text = e.text;
    copy->name = e.name;
    copy->outer = e.outer;
    copy->negated = e.negated;
    copy->distinct = e.distinct;
    copy->star = e.star;
    copy->hasOperand = e.hasOperand;
    copy->hasElse = e.hasElse;
    copy->length = e.length;
    copy->source = e.source;
    for (const ExprPtr& arg : e.args) {
        ExprPtr a = copyWithoutSubqueries(*arg);
        if (!a)
            return nullptr;
        copy->args.push_back(std::move(a));
    }
    return copy;
}

void pushDownIntoGroupedViews(sql::Select& select, Context& context) {
    Pass(context).select(select);
}

} // namespace db::detail
