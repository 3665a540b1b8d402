#pragma once
// Which stored relations a parsed query reads and how often, before it is printed: a grouped
// view read more than once is then computed once per statement (printer_select.cpp).

#include "ast.h"

#include <QHash>
#include <QString>

namespace db::detail {

/// The storage name a FROM item's name stands for: "S.A" for S.A (S one of the product's
/// schemas, layer_settings.h), "T" for T. Empty for a name in another schema or with more parts,
/// which the printer resolves (or refuses) by itself.
QString storageName(const sql::Name& name);

/// How many times each storage name appears as a FROM item anywhere in `select`: every
/// branch, FROM subqueries, and subqueries in the select list, conditions, GROUP BY, HAVING
/// and ORDER BY.
QHash<QString, int> relationReferences(const sql::Select& select);

} // namespace db::detail
