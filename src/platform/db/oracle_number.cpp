#include "oracle_number.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdlib>
#include <iterator>
#include <string>

namespace db::detail {

namespace {

// Shortest fixed notation that reads back as the same double ("1102.1", "0.1").
std::string shortest(double value) {
    char buffer[512];
    const auto result =
        std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::fixed);
    return std::string(buffer, result.ptr);
}

// Powers of ten that doubles hold exactly, for the decimals money and rates have.
constexpr double powersOfTen[] = {1, 1e1, 1e2, 1e3, 1e4, 1e5, 1e6};
constexpr int fewDecimals = static_cast<int>(std::size(powersOfTen));

int decimalsOf(double value) {
    // Arithmetic on every row of a report asks this: a value that some string of few decimals
    // reads back as has its shortest form among those, found without formatting it.
    if (std::fabs(value) < 1e9)
        for (int places = 0; places < fewDecimals; ++places)
            if (std::nearbyint(value * powersOfTen[places]) / powersOfTen[places] == value)
                return places;
    const std::string s = shortest(value);
    const auto dot = s.find('.');
    return dot == std::string::npos ? 0 : static_cast<int>(s.size() - dot - 1);
}

int integerDigits(double value) {
    const double a = std::fabs(value);
    return a < 1 ? 0 : static_cast<int>(std::floor(std::log10(a))) + 1;
}

// Rounds a computed result back to the decimals the exact decimal result can have, when a
// double holds that many digits.
double toPlaces(double value, int places) {
    if (!std::isfinite(value) || places > 17 || integerDigits(value) + places > 15)
        return value;
    // Away from a tie the rounding of the double and of its exact value agree, and dividing
    // the whole count reads back as the decimal text would.
    if (places < fewDecimals) {
        const double scaled = value * powersOfTen[places];
        const double whole = std::nearbyint(scaled);
        if (std::fabs(scaled - whole) < 0.25)
            return whole / powersOfTen[places];
    }
    char buffer[512];
    const auto result =
        std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::fixed, places);
    return std::strtod(std::string(buffer, result.ptr).c_str(), nullptr);
}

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

double addDecimal(double a, double b) {
    return toPlaces(a + b, std::max(decimalsOf(a), decimalsOf(b)));
}

double subtractDecimal(double a, double b) {
    return toPlaces(a - b, std::max(decimalsOf(a), decimalsOf(b)));
}

double multiplyDecimal(double a, double b) {
    return toPlaces(a * b, decimalsOf(a) + decimalsOf(b));
}

double divideDecimal(double a, double b) {
    const double q = a / b;
    if (!std::isfinite(q) || q == 0)
        return q;
    char buffer[64];
    const auto result =
        std::to_chars(buffer, buffer + sizeof buffer, q, std::chars_format::scientific, 14);
    return std::strtod(std::string(buffer, result.ptr).c_str(), nullptr);
}

double truncDecimal(double value, int places) {
    if (!std::isfinite(value))
        return value;
    std::string digits;
    int pointAt = 0;
    splitDigits(value, digits, pointAt);
    const int keep = pointAt + places;
    if (keep <= 0)
        return 0.0;
    if (keep >= static_cast<int>(digits.size()))
        return value;
    return fromDigits(value < 0, digits.substr(0, keep), pointAt) + 0.0;
}

double roundDecimal(double value, int places) {
    if (!std::isfinite(value))
        return value;
    std::string digits;
    int pointAt = 0;
    splitDigits(value, digits, pointAt);
    // A leading zero makes room for a carry (9.5 -> 10).
    digits.insert(digits.begin(), '0');
    ++pointAt;
    const int keep = pointAt + places;
    if (keep < 0)
        return 0.0;
    if (keep >= static_cast<int>(digits.size()))
        return value;
    std::string kept = digits.substr(0, keep);
    if (digits[keep] >= '5') {
        int i = keep - 1;
        while (i >= 0 && kept[i] == '9')
            kept[i--] = '0';
        if (i >= 0)
            ++kept[i];
    }
    if (kept.empty())
        return 0.0;
    return fromDigits(value < 0, kept, pointAt) + 0.0;
}

QString numberText(double value, QChar decimal) {
    if (value == 0)
        return QStringLiteral("0");
    std::string s = shortest(value);
    if (s.find('.') != std::string::npos) {
        if (s.rfind("0.", 0) == 0)
            s.erase(0, 1);
        else if (s.rfind("-0.", 0) == 0)
            s.erase(1, 1);
    }
    QString out = QString::fromLatin1(s.data(), static_cast<qsizetype>(s.size()));
    out.replace(u'.', decimal);
    return out;
}

