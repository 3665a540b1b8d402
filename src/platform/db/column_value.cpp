/*
 * Reads a stored number or text as the variant kind a field type asks for, keeping the value as
 * stored when that type needs no conversion.
 */
#include "column_value.h"

#include "oracle_number.h"
#include "platform/core/errors.h"

namespace db::detail {

core::Variant numberValue(double number, FieldType type, QChar decimal) {
    if (type == FieldType::String)
        return core::Variant(numberText(number, decimal));
    return core::Variant(number);
}

core::Variant textValue(const QString& text, FieldType type, QChar decimal) {
    if (type == FieldType::DateTime) {
        try {
            return core::Variant(core::DateTime::fromIso(text));
        } catch (const core::ConversionError&) {
            return core::Variant(text);
        }
    }
    // Text that parses as no number falls through and stays text.
    if (type == FieldType::Float) {
        if (const auto n = parseNumber(text, decimal))
            return core::Variant(*n);
    }
    return core::Variant(text);
}

} // namespace db::detail
