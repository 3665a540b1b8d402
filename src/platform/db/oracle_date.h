#pragma once
// Oracle date format models (DD/MM/YYYY HH24:MI:SS ...) for TO_CHAR and TO_DATE.

#include "sqlite_values.h"

#include <QString>

namespace db::detail {

/// Whether a format model is one of dates (as opposed to numbers).
bool isDateFormat(const QString& format);
/// Raises "ORA-01821: date format not recognized" for an unknown element.
QString formatDate(const DateParts& date, const QString& format);
/// Reads text under a format model; raises Oracle's conversion errors (ORA-01858, ORA-01843,
/// ORA-01847, ORA-01830, ...).
DateParts parseDate(const QString& text, const QString& format);

} // namespace db::detail