std::optional<double> parseNumber(const QString& text, QChar decimal) {
    const QString t = text.trimmed();
    if (t.isEmpty())
        return std::nullopt;
    std::string s;
    s.reserve(t.size());
    int i = 0;
    const int n = static_cast<int>(t.size());
    if (t[i] == u'+' || t[i] == u'-')
        s += static_cast<char>(t[i++].unicode());
    int digits = 0;
    bool point = false;
    for (; i < n; ++i) {
        const QChar c = t[i];
        if (c >= u'0' && c <= u'9') {
            s += static_cast<char>(c.unicode());
            ++digits;
        } else if ((c == decimal || c == u'.') && !point) {
            point = true;
            s += '.';
        } else {
            break;
        }
    }
    if (digits == 0)
        return std::nullopt;
    if (i < n && (t[i] == u'e' || t[i] == u'E')) {
        s += 'e';
        ++i;
        if (i < n && (t[i] == u'+' || t[i] == u'-'))
            s += static_cast<char>(t[i++].unicode());
        int expDigits = 0;
        for (; i < n && t[i] >= u'0' && t[i] <= u'9'; ++i, ++expDigits)
            s += static_cast<char>(t[i].unicode());
        if (expDigits == 0)
            return std::nullopt;
    }
    if (i != n)
        return std::nullopt;
    const double value = std::strtod(s.c_str(), nullptr);
    if (!std::isfinite(value))
        return std::nullopt;
    return value;
}

std::optional<QString> formatNumber(double value, const QString& format, QChar decimal,
                                    QChar group) {
    QString f = format.trimmed().toUpper();
    bool fillMode = false;
    if (f.startsWith(QLatin1String("FM"))) {
        fillMode = true;
        f = f.mid(2);
    }
    bool dollar = false;
    if (f.startsWith(u'$')) {
        dollar = true;
        f = f.mid(1);
    }
    if (f.isEmpty())
        return std::nullopt;
    int pointAt = static_cast<int>(f.indexOf(u'.'));
    if (pointAt < 0)
        pointAt = static_cast<int>(f.indexOf(u'D'));
    const QString intPattern = pointAt < 0 ? f : f.left(pointAt);
    const QString fracPattern = pointAt < 0 ? QString() : f.mid(pointAt + 1);
    for (QChar c : intPattern)
        if (!QStringLiteral("90,G").contains(c))
            return std::nullopt;
    for (QChar c : fracPattern)
        if (c != u'9' && c != u'0')
            return std::nullopt;

    const int fracDigits = static_cast<int>(fracPattern.size());
    const double rounded = roundDecimal(value, fracDigits);
    std::string digits;
    int point = 0;
    splitDigits(rounded, digits, point);
    std::string intDigits = point > 0 ? digits.substr(0, point) : std::string();
    std::string fracText = point < static_cast<int>(digits.size()) ? digits.substr(point) : "";
    while (!intDigits.empty() && intDigits.front() == '0')
        intDigits.erase(intDigits.begin());
    fracText.resize(fracDigits, '0');

    int digitSlots = 0;
    for (QChar c : intPattern)
        digitSlots += (c == u'9' || c == u'0') ? 1 : 0;
    const int width = static_cast<int>(f.size()) + 1 + (dollar ? 1 : 0);
    if (static_cast<int>(intDigits.size()) > digitSlots)
        return QString(width, u'#');

    const int zeroFrom = static_cast<int>(intPattern.indexOf(u'0'));
    QString intText;
    int digitIndex = static_cast<int>(intDigits.size()) - 1;
    bool started = false; // a digit stands to the left of a separator
    for (int i = static_cast<int>(intPattern.size()) - 1; i >= 0; --i) {
        const QChar c = intPattern[i];
        if (c == u'9' || c == u'0') {
            if (digitIndex >= 0)
                intText.prepend(QChar(intDigits[digitIndex--]));
            else if (zeroFrom >= 0 && i >= zeroFrom)
                intText.prepend(u'0');
            else
                intText.prepend(u' ');
        } else {
            intText.prepend(c == u'G' ? group : QChar(u','));
        }
    }
    // Separators with no digit to their left are blanks.
    for (int i = 0; i < intText.size(); ++i) {
        if (intText[i].isDigit())
            started = true;
        else if (!started && intText[i] != u' ')
            intText[i] = u' ';
    }
    const bool hasDigit =
        std::any_of(intText.begin(), intText.end(), [](QChar c) { return c.isDigit(); });
    if (!hasDigit && fracDigits == 0 && !intText.isEmpty())
        intText[intText.size() - 1] = u'0';
    QString body = intText;
    if (pointAt >= 0) {
        body += f[pointAt] == u'D' ? decimal : QChar(u'.');
        body += QString::fromLatin1(fracText.data(), static_cast<qsizetype>(fracText.size()));
    }
    int firstNonBlank = -1;
    for (int i = 0; i < body.size() && firstNonBlank < 0; ++i)
        if (body[i] != u' ')
            firstNonBlank = i;
    QString sign = rounded < 0 ? QStringLiteral("-") : QStringLiteral(" ");
    if (dollar)
        sign += u'$';
    QString out = u' ' + body;
    const int insertAt = firstNonBlank < 0 ? static_cast<int>(out.size()) : firstNonBlank + 1;
    out = out.left(insertAt - 1) + sign + out.mid(insertAt);
    if (fillMode)
        out = out.trimmed();
    return out;
}

} // namespace db::detail
