#pragma once
// Number and date texts in the original's format language, under the process-wide settings.

#include "datetime.h"

#include <QString>

namespace core {

/// Formats a number with a pattern such as "#,0.00;-#,0.00" or "#,0.00;(#,0.00)": up to three
/// sections (positive; negative; zero) split by ';', '0' and '#' digit places, ',' grouping,
/// '.' the decimal point, quoted and other characters literal. A negative value formatted by
/// a negative section shows no sign of its own. The value is rounded half away from zero.
QString FormatFloat(const QString& format, long double value);

/// Formats a date-time: d dd ddd dddd m mm mmm mmmm yy yyyy h hh n nn s ss z zzz am/pm,
/// '/' and ':' the date and time separators, quoted text literal.
QString FormatDateTime(const QString& format, DateTime value);

/// The "number" text: thousands separators, 15 significant digits, exactly `decimals`
/// decimals.
QString numberText(long double value, int decimals = 2);

/// Fixed form: optional '-', integer digits without grouping, decimal separator and exactly
/// `decimals` digits (none when 0); rounded, no digit of the value lost.
QString fixedText(long double value, int decimals);

/// Grouped form: the fixed form with the thousands separator between groups of three.
QString groupedText(long double value, int decimals);

/// Reads a number written with the current decimal separator (no grouping), as the
/// original's text-to-float conversion. Raises ConversionError naming the text.
long double textToFloat(const QString& text);

/// Reads a whole number. Raises ConversionError naming the text.
long long textToInt(const QString& text);

} // namespace core
