#pragma once
// Which stored relations a parsed query reads and how often, before it is printed, and so
// which grouped views it reads more than once: the printer computes each of those once per
// statement (printer_select.cpp).

#include "ast.h"

#include <QHash>
#include <QString>
#include <vector>

namespace db::detail {

class Context;

/// The storage name a FROM item's name stands for: "S.A" for S.A (S one of the product's
/// schemas, layer_settings.h), "T" for T. Empty for a name in another schema or with more parts,
/// which the printer resolves (or refuses) by itself.
QString storageName(const sql::Name& name);

/// How many times each storage name appears as a FROM item anywhere in `select`: every
/// branch, FROM subqueries, and subqueries in the select list, conditions, GROUP BY, HAVING
/// and ORDER BY.
QHash<QString, int> relationReferences(const sql::Select& select);

/// A grouped view that a query reads more than once, to be computed once as a materialized
/// common table expression of that name.
struct SharedView {
    QString storageName;
    /// "VIEW_ONCE_n": a name the statement reads no relation by, since a common table
    /// expression hides every relation of its name the statement reads unqualified.
    QString name;
};

/// The grouped views `select` reads more than once, in the order of their storage names (the
/// text is a cache key on the server); none when the context's dialect computes each read.
std::vector<SharedView> repeatedGroupedViews(const sql::Select& select, Context& context);

} // namespace db::detail
