/*
 * Stores a bind value together with the type it is bound as. The typed setters write both, while
 * clear replaces the value alone, so a Null keeps the type set before it. setValue chooses the
 * setter from the variant's own type.
 */
#include "param.h"

namespace db {

void Param::setAsFloat(double value) {
    type_ = Type::Float;
    value_ = core::Variant(value);
}

void Param::setAsInteger(qint64 value) {
    type_ = Type::Integer;
    value_ = core::Variant(value);
}

void Param::setAsString(const QString& value) {
    type_ = Type::String;
    value_ = value.isEmpty() ? core::Variant::null() : core::Variant(value);
}

void Param::setAsDate(core::DateTime value) {
    type_ = Type::Date;
    value_ = core::Variant(value.dateOnly());
}

void Param::setAsDateTime(core::DateTime value) {
    type_ = Type::DateTime;
    value_ = core::Variant(value);
}

void Param::clear() {
    value_ = core::Variant::null();
}

void Param::setValue(const core::Variant& value) {
    switch (value.type()) {
    case core::VarType::Empty:
    case core::VarType::Null:
        clear();
        break;
    case core::VarType::SmallInt:
    case core::VarType::Integer:
    case core::VarType::Byte:
    case core::VarType::Int64:
        setAsInteger(value.toInt());
        break;
    case core::VarType::Single:
    case core::VarType::Double:
    case core::VarType::Currency:
        setAsFloat(value.toDouble());
        break;
    case core::VarType::Date:
        setAsDateTime(value.toDateTime());
        break;
    case core::VarType::Boolean:
        // Param has no Boolean type, so true is bound as Integer 1 and false as Integer 0.
        setAsInteger(value.toBool() ? 1 : 0);
        break;
    // Other variant types go through their text, so one whose text is empty ends up Null.
    default:
        setAsString(value.toString());
        break;
    }
}

} // namespace db
