#pragma once
// The parse rule of the numeric edit: how its text reads as a number.

#include <QString>

namespace forms {

/// Reads the text of a numeric edit named `componentName` as a number, under the
/// process-wide decimal separator. A text equal to the name (what design mode shows) reads 0.
/// Otherwise every digit and the first decimal separator are kept and every other character
/// is skipped; the result is negative when something was kept and the text starts with '-'.
/// So "" and "-" read 0, ",5" reads 0.5 and "abc12x,5" reads 12.5 (comma separator).
/// Raises core::ConversionError when the digits exceed the range of long double.
long double parseNumEditText(const QString& text, const QString& componentName);

} // namespace forms
