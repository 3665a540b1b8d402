/*
 * Converts between SQLite values and the numbers, texts and dates of the Oracle functions. The
 * readers choose by a value's storage class, and the result writers hand a C++ value back to
 * SQLite. Dates are stored as ISO text and handled as DateParts, with daysOf() and dateFromDays()
 * converting to day counts and back for arithmetic. Some of these helpers throw, so an SQL
 * function using them has to run under guarded(), which keeps exceptions out of SQLite's C code.
 */
#include "sqlite_values.h"

#include "oracle_number.h"

#include <QDate>
#include <cmath>

namespace db::detail {

// The text is fetched before its length, because sqlite3_value_text() may convert the value and
// the length has to be that of the converted text. NULL gives a null QString.
QString textOf(sqlite3_value* v) {
    const auto* text = reinterpret_cast<const char*>(sqlite3_value_text(v));
    return text ? QString::fromUtf8(text, sqlite3_value_bytes(v)) : QString();
}

std::string_view bytesOf(sqlite3_value* v) {
    const auto* text = reinterpret_cast<const char*>(sqlite3_value_text(v));
    return text ? std::string_view(text, static_cast<std::size_t>(sqlite3_value_bytes(v)))
                : std::string_view();
}

std::optional<double> numberOf(sqlite3_context* ctx, sqlite3_value* v) {
    switch (sqlite3_value_type(v)) {
    case SQLITE_NULL:
        return std::nullopt;
    case SQLITE_INTEGER:
    case SQLITE_FLOAT:
        return sqlite3_value_double(v);
    default: {
        const std::string_view text = bytesOf(v);
        // Empty text counts as NULL, as in Oracle, and so does not raise ORA-01722.
        if (text.empty())
            return std::nullopt;
        if (auto n = parseNumber(text, contextOf(ctx).state.decimalCharacter()))
            return n;
        throw DatabaseError(QStringLiteral("ORA-01722: invalid number"));
    }
    }
}

QString oracleTextOf(sqlite3_context* ctx, sqlite3_value* v) {
    switch (sqlite3_value_type(v)) {
    case SQLITE_NULL:
        return {};
    case SQLITE_INTEGER:
        // Integers are written from their 64-bit value, so no digits are lost by passing through a
        // double.
        return QString::number(sqlite3_value_int64(v));
    case SQLITE_FLOAT:
        return numberText(sqlite3_value_double(v), contextOf(ctx).state.decimalCharacter());
    default:
        return textOf(v);
    }
}

namespace {

int digitOf(QChar c) {
    return c.isDigit() ? c.digitValue() : -1;
}

// Overload for UTF-8 bytes, so that parseIsoText() can read both QString and bytes with the same
// code.
int digitOf(char c) {
    return c >= '0' && c <= '9' ? c - '0' : -1;
}

// "YYYY-MM-DD" or "YYYY-MM-DD HH:MM:SS" (a 'T' also separates), over QString or bytes.
template <class Text> std::optional<DateParts> parseIsoText(const Text& t) {
    // The exact length is checked first, which keeps the fixed positions below in range. Text with
    // fractional seconds has another length and is refused.
    if (t.size() != 10 && t.size() != 19)
        return std::nullopt;
    // Reads exactly len digits and refuses signs and blanks: "2024" builds up as 2, 20, 202, 2024.
    auto num = [&](int pos, int len, int& out) {
        out = 0;
        for (int i = pos; i < pos + len; ++i) {
            const int digit = digitOf(t[i]);
            if (digit < 0)
                return false;
            out = out * 10 + digit;
        }
        return true;
    };
    // The time fields start at 0, so a date of 10 characters means midnight.
    DateParts d;
    if (!num(0, 4, d.year) || t[4] != u'-' || !num(5, 2, d.month) || t[7] != u'-' ||
        !num(8, 2, d.day))
        return std::nullopt;
    if (t.size() == 19 &&
        ((t[10] != u' ' && t[10] != u'T') || !num(11, 2, d.hour) || t[13] != u':' ||
         !num(14, 2, d.minute) || t[16] != u':' || !num(17, 2, d.second)))
        return std::nullopt;
    // Digits in the right places are not yet a date: "2023-02-29" and hour 24 are refused here.
    if (!QDate::isValid(d.year, d.month, d.day) || d.hour > 23 || d.minute > 59 || d.second > 59)
        return std::nullopt;
    return d;
}

} // namespace

std::optional<DateParts> parseIso(const QString& t) {
    return parseIsoText(t);
}

std::optional<DateParts> isoDate(sqlite3_value* v) {
    if (sqlite3_value_type(v) != SQLITE_TEXT)
        return std::nullopt;
    return parseIsoText(bytesOf(v));
}

// Zero-padded fields of fixed width make texts sort in date order for four-digit years: 5 March
// 2024 gives "2024-03-05 00:00:00", which parseIso() reads back.
QString isoText(const DateParts& d) {
    return QStringLiteral("%1-%2-%3 %4:%5:%6")
        .arg(d.year, 4, 10, QLatin1Char('0'))
        .arg(d.month, 2, 10, QLatin1Char('0'))
        .arg(d.day, 2, 10, QLatin1Char('0'))
        .arg(d.hour, 2, 10, QLatin1Char('0'))
        .arg(d.minute, 2, 10, QLatin1Char('0'))
        .arg(d.second, 2, 10, QLatin1Char('0'));
}

void resultNumber(sqlite3_context* ctx, double value) {
    // SQLite would turn NaN into NULL, so it is reported as an overflow together with infinity.
    if (!std::isfinite(value)) {
        sqlite3_result_error(ctx, "ORA-01426: numeric overflow", -1);
        return;
    }
    // Whole numbers below 2^53 are exact in a double and fit the integer type, so 3.0 is returned
    // as integer 3; 2.5 and 1e20 stay floating.
    if (value == std::floor(value) && std::fabs(value) < 9007199254740992.0)
        sqlite3_result_int64(ctx, static_cast<sqlite3_int64>(value));
    else
        sqlite3_result_double(ctx, value);
}

void resultText(sqlite3_context* ctx, const QString& text) {
    if (text.isEmpty()) {
        sqlite3_result_null(ctx);
        return;
    }
    const QByteArray utf8 = text.toUtf8();
    sqlite3_result_text(ctx, utf8.constData(), static_cast<int>(utf8.size()), SQLITE_TRANSIENT);
}

} // namespace db::detail

