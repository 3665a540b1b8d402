/*
 * Makes doubles behave like decimal numbers by treating each one as the shortest decimal text that
 * reads back as it. Arithmetic runs in binary and is then rounded to the decimals the exact result
 * can have. Truncating and rounding first try whole counts of a small decimal unit and fall back
 * to the digits as text. Number formats are parsed once into a NumberFormat and applied to a value
 * after it has gone through roundDecimal, so formatted text and rounded values agree.
 */
#include "oracle_number.h"

#include <QByteArray>
#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdlib>
#include <iterator>
#include <string>
#include <string_view>
#include <system_error>

namespace db::detail {

namespace {

// Shortest fixed notation that reads back as the same double ("1102.1", "0.1").
std::string shortest(double value) {
    // Fixed notation of the largest double takes 309 digits and that of the smallest ones fewer
    // than 350 characters, so the buffer cannot overflow.
    char buffer[512];
    const auto result =
        std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::fixed);
    return std::string(buffer, result.ptr);
}

// Powers of ten that doubles hold exactly, for the decimals money and rates have.
constexpr double powersOfTen[] = {1, 1e1, 1e2, 1e3, 1e4, 1e5, 1e6};
// The table covers 0 to 6 decimals, so a place count must be below this number to be used as an
// index.
constexpr int fewDecimals = static_cast<int>(std::size(powersOfTen));

// Tries place counts upwards, so the smallest one wins: 1102.1 fails at 0 places, where it gives
// 1102, and matches at 1, where 11021 / 10 is the same double.
int decimalsOf(double value) {
    // Arithmetic on every row of a report asks this: a value that some string of few decimals
    // reads back as has its shortest form among those, found without formatting it.
    if (std::fabs(value) < 1e9)
        for (int places = 0; places < fewDecimals; ++places)
            if (std::nearbyint(value * powersOfTen[places]) / powersOfTen[places] == value)
                return places;
    // Large values and those with more than six decimals are measured on their text. Infinity and
    // NaN print without a point and count as 0 decimals.
    const std::string s = shortest(value);
    const auto dot = s.find('.');
    return dot == std::string::npos ? 0 : static_cast<int>(s.size() - dot - 1);
}

// Gives 4 for 1102 and 0 for 0.5. Values below 1 return early, which also keeps zero away from the
// logarithm.
int integerDigits(double value) {
    const double a = std::fabs(value);
    return a < 1 ? 0 : static_cast<int>(std::floor(std::log10(a))) + 1;
}

// Rounds a computed result back to the decimals the exact decimal result can have, when a
// double holds that many digits.
double toPlaces(double value, int places) {
    // A double carries 15 significant decimal digits reliably. When the integer digits and the
    // places together need more, rounding could damage the value, so it is returned as it is.
    if (!std::isfinite(value) || places > 17 || integerDigits(value) + places > 15)
        return value;
    // Away from a tie the rounding of the double and of its exact value agree, and dividing
    // the whole count reads back as the decimal text would.
    if (places < fewDecimals) {
        // For 0.1 + 0.2 at one place the scaled value is just above 3, the whole count is 3, and 3
        // / 10 gives exactly the double of 0.3.
        const double scaled = value * powersOfTen[places];
        const double whole = std::nearbyint(scaled);
        if (std::fabs(scaled - whole) < 0.25)
            return whole / powersOfTen[places];
    }
    // Values near a tie are rounded by to_chars, which works on the exact value of the double
    // instead of a product that was itself rounded.
    char buffer[512];
    const auto result =
        std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::fixed, places);
    return std::strtod(std::string(buffer, result.ptr).c_str(), nullptr);
}

// pointAt is the number of digits before the point and may lie outside the digits: "125" gives
// 1.25 at 1, 12500 at 5 and 0.00125 at -2.
double fromDigits(bool negative, const std::string& digits, int pointAt) {
    std::string s = negative ? "-" : "";
    if (pointAt <= 0)
        s += "0." + std::string(-pointAt, '0') + digits;
    else if (pointAt >= static_cast<int>(digits.size()))
        s += digits + std::string(pointAt - digits.size(), '0');
    else
        s += digits.substr(0, pointAt) + "." + digits.substr(pointAt);
    return std::strtod(s.c_str(), nullptr);
}

