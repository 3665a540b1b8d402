#pragma once
// How a query block's FROM items join, decided before it is printed: an old-style join
// (conditions marking a table with (+)) becomes LEFT JOINs, each outer table after the tables
// its conditions read, and Oracle's refusals of such joins are raised here.

#include "ast.h"

#include <functional>
#include <vector>

namespace db::detail {

/// The FROM item (index into SelectCore::from) a column reference reads; -1 for none of the
/// block's items (a correlation column, or a name that is no column). Names resolve where the
/// printer resolves them: the plan never decides what a name means.
using ItemOfColumn = std::function<int(const sql::Expr& column)>;

/// A FROM item joined by LEFT JOIN ... ON its conditions (AND-ed, in the order written).
struct OuterJoin {
    int item = 0;
    std::vector<const sql::Expr*> on;
};

/// The joins of one query block. The expressions point into the block it was made from.
struct JoinPlan {
    /// The block writes ANSI joins: every item is joined as written (its JoinKind and ON
    /// condition), `inner` lists them all and `filters` holds the WHERE condition whole.
    bool asWritten = false;
    /// Items joined among themselves, in FROM order; all of them when nothing is outer-joined.
    std::vector<int> inner;
    /// Outer-joined items in join order, each after every outer item its conditions read.
    std::vector<OuterJoin> outer;
    /// The WHERE conditions that join nothing (top-level AND terms, in the order written).
    std::vector<const sql::Expr*> filters;
};

/// The plan of `core`. Raises DatabaseError with Oracle's message for a (+) under OR or IN
/// (ORA-01719), on a correlation column (ORA-01705), on two tables in one condition
/// (ORA-01468), for outer joins that leave no table inner or join each other in a circle
/// (ORA-01416), and for a (+) in a block with ANSI joins (ORA-25156); and whatever
/// `itemOf` raises for a column it is asked about.
JoinPlan planJoins(const sql::SelectCore& core, const ItemOfColumn& itemOf);

} // namespace db::detail
