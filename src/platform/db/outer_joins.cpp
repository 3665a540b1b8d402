// The join plan of a query block (outer_joins.h).

#include "outer_joins.h"

#include "errors.h"

#include <algorithm>

namespace db::detail {

using sql::Expr;
using sql::ExprKind;

namespace {

// Raised for a marker in WHERE or in an ON condition as soon as one FROM item uses ANSI join
// syntax.
[[noreturn]] void mixedWithAnsi() {
    throw DatabaseError(
        QStringLiteral("ORA-25156: old style outer join (+) cannot be used with ANSI joins"));
}

// Raised when the markers leave no table to start from, or when outer tables wait for each other
// in a circle.
[[noreturn]] void outerJoinedToEachOther() {
    throw DatabaseError(
        QStringLiteral("ORA-01416: two tables cannot be outer-joined to each other"));
}

// Splits a condition into its top-level AND terms.
void conjuncts(const Expr* e, std::vector<const Expr*>& out) {
    // A missing WHERE adds no terms. The terms are pointers into the caller's expression tree, in
    // their written order.
    if (!e)
        return;
    if (e->kind == ExprKind::Binary && e->text == u"AND") {
        conjuncts(e->args[0].get(), out);
        conjuncts(e->args[1].get(), out);
    } else if (e->kind == ExprKind::Paren && e->args[0]->kind == ExprKind::Binary &&
               e->args[0]->text == u"AND") {
        // Parentheses directly around an AND are opened, so a = 1 AND (b = 2 AND c = 3) gives
        // three terms. Parentheses around an OR stay one term.
        conjuncts(e->args[0].get(), out);
    } else {
        out.push_back(e);
    }
}

// Column references of an expression outside its subqueries; `insideOr` tells whether a
// (+) sits under an OR or IN, which Oracle refuses.
void columnRefs(const Expr* e, std::vector<const Expr*>& out, bool insideOr = false) {
    if (!e)
        return;
    if (e->kind == ExprKind::Column) {
        if (e->outer && insideOr)
            throw DatabaseError(QStringLiteral(
                "ORA-01719: outer join operator (+) not allowed in operand of OR or IN"));
        out.push_back(e);
        return;
    }
    const bool orLike =
        (e->kind == ExprKind::Binary && e->text == u"OR") || e->kind == ExprKind::InList;
    // The flag is passed down to all levels below, so a marker deep inside an OR or IN is still
    // refused.
    for (const auto& a : e->args)
        columnRefs(a.get(), out, insideOr || orLike);
}

bool hasOuterMarker(const Expr* e) {
    if (!e)
        return false;
    if (e->kind == ExprKind::Column && e->outer)
        return true;
    for (const auto& a : e->args)
        if (hasOuterMarker(a.get()))
            return true;
    return false;
}

// Keeps the FROM items in their written order and the whole WHERE as a single filter. Markers are
// refused first, since this plan has no place for them.
JoinPlan asWritten(const sql::SelectCore& core) {
    if (hasOuterMarker(core.where.get()))
        mixedWithAnsi();
    JoinPlan plan;
    plan.asWritten = true;
    for (size_t i = 0; i < core.from.size(); ++i) {
        if (i > 0 && hasOuterMarker(core.from[i].on.get()))
            mixedWithAnsi();
        plan.inner.push_back(static_cast<int>(i));
    }
    if (core.where)
        plan.filters.push_back(core.where.get());
    return plan;
}

} // namespace

// itemOf gives the position of a column's table in FROM, or a negative number when the column
// belongs to none of them. One ANSI join anywhere sends the whole block to asWritten.
JoinPlan planJoins(const sql::SelectCore& core, const ItemOfColumn& itemOf) {
    const bool ansi = std::any_of(core.from.begin(), core.from.end(), [](const sql::TableRef& r) {
        return r.join != sql::JoinKind::Comma;
    });
    if (ansi)
        return asWritten(core);

    // Every condition that marks a table with (+) joins that table.
    const size_t count = core.from.size();
    std::vector<std::vector<const Expr*>> joinConditions(count);
    JoinPlan plan;
    std::vector<const Expr*> terms;
    conjuncts(core.where.get(), terms);
    for (const Expr* term : terms) {
        std::vector<const Expr*> refs;
        columnRefs(term, refs);
        // Holds the one table this term marks. a.id = b.id(+) belongs to b, while a.id(+) =
        // b.id(+) marks two tables and is refused.
        int outer = -1;
        for (const Expr* ref : refs) {
            if (!ref->outer)
                continue;
            const int index = itemOf(*ref);
            if (index < 0)
                throw DatabaseError(QStringLiteral(
                    "ORA-01705: an outer join cannot be specified on a correlation column"));
            if (outer >= 0 && outer != index)
                throw DatabaseError(QStringLiteral(
                    "ORA-01468: a predicate may reference only one outer-joined table"));
            outer = index;
        }
        // A term without a marker restricts the joined result, so it becomes a filter and not a
        // join condition.
        if (outer >= 0)
            joinConditions[outer].push_back(term);
        else
            plan.filters.push_back(term);
    }
    // An outer table joins after every outer table its conditions read.
    std::vector<std::vector<int>> dependsOn(count);
    for (size_t i = 0; i < count; ++i) {
        for (const Expr* term : joinConditions[i]) {
            std::vector<const Expr*> refs;
            columnRefs(term, refs);
            for (const Expr* ref : refs) {
                const int index = itemOf(*ref);
                // Inner tables are in place before any outer one, so only other outer tables
                // count. With a.id = b.id(+) AND b.x = c.x(+), c waits for b and b waits for
                // nothing. Unmarked columns from outside this block are skipped.
                if (index >= 0 && index != static_cast<int>(i) && !joinConditions[index].empty())
                    dependsOn[i].push_back(index);
            }
        }
    }
    std::vector<bool> placed(count, false);
    for (size_t i = 0; i < count; ++i) {
        if (joinConditions[i].empty()) {
            plan.inner.push_back(static_cast<int>(i));
            placed[i] = true;
        }
    }
    // Every table is marked, as in a.id(+) = b.id AND b.x(+) = a.x, so the join has no starting
    // point.
    if (plan.inner.empty())
        outerJoinedToEachOther();
    // Each pass places the outer tables whose dependencies are already placed. A pass that places
    // none means a circle, and the error also keeps the loop from running forever.
    for (size_t done = plan.inner.size(); done < count;) {
        bool progress = false;
        for (size_t i = 0; i < count; ++i) {
            if (placed[i] || !std::all_of(dependsOn[i].begin(), dependsOn[i].end(),
                                          [&](int d) { return placed[d]; }))
                continue;
            // The move empties the conditions, so the steps above that test for empty lists must
            // be finished by now.
            plan.outer.push_back({static_cast<int>(i), std::move(joinConditions[i])});
            placed[i] = true;
            ++done;
            progress = true;
        }
        if (!progress)
            outerJoinedToEachOther();
    }
    return plan;
}

} // namespace db::detail