// Splits |value| into its digits and the position of the decimal point among them.
void splitDigits(double value, std::string& digits, int& pointAt) {
    // The sign is dropped, so callers must pass it on to fromDigits. 1102.1 gives "11021" with the
    // point at 4, and 0.05 gives "005" with the point at 1.
    const std::string s = shortest(std::fabs(value));
    const auto dot = s.find('.');
    if (dot == std::string::npos) {
        digits = s;
        pointAt = static_cast<int>(s.size());
    } else {
        digits = s.substr(0, dot) + s.substr(dot + 1);
        pointAt = static_cast<int>(dot);
    }
}

} // namespace

// An exact sum has no more decimals than the operand with the most, so rounding there removes only
// binary noise.
double addDecimal(double a, double b) {
    return toPlaces(a + b, std::max(decimalsOf(a), decimalsOf(b)));
}

// The same bound holds for a difference: 0.3 - 0.1 comes out just below 0.2 in binary and is
// rounded back to 0.2.
double subtractDecimal(double a, double b) {
    return toPlaces(a - b, std::max(decimalsOf(a), decimalsOf(b)));
}

// The decimals of a product add up: 1.1 * 1.1 is rounded at two places, which turns
// 1.2100000000000002 into 1.21.
double multiplyDecimal(double a, double b) {
    return toPlaces(a * b, decimalsOf(a) + decimalsOf(b));
}

// A quotient may have endless decimals, so the operands give no place count and significant digits
// are limited instead. One digit before the point and 14 after make 15: 1 / 3 becomes
// 0.333333333333333.
double divideDecimal(double a, double b) {
    const double q = a / b;
    if (!std::isfinite(q) || q == 0)
        return q;
    char buffer[64];
    const auto result =
        std::to_chars(buffer, buffer + sizeof buffer, q, std::chars_format::scientific, 14);
    return std::strtod(std::string(buffer, result.ptr).c_str(), nullptr);
}

namespace {

// TRUNC and ROUND of a value with few decimals to places >= 0, on its whole count of the
// smallest decimal unit: k / 10^p reads back as the decimal text of the result would.
std::optional<double> fewDecimalsTo(double value, int places, bool round) {
    // An empty result sends the caller to the digit route. The negated comparison also turns NaN
    // away, and the limit keeps the scaled count below 1e15, where a double still holds every
    // whole number.
    if (places < 0 || places >= fewDecimals || !(std::fabs(value) < 1e9))
        return std::nullopt;
    const int decimals = decimalsOf(value);
    if (decimals >= fewDecimals)
        return std::nullopt;
    // There is nothing to cut, and returning the value itself avoids any change from scaling.
    if (decimals <= places)
        return value;
    // For 2.675 to two places the count is 2675 and the unit is 10. Truncating keeps 267, which is
    // 2.67; the remainder 5 is half a unit, so rounding gives 268, which is 2.68.
    const auto whole = static_cast<long long>(std::nearbyint(value * powersOfTen[decimals]));
    const auto unit = static_cast<long long>(powersOfTen[decimals - places]);
    // Working on the magnitude makes truncation go towards zero and halves go away from it, so
    // -2.5 rounds to -3.
    const long long magnitude = whole < 0 ? -whole : whole;
    long long kept = magnitude / unit;
    if (round && (magnitude % unit) * 2 >= unit)
        ++kept;
    const double result = static_cast<double>(kept) / powersOfTen[places];
    // Adding 0.0 turns a negative zero into a plain one, as when -0.4 is rounded to no places.
    return (whole < 0 ? -result : result) + 0.0;
}

} // namespace

double truncDecimal(double value, int places) {
    if (!std::isfinite(value))
        return value;
    if (const auto quick = fewDecimalsTo(value, places, false))
        return *quick;
    std::string digits;
    int pointAt = 0;
    splitDigits(value, digits, pointAt);
    // Negative places cut into the integer part: 1234.5 to -2 keeps "12" with the point still at
    // 4, which fromDigits fills up to 1200.
    const int keep = pointAt + places;
    if (keep <= 0)
        return 0.0;
    // The value has no digits beyond the wanted place, so it is returned untouched.
    if (keep >= static_cast<int>(digits.size()))
        return value;
    return fromDigits(value < 0, digits.substr(0, keep), pointAt) + 0.0;
}

