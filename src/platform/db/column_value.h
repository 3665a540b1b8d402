#pragma once
// How a column's stored value is read as the kind a field asks for, the same on every backend.

#include "field.h"
#include "platform/core/variant.h"

#include <QChar>
#include <QString>

namespace db::detail {

/// A stored number read as `type`: as text, written with the session's decimal character.
core::Variant numberValue(double number, FieldType type, QChar decimal);

/// A stored text read as `type`: a date or a number when it converts, else the text itself.
core::Variant textValue(const QString& text, FieldType type, QChar decimal);

} // namespace db::detail
