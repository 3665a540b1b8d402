#pragma once
// Oracle NUMBER behaviour over doubles: values are taken at their shortest decimal form, so
// 1102.1 - 1102 is 0.1 and TRUNC(0.1, 1) is 0.1.

#include <QChar>
#include <QString>
#include <optional>

namespace db::detail {

double addDecimal(double a, double b);
double subtractDecimal(double a, double b);
double multiplyDecimal(double a, double b);
/// Rounded to 15 significant digits; the caller refuses a zero divisor.
double divideDecimal(double a, double b);
double truncDecimal(double value, int places);
/// Half away from zero.
double roundDecimal(double value, int places);

/// Oracle's text of a number: "1" for 1.0, ".5" for 0.5, `decimal` as the decimal character.
QString numberText(double value, QChar decimal);
/// Reads a number written with `decimal` or '.' as decimal character; blanks around allowed.
/// nullopt for text that is not a number.
std::optional<double> parseNumber(const QString& text, QChar decimal);
/// TO_CHAR(number, format) for the formats 9, 0, '.', ',', D, G, FM, and a leading '$';
/// nullopt for a format it does not know. Overflow gives '#' characters.
std::optional<QString> formatNumber(double value, const QString& format, QChar decimal,
                                    QChar group);

} // namespace db::detail