double roundDecimal(double value, int places) {
    if (!std::isfinite(value))
        return value;
    if (const auto quick = fewDecimalsTo(value, places, true))
        return *quick;
    std::string digits;
    int pointAt = 0;
    splitDigits(value, digits, pointAt);
    // A leading zero makes room for a carry (9.5 -> 10).
    digits.insert(digits.begin(), '0');
    ++pointAt;
    // Counts the inserted zero. 1250 to -2 becomes "01250" with keep 3; the next digit is 5, so
    // "012" becomes "013" and the result is 1300.
    const int keep = pointAt + places;
    if (keep < 0)
        return 0.0;
    if (keep >= static_cast<int>(digits.size()))
        return value;
    std::string kept = digits.substr(0, keep);
    if (digits[keep] >= '5') {
        // Carries through nines: 9960 to -2 keeps "099", which becomes "100" and gives 10000. The
        // inserted zero stops the carry, so no digit has to be added in front.
        int i = keep - 1;
        while (i >= 0 && kept[i] == '9')
            kept[i--] = '0';
        if (i >= 0)
            ++kept[i];
    }
    // Happens when the place lies just left of the value's first digit, as for 600 to -4. The
    // digit tested there is the inserted zero, so nothing rounds up.
    if (kept.empty())
        return 0.0;
    return fromDigits(value < 0, kept, pointAt) + 0.0;
}

// The zero test comes first because it also catches negative zero, and because stripping the
// leading zero must not leave zero without a digit.
QString numberText(double value, QChar decimal) {
    if (value == 0)
        return QStringLiteral("0");
    std::string s = shortest(value);
    if (s.find('.') != std::string::npos) {
        // Drops the zero before the point, so -0.5 reads "-.5". This must run before the decimal
        // character is replaced, since it looks for '.'.
        if (s.rfind("0.", 0) == 0)
            s.erase(0, 1);
        else if (s.rfind("-0.", 0) == 0)
            s.erase(1, 1);
    }
    QString out = QString::fromLatin1(s.data(), static_cast<qsizetype>(s.size()));
    out.replace(u'.', decimal);
    return out;
}

namespace {

bool isAsciiBlank(char c) {
    return c == ' ' || (c >= '\t' && c <= '\r');
}

// Sign, digits with at most one point ('.' or `decimal`), an optional exponent; ASCII only.
std::optional<double> parseAsciiNumber(std::string_view t, char decimal) {
    // Builds a plain copy with '.' as the point and the sign kept apart, because from_chars
    // accepts no leading plus. With ',' as decimal, "-1,5e3" is copied as "1.5e3" and gives -1500.
    while (!t.empty() && isAsciiBlank(t.front()))
        t.remove_prefix(1);
    while (!t.empty() && isAsciiBlank(t.back()))
        t.remove_suffix(1);
    if (t.empty())
        return std::nullopt;
    std::string s;
    s.reserve(t.size());
    std::size_t i = 0;
    const std::size_t n = t.size();
    bool negative = false;
    if (t[i] == '+' || t[i] == '-')
        negative = t[i++] == '-';
    int digits = 0;
    bool point = false;
    for (; i < n; ++i) {
        const char c = t[i];
        if (c >= '0' && c <= '9') {
            s += c;
            ++digits;
        } else if ((c == decimal || c == '.') && !point) {
            point = true;
            s += '.';
        } else {
            break;
        }
    }
    // Refuses a sign or a point that stands alone.
    if (digits == 0)
        return std::nullopt;
    if (i < n && (t[i] == 'e' || t[i] == 'E')) {
        s += 'e';
        ++i;
        if (i < n && (t[i] == '+' || t[i] == '-'))
            s += t[i++];
        int expDigits = 0;
        for (; i < n && t[i] >= '0' && t[i] <= '9'; ++i, ++expDigits)
            s += t[i];
        // An exponent mark needs digits after it, so "1e" is not a number.
        if (expDigits == 0)
            return std::nullopt;
    }
    // Whatever stopped the scan, such as the second point in "1.2.3", makes the whole text
    // invalid.
    if (i != n)
        return std::nullopt;
    double value = 0;
    // On a range error from_chars leaves value as it was, so strtod is asked again to tell zero
    // from infinity. The finite check below then refuses infinity.
    const auto [end, error] = std::from_chars(s.data(), s.data() + s.size(), value);
    // Out of range: below the smallest double reads as zero, above the largest is no number.
    if (error == std::errc::result_out_of_range)
        value = std::strtod(s.c_str(), nullptr);
    else if (error != std::errc() || end != s.data() + s.size())
        return std::nullopt;
    if (!std::isfinite(value))
        return std::nullopt;
    return negative ? -value : value;
}

} // namespace

