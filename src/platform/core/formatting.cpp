/*
 * Turns numbers and date-times into text and reads numbers back, taking separators from
 * formatSettings() at the time of each call. Numbers first become decimal digits, are rounded to
 * the wanted decimals, and only then are split into integer and fraction and given separators.
 * FormatFloat adds a pattern stage: the format is cut into sections, one is parsed into tokens and
 * limits, and the rounded digits are rendered through it. The reading functions accept no grouping
 * and raise ConversionError when any part of the trimmed text is left unread.
 */
#include "formatting.h"

#include "decimal_digits.h"
#include "errors.h"
#include "format_settings.h"

#include <QLocale>
#include <charconv>
#include <cmath>
#include <vector>

namespace core {

using detail::DecimalDigits;

namespace {

// Digits a long double holds; enough that no typed digit is lost.
constexpr int fullPrecision = 19;
// Digits a double holds reliably; what the report's formats show.
constexpr int displayPrecision = 15;

// Expects bare digits without a sign, as the count from the right decides where a separator goes.
// For "1234567", n is 7 and separators fall before i = 1 and i = 4, giving 1.234.567 with '.'. The
// i > 0 test keeps "123" from starting with one.
QString groupThousands(const std::string& integer) {
    const QChar sep = formatSettings().thousandSeparator;
    QString out;
    const int n = static_cast<int>(integer.size());
    for (int i = 0; i < n; ++i) {
        if (i > 0 && (n - i) % 3 == 0)
            out += sep;
        out += QLatin1Char(integer[static_cast<size_t>(i)]);
    }
    return out;
}

QString plainNumber(long double value, int decimals, int precision, bool grouped) {
    DecimalDigits d = detail::toDecimalDigits(value, precision);
    // Rounding must come before the split, since a carry can reach the integer part: 9.996 with
    // two decimals becomes 10,00.
    detail::roundToDecimals(d, decimals);
    std::string integer, fraction;
    detail::splitDigits(d, decimals, integer, fraction);
    if (integer.empty())
        integer.assign(1, '0');
    QString out;
    if (d.negative)
        out += QLatin1Char('-');
    out += grouped ? groupThousands(integer)
                   : QString::fromLatin1(integer.data(), static_cast<qsizetype>(integer.size()));
    if (decimals > 0)
        out += formatSettings().decimalSeparator +
               QString::fromLatin1(fraction.data(), static_cast<qsizetype>(fraction.size()));
    return out;
}

// One section of a number format, read into what it asks for.
struct NumberSection {
    struct Token {
        enum Kind { Literal, Integer, Point, Fraction } kind;
        QString text;
    };
    std::vector<Token> tokens;
    int integerMinDigits = 0;
    int minDecimals = 0;
    int maxDecimals = 0;
    bool grouping = false;
};

// Reads one section into tokens, which keep the order of literals and digit places, and into
// limits that say how many digits to show. "#,0.00" gives grouping, at least one integer digit,
// and a minimum and maximum of two decimals. A ',' leaves no token, so its position among the
// digit places does not matter.
NumberSection parseSection(const QString& section) {
    NumberSection s;
    bool afterPoint = false;
    bool seenZero = false;
    int fractionIndex = 0;
    for (qsizetype i = 0; i < section.size(); ++i) {
        const QChar c = section.at(i);
        if (c == QLatin1Char('"') || c == QLatin1Char('\'')) {
            const qsizetype end = section.indexOf(c, i + 1);
            // A quote that is never closed takes the rest of the section as literal text.
            const qsizetype stop = end < 0 ? section.size() : end;
            s.tokens.push_back({NumberSection::Token::Literal, section.mid(i + 1, stop - i - 1)});
            i = stop;
        } else if (c == QLatin1Char('0') || c == QLatin1Char('#')) {
            if (afterPoint) {
                ++fractionIndex;
                ++s.maxDecimals;
                // The last '0' after the point sets the minimum, whatever stands before it: "0.0#"
                // requires one decimal and allows two, while "0.#0" requires two.
                if (c == QLatin1Char('0'))
                    s.minDecimals = fractionIndex;
                s.tokens.push_back({NumberSection::Token::Fraction, {}});
            } else {
                seenZero = seenZero || c == QLatin1Char('0');
                // From the first '0' on, every integer place counts, '#' included, so "#0#" asks
                // for at least two digits.
                if (seenZero)
                    ++s.integerMinDigits;
                s.tokens.push_back({NumberSection::Token::Integer, {}});
            }
        } else if (c == QLatin1Char('.')) {
            if (!afterPoint) {
                afterPoint = true;
                s.tokens.push_back({NumberSection::Token::Point, {}});
            }
        } else if (c == QLatin1Char(',')) {
            s.grouping = true;
        } else {
            s.tokens.push_back({NumberSection::Token::Literal, QString(c)});
        }
    }
    return s;
}

// Splits at each ';' outside quotes. The quotes stay in the text because parseSection needs them
// to recognise literals. There is at least one section even for an empty format, so FormatFloat
// may read sections.at(0) without a check.
QStringList splitSections(const QString& format) {
    QStringList sections;
    QString current;
    QChar quote;
    for (const QChar c : format) {
        if (!quote.isNull()) {
            if (c == quote)
                quote = QChar();
        } else if (c == QLatin1Char('"') || c == QLatin1Char('\'')) {
            quote = c;
        } else if (c == QLatin1Char(';')) {
            sections << current;
            current.clear();
            continue;
        }
        current += c;
    }
    sections << current;
    return sections;
}

// Writes already rounded digits through the tokens. The whole integer goes out at the first
// integer place and the whole fraction at the first fraction place; later places add nothing. A
// number longer than its pattern therefore loses no integer digits: 12345 through "0" still gives
// 12345.
QString renderSection(const NumberSection& s, const DecimalDigits& rounded, bool withMinus) {
    std::string integer, fraction;
    detail::splitDigits(rounded, s.maxDecimals, integer, fraction);
    // Padding comes before grouping so that the added zeros are grouped too: 5 through "0,000"
    // becomes "0005" and then 0.005 with '.' for thousands.
    while (static_cast<int>(integer.size()) < s.integerMinDigits)
        integer.insert(integer.begin(), '0');
    // Drops only the optional trailing zeros: under "0.0#", 1.5 has the fraction "50" and ends as
    // 1,5.
    while (static_cast<int>(fraction.size()) > s.minDecimals && !fraction.empty() &&
           fraction.back() == '0')
        fraction.pop_back();

    const QString integerText =
        s.grouping ? groupThousands(integer)
                   : QString::fromLatin1(integer.data(), static_cast<qsizetype>(integer.size()));
    const QString fractionText =
        QString::fromLatin1(fraction.data(), static_cast<qsizetype>(fraction.size()));

    QString out;
    bool integerDone = false;
    bool fractionDone = false;
    bool hasPlaceholder = false;
    for (const auto& t : s.tokens) {
        switch (t.kind) {
        case NumberSection::Token::Literal:
            out += t.text;
            break;
        case NumberSection::Token::Integer:
            hasPlaceholder = true;
            if (!integerDone) {
                if (withMinus)
                    out += QLatin1Char('-');
                out += integerText;
                integerDone = true;
            }
            break;
        case NumberSection::Token::Point:
            hasPlaceholder = true;
            // A pattern such as ".00" has no integer place, so the sign and integer are written
            // here, ahead of the separator: 12.5 gives 12,50.
            if (!integerDone) {
                if (withMinus)
                    out += QLatin1Char('-');
                out += integerText;
                integerDone = true;
            }
            // With no fraction digits left the separator goes as well, so 2 through "0.##" is "2"
            // and not "2,".
            if (!fractionText.isEmpty())
                out += formatSettings().decimalSeparator;
            break;
        case NumberSection::Token::Fraction:
            if (!fractionDone) {
                out += fractionText;
                fractionDone = true;
            }
            break;
        }
    }
    // A section made only of literals has no place where the sign would have been written, so it
    // goes in front.
    if (!hasPlaceholder && withMinus)
        out.prepend(QLatin1Char('-'));
    return out;
}

// The general form: shortest text of up to 15 significant digits.
QString generalText(long double value) {
    // The exponent is the position of the decimal point counted from the first digit: digits 12345
    // with exponent 3 mean 123,45, and digits 123 with exponent -2 mean 0,00123.
    const DecimalDigits d = detail::toDecimalDigits(value, displayPrecision);
    if (d.isZero())
        return QStringLiteral("0");
    QString out = d.negative ? QStringLiteral("-") : QString();
    const QString digits =
        QString::fromLatin1(d.digits.data(), static_cast<qsizetype>(d.digits.size()));
    const QChar point = formatSettings().decimalSeparator;
    // Very large and very small values take the E form, with one digit before the point. That
    // moves the point by one place, hence exponent - 1: digits 123 with exponent -5 give 1,23E-6.
    if (d.exponent > displayPrecision || d.exponent < -4) {
        out += digits.left(1);
        if (digits.size() > 1)
            out += point + digits.mid(1);
        out += QStringLiteral("E%1").arg(d.exponent - 1);
    } else if (d.exponent <= 0) {
        out += QLatin1Char('0') + point + QString(-d.exponent, QLatin1Char('0')) + digits;
    } else if (d.exponent >= digits.size()) {
        out += digits + QString(d.exponent - digits.size(), QLatin1Char('0'));
    } else {
        out += digits.left(d.exponent) + point + digits.mid(d.exponent);
    }
    return out;
}

} // namespace

QString FormatFloat(const QString& format, long double value) {
    if (std::isnan(value))
        return QStringLiteral("NAN");
    if (std::isinf(value))
        return value < 0 ? QStringLiteral("-INF") : QStringLiteral("INF");
    if (format.isEmpty())
        return generalText(value);

    const QStringList sections = splitSections(format);
    // Each section has its own number of decimals and rounding changes the digits in place, so
    // every section starts again from the value.
    auto roundedFor = [&](const NumberSection& s) {
        DecimalDigits d = detail::toDecimalDigits(value, displayPrecision);
        detail::roundToDecimals(d, s.maxDecimals);
        return d;
    };

    const NumberSection positive = parseSection(sections.at(0));
    DecimalDigits rounded = roundedFor(positive);
    if (value < 0 && sections.size() >= 2 && !sections.at(1).isEmpty()) {
        const NumberSection negative = parseSection(sections.at(1));
        const DecimalDigits r = roundedFor(negative);
        // A negative value that rounds to zero does not use the negative section: -0.004 under
        // "0.00;(0.00)" is not shown as (0,00). It goes on to the zero section or, without one, to
        // the first. The zero test below likewise looks at the rounded digits, so 0.004 can use
        // the zero section too.
        if (!r.isZero())
            return renderSection(negative, r, false);
        rounded = r;
    }
    if (rounded.isZero() && sections.size() >= 3 && !sections.at(2).isEmpty())
        return renderSection(parseSection(sections.at(2)), rounded, false);
    return renderSection(positive, rounded, rounded.negative);
}

// Walks the pattern from left to right, taking a run of one letter as one field whose length picks
// the form. Letters match in either case, and characters with no meaning are copied. Day and month
// names are Brazilian Portuguese whatever the settings say; only the separators and the short date
// pattern come from them.
QString FormatDateTime(const QString& format, DateTime value) {
    const QDateTime dt = value.toQDateTime();
    const QDate d = dt.date();
    const QTime t = dt.time();
    const FormatSettings& fs = formatSettings();
    static const QLocale names(QLocale::Portuguese, QLocale::Brazil);
    QString out;
    bool lastWasHour = false;
    const qsizetype n = format.size();
    auto run = [&](qsizetype i, QChar c) {
        qsizetype j = i;
        while (j < n && format.at(j).toLower() == c)
            ++j;
        return j - i;
    };
    for (qsizetype i = 0; i < n;) {
        const QChar c = format.at(i);
        const QChar lc = c.toLower();
        if (c == QLatin1Char('"') || c == QLatin1Char('\'')) {
            const qsizetype end = format.indexOf(c, i + 1);
            const qsizetype stop = end < 0 ? n : end;
            out += format.mid(i + 1, stop - i - 1);
            i = stop + 1;
            continue;
        }
        // Tested before the single letters; otherwise the 'm' characters of "am/pm" would be read
        // as month or minute fields.
        if (format.mid(i, 5).compare(QLatin1String("am/pm"), Qt::CaseInsensitive) == 0) {
            out += t.hour() < 12 ? QStringLiteral("am") : QStringLiteral("pm");
            i += 5;
            continue;
        }
        // Five or more d's format the value again with the short date pattern, so that setting
        // must not itself hold such a run, or the calls would never end.
        if (lc == QLatin1Char('d')) {
            const qsizetype k = run(i, lc);
            if (k == 1)
                out += QString::number(d.day());
            else if (k == 2)
                out += QStringLiteral("%1").arg(d.day(), 2, 10, QLatin1Char('0'));
            else if (k == 3)
                out += names.dayName(d.dayOfWeek(), QLocale::ShortFormat);
            else if (k == 4)
                out += names.dayName(d.dayOfWeek(), QLocale::LongFormat);
            else
                out += FormatDateTime(fs.shortDateFormat, value);
            i += k;
            lastWasHour = false;
        } else if (lc == QLatin1Char('m')) {
            const qsizetype k = run(i, lc);
            // An 'm' run of one or two letters means minutes when the last field was an hour.
            // Separators and literals leave the flag alone, so in "dd/mm hh:mm" the first mm is
            // the month and the second the minutes; in "hh:nn mm" the nn clears it and mm is the
            // month.
            if (lastWasHour && k <= 2) {
                out += k == 1 ? QString::number(t.minute())
                              : QStringLiteral("%1").arg(t.minute(), 2, 10, QLatin1Char('0'));
            } else if (k == 1) {
                out += QString::number(d.month());
            } else if (k == 2) {
                out += QStringLiteral("%1").arg(d.month(), 2, 10, QLatin1Char('0'));
            } else if (k == 3) {
                out += names.monthName(d.month(), QLocale::ShortFormat);
            } else {
                out += names.monthName(d.month(), QLocale::LongFormat);
            }
            i += k;
            lastWasHour = false;
        } else if (lc == QLatin1Char('y')) {
            const qsizetype k = run(i, lc);
            // One or two y's give the last two digits of the year, 2005 as 05; three or more give
            // at least four digits.
            out += k <= 2 ? QStringLiteral("%1").arg(d.year() % 100, 2, 10, QLatin1Char('0'))
                          : QStringLiteral("%1").arg(d.year(), 4, 10, QLatin1Char('0'));
            i += k;
            lastWasHour = false;
        } else if (lc == QLatin1Char('h') || lc == QLatin1Char('n') || lc == QLatin1Char('s')) {
            const qsizetype k = run(i, lc);
            const int v = lc == QLatin1Char('h')   ? t.hour()
                          : lc == QLatin1Char('n') ? t.minute()
                                                   : t.second();
            out +=
                k == 1 ? QString::number(v) : QStringLiteral("%1").arg(v, 2, 10, QLatin1Char('0'));
            i += k;
            lastWasHour = lc == QLatin1Char('h');
        } else if (lc == QLatin1Char('z')) {
            const qsizetype k = run(i, lc);
            out += k >= 3 ? QStringLiteral("%1").arg(t.msec(), 3, 10, QLatin1Char('0'))
                          : QString::number(t.msec());
            i += k;
        } else if (c == QLatin1Char('/')) {
            out += fs.dateSeparator;
            ++i;
        } else if (c == QLatin1Char(':')) {
            out += fs.timeSeparator;
            ++i;
        } else {
            out += c;
            ++i;
        }
    }
    return out;
}

// Differs from groupedText only in precision: 15 significant digits here, 19 there.
QString numberText(long double value, int decimals) {
    return plainNumber(value, decimals, displayPrecision, true);
}

QString fixedText(long double value, int decimals) {
    return plainNumber(value, decimals, fullPrecision, false);
}

QString groupedText(long double value, int decimals) {
    return plainNumber(value, decimals, fullPrecision, true);
}

long double textToFloat(const QString& text) {
    const QString trimmed = text.trimmed();
    const QChar point = formatSettings().decimalSeparator;
    std::string ascii;
    ascii.reserve(static_cast<size_t>(trimmed.size()));
    bool ok = !trimmed.isEmpty();
    for (const QChar c : trimmed) {
        // The current separator is tested first, so '.' is accepted when it is the decimal
        // separator. Under ',' a '.' is refused instead of being skipped as grouping: "1.234,5"
        // raises, while "1234,5" is read.
        if (c == point)
            ascii.push_back('.');
        else if (c == QLatin1Char('.') || c.unicode() > 127)
            ok = false;
        else
            ascii.push_back(static_cast<char>(c.unicode()));
    }
    long double value = 0;
    if (ok) {
        const char* begin = ascii.data();
        const char* end = begin + ascii.size();
        // std::from_chars takes a leading '-' but no '+', so the plus is stepped over.
        if (begin != end && *begin == '+')
            ++begin;
        const auto [ptr, ec] = std::from_chars(begin, end, value, std::chars_format::general);
        // The whole text must be used up, so "12x" and "1,2,3" fail. The finite test refuses "inf"
        // and "nan", which std::from_chars itself would accept.
        ok = ec == std::errc() && ptr == end && std::isfinite(value);
    }
    if (!ok)
        throw ConversionError(QStringLiteral("'%1' is not a valid floating point value").arg(text));
    return value;
}

long long textToInt(const QString& text) {
    const QByteArray ascii = text.trimmed().toLatin1();
    const char* begin = ascii.constData();
    const char* end = begin + ascii.size();
    if (begin != end && *begin == '+')
        ++begin;
    long long value = 0;
    const auto [ptr, ec] = std::from_chars(begin, end, value);
    // Covers empty text, values beyond long long and trailing characters, so "12,0" is refused and
    // not cut to 12.
    if (ascii.isEmpty() || ec != std::errc() || ptr != end)
        throw ConversionError(QStringLiteral("'%1' is not a valid integer value").arg(text));
    return value;
}

} // namespace core
