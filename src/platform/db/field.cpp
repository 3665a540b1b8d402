/*
 * Reads and writes one column by passing its index to the query, which holds the current row. A
 * field stores no value, so each read follows the query as it moves, and the query must outlive
 * the field.
 */
#include "field.h"

#include "errors.h"
#include "query.h"

#include <cmath>

namespace db {

Field::Field(Query& query, int index, QString name, FieldType type)
    : query_(query), index_(index), name_(std::move(name)), type_(type) {}

bool Field::isNull() const {
    return query_.currentValue(index_).isMissing();
}

core::Variant Field::asVariant() const {
    const core::Variant& v = query_.currentValue(index_);
    // Turns any kind of missing value into Null, so callers have one case to test.
    return v.isMissing() ? core::Variant::null() : v;
}

QString Field::asString() const {
    return query_.currentValue(index_).toString();
}

double Field::asFloat() const {
    const core::Variant& v = query_.currentValue(index_);
    return v.isMissing() ? 0.0 : v.toDouble();
}

qint64 Field::asInteger() const {
    const core::Variant& v = query_.currentValue(index_);
    if (v.isMissing())
        return 0;
    // Doubles round to the nearest integer, halves away from zero: 2.5 gives 3 and -2.5 gives -3.
    if (v.type() == core::VarType::Double)
        return static_cast<qint64>(std::llround(v.toDouble()));
    return v.toInt();
}

core::DateTime Field::asDateTime() const {
    const core::Variant& v = query_.currentValue(index_);
    return v.isMissing() ? core::DateTime() : v.toDateTime();
}

QByteArray Field::asBlob() const {
    const core::Variant& v = query_.currentValue(index_);
    return v.isMissing() ? QByteArray() : v.toBytes();
}

void Field::setValue(const core::Variant& value) {
    query_.setCurrentValue(index_, value);
}

} // namespace db