std::optional<double> parseNumber(const QString& text, QChar decimal) {
    QString t = text.trimmed();
    // Must come before the ASCII test, so that a decimal character outside ASCII is accepted.
    if (decimal != u'.')
        t.replace(decimal, u'.');
    for (const QChar c : t)
        if (c.unicode() > 0x7f)
            return std::nullopt;
    const QByteArray ascii = t.toLatin1();
    return parseAsciiNumber(std::string_view(ascii.constData(), ascii.size()), '.');
}

std::optional<double> parseNumber(std::string_view utf8, QChar decimal) {
    // The decimal character must be ASCII too, because the quick path narrows it to a single char.
    const bool ascii = decimal.unicode() <= 0x7f &&
                       std::all_of(utf8.begin(), utf8.end(),
                                   [](char c) { return static_cast<unsigned char>(c) <= 0x7f; });
    // Text beyond ASCII (blanks of other scripts) goes the long way.
    if (!ascii)
        return parseNumber(QString::fromUtf8(utf8.data(), static_cast<qsizetype>(utf8.size())),
                           decimal);
    return parseAsciiNumber(utf8, static_cast<char>(decimal.unicode()));
}

// The prefixes are read in a fixed order, FM and then '$'. "FM$9,990.00" gives the integer pattern
// "9,990", two decimals, four digit slots, zeroFrom 4 and width 10.
std::optional<NumberFormat> parseNumberFormat(const QString& format) {
    NumberFormat parsed;
    QString f = format.trimmed().toUpper();
    if (f.startsWith(QLatin1String("FM"))) {
        parsed.fillMode = true;
        f = f.mid(2);
    }
    if (f.startsWith(u'$')) {
        parsed.dollar = true;
        f = f.mid(1);
    }
    if (f.isEmpty())
        return std::nullopt;
    // Only one point is possible: a second one, or a mix of '.' and D, ends up inside one of the
    // two patterns and is refused there.
    int pointAt = static_cast<int>(f.indexOf(u'.'));
    if (pointAt < 0)
        pointAt = static_cast<int>(f.indexOf(u'D'));
    parsed.intPattern = pointAt < 0 ? f : f.left(pointAt);
    const QString fracPattern = pointAt < 0 ? QString() : f.mid(pointAt + 1);
    for (QChar c : parsed.intPattern)
        if (!QStringLiteral("90,G").contains(c))
            return std::nullopt;
    for (QChar c : fracPattern)
        if (c != u'9' && c != u'0')
            return std::nullopt;
    if (pointAt >= 0)
        parsed.point = f[pointAt] == u'D' ? NumberFormat::Point::Decimal : NumberFormat::Point::Dot;
    parsed.fracDigits = static_cast<int>(fracPattern.size());
    for (QChar c : parsed.intPattern)
        parsed.digitSlots += (c == u'9' || c == u'0') ? 1 : 0;
    parsed.zeroFrom = static_cast<int>(parsed.intPattern.indexOf(u'0'));
    // One place for the sign and one for '$' are added, so an overflow is as wide as a normal
    // result without FM.
    parsed.width = static_cast<int>(f.size()) + 1 + (parsed.dollar ? 1 : 0);
    return parsed;
}

