#pragma once
// Oracle's NUMBER(precision, scale) applied to a value stored into a column.

#include "nls.h"

#include <QString>
#include <optional>

namespace erpdb {

struct NumberColumn {
    int precision = 38;
    int scale = 0;
};

/// The precision and scale of a declared type: NUMBER(p), NUMBER(p, s), NUMBER(*, s), INTEGER
/// and INT (NUMBER(38)). Nothing for a plain NUMBER, which stores any value.
std::optional<NumberColumn> numberColumn(const QString& declaredType);

/// `number` rounded to the column's scale, half away from zero, as Oracle stores it. Raises
/// core::ConversionError with ORA-01438 when its integer digits exceed precision - scale.
nls::DecimalText fitNumber(const nls::DecimalText& number, const NumberColumn& column);

} // namespace erpdb
