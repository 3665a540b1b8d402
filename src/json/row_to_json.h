#pragma once
// Turns one dataset row into a JSON document through a field map.
//
// The document's fields keep the map's order.
//
// Each item of the map gives one JSON field: its name is the entry's API name, or the item's
// key when the entry has none (lists keyed by JSON field name). Its value comes from the
// entry's dataset column, or, when the entry binds none, from a column named like the JSON
// field. A column the row lacks leaves the field out; a Null value writes JSON null.
//
// Kinds: tpString text as the value prints in the format settings (dates "dd/mm/yyyy");
// tpNumeric a JSON number; tpInteger a JSON integer; tpBoolean true/false (text "true",
// "false" or a number); tpDate "yyyy-MM-dd"; tpDateTime "yyyy-MM-ddTHH:mm:ss"; tpMoney a JSON
// number rounded to cents, halves away from zero.

#include "field_list.h"
#include "platform/core/variant.h"

#include <QString>
#include <functional>
#include <nlohmann/json.hpp>
#include <optional>

namespace jsonmap {

/// The value of a row's column; std::nullopt when the row has no such column.
using RowReader = std::function<std::optional<core::Variant>(const QString& column)>;

/// Raises core::ConversionError naming the JSON field when a value does not fit its kind.
nlohmann::ordered_json rowToJson(const FieldList& map, const RowReader& row);

} // namespace jsonmap