QString formatNumber(double value, const NumberFormat& format, QChar decimal, QChar group) {
    const QString& intPattern = format.intPattern;
    const int fracDigits = format.fracDigits;
    // Rounding comes before the digit count because it can add a digit: 999.9 under "999" becomes
    // 1000, which no longer fits and gives "####".
    const double rounded = roundDecimal(value, fracDigits);
    // Digits of the rounded value, written once into a buffer (no text per digit).
    char buffer[512];
    const auto written =
        std::to_chars(buffer, buffer + sizeof buffer, std::fabs(rounded), std::chars_format::fixed);
    const std::string_view shortestText(buffer, static_cast<std::size_t>(written.ptr - buffer));
    const auto dot = shortestText.find('.');
    std::string_view intDigits = shortestText.substr(0, dot);
    const std::string_view fracDigitsText =
        dot == std::string_view::npos ? std::string_view() : shortestText.substr(dot + 1);
    // A value below 1 then has no integer digits at all, so it fits even a pattern such as ".99".
    while (!intDigits.empty() && intDigits.front() == '0')
        intDigits.remove_prefix(1);
    if (static_cast<int>(intDigits.size()) > format.digitSlots)
        return QString(format.width, u'#');

    // The integer part, filled from the right as the pattern asks.
    const int patternSize = static_cast<int>(intPattern.size());
    std::u16string intText(static_cast<std::size_t>(patternSize), u' ');
    int digitIndex = static_cast<int>(intDigits.size()) - 1;
    for (int i = patternSize - 1; i >= 0; --i) {
        const QChar c = intPattern[i];
        char16_t& out = intText[static_cast<std::size_t>(i)];
        if (c == u'9' || c == u'0') {
            // Digits go in from the right. Slots left over stay blank unless they lie at or after
            // the first '0': 5 under "0999" gives "0005", but under "9990" only blanks and the 5.
            if (digitIndex >= 0)
                out = static_cast<char16_t>(intDigits[static_cast<std::size_t>(digitIndex--)]);
            else if (format.zeroFrom >= 0 && i >= format.zeroFrom)
                out = u'0';
        } else {
            out = c == u'G' ? group.unicode() : u',';
        }
    }
    const auto isDigit = [](char16_t c) {
        return c >= u'0' && c <= u'9';
    };
    // Separators with no digit to their left are blanks.
    bool hasDigit = false;
    for (char16_t& c : intText) {
        if (isDigit(c))
            hasDigit = true;
        else if (!hasDigit && c != u' ')
            c = u' ';
    }
    // Zero in a format without decimals still shows one digit. With decimals the integer part may
    // stay blank, as in ".00".
    if (!hasDigit && fracDigits == 0 && !intText.empty())
        intText.back() = u'0';
    std::u16string body = std::move(intText);
    if (format.point != NumberFormat::Point::None) {
        body += format.point == NumberFormat::Point::Decimal ? decimal.unicode() : u'.';
        for (int i = 0; i < fracDigits; ++i)
            body += i < static_cast<int>(fracDigitsText.size())
                        ? static_cast<char16_t>(fracDigitsText[static_cast<std::size_t>(i)])
                        : u'0';
    }
    // The sign goes just before the first character that is not a blank.
    const std::size_t firstNonBlank = std::min(body.find_first_not_of(u' '), body.size());
    std::u16string out(firstNonBlank, u' ');
    // Uses the rounded value, so -0.4 under "9" shows no minus sign.
    out += rounded < 0 ? u'-' : u' ';
    if (format.dollar)
        out += u'$';
    out.append(body, firstNonBlank);
    QString text = QString::fromUtf16(out.data(), static_cast<qsizetype>(out.size()));
    return format.fillMode ? text.trimmed() : text;
}

std::optional<QString> formatNumber(double value, const QString& format, QChar decimal,
                                    QChar group) {
    // Parses the format on each call. For many values under one format, parse once and call the
    // other overload.
    const auto parsed = parseNumberFormat(format);
    if (!parsed)
        return std::nullopt;
    return formatNumber(value, *parsed, decimal, group);
}

} // namespace db::detail
