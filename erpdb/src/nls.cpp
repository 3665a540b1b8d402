/*
 * Converts typed text to stored dates and numbers, giving nothing instead of an error when the
 * text does not fit. Dates are tried as ISO text first and then walked through the session's
 * format; both ways collect the fields in Parts and end in isoText, which checks the calendar.
 * Numbers are first split into sign and digit strings, and only then turned into an integer or a
 * double, so a caller can work on the exact digits in between.
 */
#include "nls.h"

#include <QDate>
#include <QDateTime>
#include <QRegularExpression>

namespace erpdb::nls {

namespace {

// A date field left at -1 was never read, which toIsoDate refuses; time fields start at 0, so a
// missing time means midnight.
struct Parts {
    int year = -1, month = -1, day = -1, hour = 0, minute = 0, second = 0;
};

// Reads up to `maxDigits` digits (at least one) at `pos`.
bool readNumber(const QString& text, qsizetype& pos, int maxDigits, int& out) {
    int value = 0;
    int count = 0;
    // Stopping at maxDigits lets fields touch: "05032024" under DDMMYYYY splits into 05, 03 and
    // 2024. Fewer digits also pass, so "5/3/2024" fits DD/MM/YYYY.
    while (pos < text.size() && count < maxDigits && text[pos].isDigit()) {
        value = value * 10 + text[pos].digitValue();
        ++pos;
        ++count;
    }
    out = value;
    return count > 0;
}

// Refuses impossible values such as 30 February or hour 24 instead of rolling them over.
std::optional<QString> isoText(const Parts& p) {
    const QDate date(p.year, p.month, p.day);
    const QTime time(p.hour, p.minute, p.second);
    if (!date.isValid() || !time.isValid())
        return std::nullopt;
    return QDateTime(date, time).toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"));
}

std::optional<QString> fromIso(const QString& text) {
    static const QRegularExpression iso(
        QStringLiteral(R"(^(\d{4})-(\d{2})-(\d{2})(?:[ T](\d{2}):(\d{2})(?::(\d{2}))?)?$)"));
    const auto m = iso.match(text);
    if (!m.hasMatch())
        return std::nullopt;
    Parts p;
    p.year = m.captured(1).toInt();
    p.month = m.captured(2).toInt();
    p.day = m.captured(3).toInt();
    // Groups that did not take part in the match are empty and convert to 0.
    p.hour = m.captured(4).toInt();
    p.minute = m.captured(5).toInt();
    p.second = m.captured(6).toInt();
    return isoText(p);
}

} // namespace

// Walks format and text side by side, with f and t as their positions. "05/03/2024" under
// "DD/MM/YYYY HH24:MI:SS" uses up the text after the year and gives "2024-03-05 00:00:00".
std::optional<QString> toIsoDate(const QString& input, const QString& format) {
    const QString text = input.trimmed();
    // ISO text is accepted whatever the format says.
    if (auto iso = fromIso(text))
        return iso;
    const QString fmt = format.toUpper();
    Parts p;
    qsizetype t = 0;
    qsizetype f = 0;
    bool twoDigitYear = false;
    while (f < fmt.size()) {
        if (t >= text.size()) {
            // Oracle accepts text that stops before the format does, at a separator.
            break;
        }
        auto token = [&](const char* name) {
            return fmt.mid(f, qstrlen(name)) == QLatin1String(name);
        };
        bool ok = true;
        // Longer elements must be tested before their prefixes: YYYY before YY, RRRR before RR and
        // HH24 before HH. Otherwise the rest of the element would be taken for the next one.
        if (token("YYYY")) {
            ok = readNumber(text, t, 4, p.year);
            f += 4;
        } else if (token("RRRR")) {
            ok = readNumber(text, t, 4, p.year);
            f += 4;
        } else if (token("YY") || token("RR")) {
            const qsizetype start = t;
            // Up to four digits are read even for a two-letter year, so "2024" passes under YY;
            // only one or two digits get a century added below.
            ok = readNumber(text, t, 4, p.year);
            twoDigitYear = t - start <= 2;
            f += 2;
        } else if (token("MM")) {
            ok = readNumber(text, t, 2, p.month);
            f += 2;
        } else if (token("DD")) {
            ok = readNumber(text, t, 2, p.day);
            f += 2;
        } else if (token("HH24")) {
            ok = readNumber(text, t, 2, p.hour);
            f += 4;
        } else if (token("HH")) {
            ok = readNumber(text, t, 2, p.hour);
            f += 2;
        } else if (token("MI")) {
            ok = readNumber(text, t, 2, p.minute);
            f += 2;
        } else if (token("SS")) {
            ok = readNumber(text, t, 2, p.second);
            f += 2;
        } else if (fmt[f].isLetterOrNumber()) {
            return std::nullopt; // a format element this database does not know
        } else {
            // Any punctuation or blank in the format matches one in the text.
            if (text[t].isLetterOrNumber())
                return std::nullopt;
            ++t;
            ++f;
        }
        if (!ok)
            return std::nullopt;
    }
    // Leftover text is an error, and so is a missing day, month or year, whether the text or the
    // format left it out.
    if (t != text.size() || p.year < 0 || p.month < 0 || p.day < 0)
        return std::nullopt;
    // 49 becomes 2049 and 50 becomes 1950.
    if (twoDigitYear)
        p.year += p.year < 50 ? 2000 : 1900;
    return isoText(p);
}

// Keeps the digits as text, so nothing is rounded here. With a decimal comma, "-12,50" gives a
// negative 12 with fraction "50", and ",5" has an empty integer part. Grouping is not accepted:
// "1.234,5" gives nothing, and neither does a sign alone.
std::optional<DecimalText> toDecimalText(const QString& input, QChar decimal) {
    const QString text = input.trimmed();
    qsizetype i = 0;
    DecimalText number;
    if (i < text.size() && (text[i] == QLatin1Char('-') || text[i] == QLatin1Char('+')))
        number.negative = text[i++] == QLatin1Char('-');
    bool seenDecimal = false;
    for (; i < text.size(); ++i) {
        const QChar c = text[i];
        if (c.isDigit())
            (seenDecimal ? number.fraction : number.integer).append(c);
        else if (c == decimal && !seenDecimal)
            seenDecimal = true;
        else
            return std::nullopt;
    }
    if (number.integer.isEmpty() && number.fraction.isEmpty())
        return std::nullopt;
    return number;
}

std::optional<QVariant> numberValue(const DecimalText& number) {
    // Eighteen digits always fit in a qint64; a longer integer goes on to the double below.
    if (number.fraction.isEmpty() && number.integer.size() <= 18) {
        const qint64 value = number.integer.toLongLong();
        return QVariant(number.negative ? -value : value);
    }
    const QString plain = (number.integer.isEmpty() ? QStringLiteral("0") : number.integer) +
                          QLatin1Char('.') +
                          (number.fraction.isEmpty() ? QStringLiteral("0") : number.fraction);
    bool ok = false;
    const double value = plain.toDouble(&ok);
    if (!ok)
        return std::nullopt;
    return QVariant(number.negative ? -value : value);
}

std::optional<QVariant> toNumber(const QString& input, QChar decimal) {
    const auto number = toDecimalText(input, decimal);
    return number ? numberValue(*number) : std::nullopt;
}

} // namespace erpdb::nls
