/*
 * Lets a report read a database query as its rows by passing fields, values and navigation on to
 * the query. The query is borrowed, not owned, so it must outlive this object. Except for field
 * types and positions, calls check first that the query is open, so a closed one reads as empty
 * and at its end.
 */
#include "query_source.h"

#include "platform/db/query.h"

namespace reports {

QueryRowSource::QueryRowSource(db::Query& query) : query_(&query) {}

QStringList QueryRowSource::fieldNames() const {
    QStringList names;
    if (query_->active())
        for (int i = 0; i < query_->fieldCount(); ++i)
            names << query_->field(i).fieldName();
    return names;
}

core::VarType QueryRowSource::fieldType(int index) const {
    switch (query_->field(index).dataType()) {
    case db::FieldType::String:
        return core::VarType::UString;
    case db::FieldType::Float:
        return core::VarType::Double;
    case db::FieldType::DateTime:
        return core::VarType::Date;
    case db::FieldType::Blob:
        return core::VarType::ByteArray;
    case db::FieldType::Unknown:
        break;
    }
    return core::VarType::Empty;
}

core::Variant QueryRowSource::value(int index) const {
    // An open query without rows has no current record to read, so it also gives an empty variant.
    if (!query_->active() || query_->isEmpty())
        return {};
    return query_->field(index).asVariant();
}

void QueryRowSource::first() {
    if (query_->active())
        query_->first();
}

void QueryRowSource::next() {
    if (query_->active())
        query_->next();
}

bool QueryRowSource::eof() const {
    return !query_->active() || query_->eof();
}

// The position is a query bookmark, so it is good only for moveTo() on this same query.
std::int64_t QueryRowSource::position() const {
    return query_->bookmark();
}

void QueryRowSource::moveTo(std::int64_t row) {
    query_->gotoBookmark(static_cast<db::Query::Bookmark>(row));
}

} // namespace reports
