#pragma once
// A grouped view joined on one of its grouping columns by a table that the same query block
// filters is read for the keys that block can use, not computed whole: the backends do not
// carry a join's condition into a grouped view by themselves, so a month's report over a
// view of every tax line would cost what the whole database holds.

#include "ast.h"

namespace db::detail {

class Context;

/// Rewrites every such view read of `select` (every block, FROM subqueries and subqueries in
/// conditions included) before it is printed. A grouped FROM subquery (one block with GROUP
/// BY) joined by one of its grouping columns gets the keys condition of the first case below
/// in its own conditions. For a FROM item V of a grouped view with a
/// condition `V.k = S.c` (V may carry (+)) where S is a stored relation of the same block,
/// not outer-joined, that the block's conditions filter on S's columns alone (terms P: no
/// subquery, no (+), every column qualified by S):
///
/// - where the catalog gives the view's query, V becomes that query with
///   `g IN (SELECT S.c FROM S WHERE P)` added to its conditions, g being the grouping
///   expression the view shows as k: whole groups are dropped, so the rows kept are V's;
/// - otherwise, where the dialect joins laterally and S comes before V, V becomes
///   `LATERAL (SELECT * FROM V WHERE V.k = S.c)`, which the server evaluates for each S row
///   with the key carried into the grouping.
///
/// Either way the block's rows are the same: a V row whose key no S row satisfying P has
/// would only ever meet S rows that P drops. Rewritten reads are marked TableRef::readByKey
/// (or no longer name the view), so the view is not shared between them.
void pushDownIntoGroupedViews(sql::Select& select, Context& context);

/// A deep copy of an expression without subqueries; nullptr for one that holds a subquery.
sql::ExprPtr copyWithoutSubqueries(const sql::Expr& e);

} // namespace db::detail
