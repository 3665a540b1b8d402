#pragma once
// Oracle NUMBER behaviour over doubles: values are taken at their shortest decimal form, so
// 1102.1 - 1102 is 0.1 and TRUNC(0.1, 1) is 0.1.

#include <QChar>
#include <QString>
#include <optional>
#include <string_view>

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
/// The same over UTF-8 bytes, without a QString for ASCII text.
std::optional<double> parseNumber(std::string_view utf8, QChar decimal);
/// A TO_CHAR number format read once: FM, a leading '$', the integer pattern (9, 0, ',', G)
/// and the decimals after '.' or D.
struct NumberFormat {
    enum class Point { None, Dot, Decimal };
    bool fillMode = false;
    bool dollar = false;
    QString intPattern;
    Point point = Point::None;
    int fracDigits = 0;
    /// Digit places of the integer pattern, and the first '0' among them (-1 for none).
    int digitSlots = 0;
    int zeroFrom = -1;
    /// Characters of a result that overflows ('#' each).
    int width = 0;
};

/// nullopt for a format it does not know.
std::optional<NumberFormat> parseNumberFormat(const QString& format);
QString formatNumber(double value, const NumberFormat& format, QChar decimal, QChar group);

/// TO_CHAR(number, format) for the formats 9, 0, '.', ',', D, G, FM, and a leading '$';
/// nullopt for a format it does not know. Overflow gives '#' characters.
std::optional<QString> formatNumber(double value, const QString& format, QChar decimal,
                                    QChar group);

} // namespace db::detail
