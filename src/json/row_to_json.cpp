/*
 * Walks a field map in order, asks the row reader for each column and writes the converted value
 * under the JSON name. convert() picks the JSON type from the entry's kind, and rowToJson() adds
 * the field name to its errors.
 */
#include "row_to_json.h"

#include "platform/core/errors.h"

#include <cmath>

namespace jsonmap {

namespace {

nlohmann::ordered_json convert(const core::Variant& value, TJSONTipoCampo kind) {
    // Tested before the kind, so Null becomes JSON null for every kind and does not reach a
    // conversion.
    if (value.isNull())
        return nullptr;
    switch (kind) {
    case tpString:
        return value.toString().toStdString();
    case tpNumeric:
        return value.toDouble();
    case tpInteger:
        return value.toInt();
    case tpBoolean:
        return value.toBool();
    case tpDate:
        return value.toDateTime().date().toString(QStringLiteral("yyyy-MM-dd")).toStdString();
    case tpDateTime:
        return value.toDateTime()
            .toQDateTime()
            .toString(QStringLiteral("yyyy-MM-ddTHH:mm:ss"))
            .toStdString();
    case tpMoney:
        // For example 0.125 becomes 12.5, rounds to 13 and gives 0.13; -0.125 gives -0.13.
        return static_cast<double>(std::round(value.toFloat() * 100.0L) / 100.0L);
    }
    return nullptr;
}

} // namespace

nlohmann::ordered_json rowToJson(const FieldList& map, const RowReader& row) {
    nlohmann::ordered_json doc = nlohmann::ordered_json::object();
    for (int i = 0; i < map.count(); ++i) {
        const TDeDadosParaJSON& entry = map.entry(i);
        const QString field = entry.NomeColunaAPI().isEmpty() ? map.key(i) : entry.NomeColunaAPI();
        const QString column =
            entry.NomeColunaDataSet().isEmpty() ? field : entry.NomeColunaDataSet();
        const std::optional<core::Variant> value = row(column);
        if (!value)
            continue;
        try {
            // If two items give the same field, the later value replaces the earlier one in its
            // place.
            doc[field.toStdString()] = convert(*value, entry.TipoDoCampoJSON());
        } catch (const core::ConversionError& e) {
            throw core::ConversionError(QStringLiteral("%1: %2").arg(field, e.message()));
        }
    }
    return doc;
}

} // namespace jsonmap