namespace db::detail {

// The day number changes at midnight and the time is added as a fraction: 2000-01-01 18:00 is
// 2451545 + 64800 / 86400 = 2451545.75.
double daysOf(const DateParts& d) {
    return static_cast<double>(QDate(d.year, d.month, d.day).toJulianDay()) +
           (d.hour * 3600 + d.minute * 60 + d.second) / 86400.0;
}

DateParts dateFromDays(double days) {
    // floor() keeps the fraction from 0 up to 1 for negative counts too. Rounding to whole seconds
    // then absorbs the inexactness of the fraction: 0.75 gives 64800, which is 18:00:00.
    double whole = std::floor(days);
    int seconds = static_cast<int>(std::lround((days - whole) * 86400.0));
    // Rounding can reach a full day: a fraction of 0.999999 gives 86400 seconds, which becomes
    // 00:00:00 of the next day instead of hour 24.
    if (seconds >= 86400) {
        whole += 1;
        seconds -= 86400;
    }
    const QDate date = QDate::fromJulianDay(static_cast<qint64>(whole));
    if (!date.isValid() || date.year() < 1 || date.year() > 9999)
        throw DatabaseError(
            QStringLiteral("ORA-01841: (full) year must be between -4713 and +9999, and not be 0"));
    return {date.year(),    date.month(),        date.day(),
            seconds / 3600, (seconds / 60) % 60, seconds % 60};
}

void resultDate(sqlite3_context* ctx, const DateParts& date) {
    resultText(ctx, isoText(date));
}

} // namespace db::detail
