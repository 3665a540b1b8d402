// A walk over the parsed query counting the stored relations it reads.

#include "relations.h"

#include "context.h"
#include "dialect.h"
#include "layer_settings.h"

#include <QSet>

namespace db::detail {

namespace {

void count(const sql::Select& select, QHash<QString, int>& out);

// Accepts null, so callers pass optional parts such as WHERE or HAVING unchecked.
void count(const sql::Expr* e, QHash<QString, int>& out) {
    if (!e)
        return;
    if (e->select)
        count(*e->select, out);
    for (const sql::ExprPtr& arg : e->args)
        count(arg.get(), out);
}

// Counts places in the text: a view named in both branches of a UNION, or in FROM and again in a
// WHERE subquery, counts as 2.
void count(const sql::Select& select, QHash<QString, int>& out) {
    for (const sql::SelectCore& core : select.cores) {
        for (const sql::SelectItem& item : core.items)
            count(item.expr.get(), out);
        for (const sql::TableRef& ref : core.from) {
            if (ref.select) {
                count(*ref.select, out);
            } else if (!ref.readByKey) {
                // Names that storageName() leaves empty are not counted, nor are items marked
                // readByKey.
                const QString name = storageName(ref.name);
                if (!name.isEmpty())
                    ++out[name];
            }
            count(ref.on.get(), out);
        }
        count(core.where.get(), out);
        for (const sql::ExprPtr& group : core.groupBy)
            count(group.get(), out);
        count(core.having.get(), out);
    }
    for (const sql::OrderItem& item : select.orderBy)
        count(item.expr.get(), out);
}

} // namespace

// A lone name is returned even without a schema; a qualified one only if its schema is in the
// layer settings.
QString storageName(const sql::Name& name) {
    const int parts = static_cast<int>(name.parts.size());
    if (parts == 1)
        return name.canonical(0);
    if (parts == 2 && layerSettings().schemas.contains(name.canonical(0)))
        return name.canonical(0) + u'.' + name.canonical(1);
    return {};
}

QHash<QString, int> relationReferences(const sql::Select& select) {
    QHash<QString, int> out;
    count(select, out);
    return out;
}

// Counts the references, keeps the grouped views read at least twice, then gives each a free name.
std::vector<SharedView> repeatedGroupedViews(const sql::Select& select, Context& context) {
    if (!context.dialect().sharesRepeatedGroupedViews())
        return {};
    const QHash<QString, int> references = relationReferences(select);
    QStringList repeated;
    for (auto it = references.cbegin(); it != references.cend(); ++it) {
        if (it.value() < 2)
            continue;
        // A session's private table of that name is never a view.
        const TableInfo* info = context.table(it.key());
        if (info && info->relation.isEmpty() && context.groupedView(it.key()))
            repeated << it.key();
    }
    // QHash has no fixed iteration order; sorting gives the same statement the same numbering each
    // time.
    repeated.sort();
    // Upper case, to match the generated names.
    QSet<QString> taken;
    for (auto it = references.cbegin(); it != references.cend(); ++it)
        taken.insert(it.key().toUpper());
    std::vector<SharedView> views;
    int number = 0;
    for (const QString& view : repeated) {
        QString name;
        // The number runs on across views, so no two share a name: if the query reads VIEW_ONCE_1,
        // the first view gets VIEW_ONCE_2 and the next VIEW_ONCE_3.
        do
            name = QStringLiteral("VIEW_ONCE_%1").arg(++number);
        while (taken.contains(name));
        views.push_back({view, name});
    }
    return views;
}

} // namespace db::detail
