// A walk over the parsed query counting the stored relations it reads.

#include "relations.h"

#include "layer_settings.h"

namespace db::detail {

namespace {

void count(const sql::Select& select, QHash<QString, int>& out);

void count(const sql::Expr* e, QHash<QString, int>& out) {
    if (!e)
        return;
    if (e->select)
        count(*e->select, out);
    for (const sql::ExprPtr& arg : e->args)
        count(arg.get(), out);
}

void count(const sql::Select& select, QHash<QString, int>& out) {
    for (const sql::SelectCore& core : select.cores) {
        for (const sql::SelectItem& item : core.items)
            count(item.expr.get(), out);
        for (const sql::TableRef& ref : core.from) {
            if (ref.select) {
                count(*ref.select, out);
            } else if (!ref.readByKey) {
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

} // namespace db::detail
