/*
 * Converts between a day count held in a double and calendar dates, storage text and text in the
 * user's short format. Values with a time of day are put together by combine and taken apart by
 * split; the two must keep the same sign convention or dates before the epoch change on a round
 * trip. The parsers validate every field before building a value and raise ConversionError
 * otherwise. now and today first consult a shared fixed clock, which ScopedClock sets and
 * restores.
 */
#include "datetime.h"

#include "errors.h"
#include "format_settings.h"
#include "formatting.h"

#include <algorithm>
#include <cmath>
#include <iterator>

namespace core {

namespace {

constexpr qint64 msPerDay = 86400000;

// Returning a reference to a function-local static gives the readers and ScopedClock the same
// slot, created on first use. An empty slot means the computer's clock is used.
std::optional<DateTime>& fixedClock() {
    static std::optional<DateTime> fixed;
    return fixed;
}

// Day 0 of the count, so 01/01/1900 is day 2.
const QDate& epoch() {
    static const QDate date(1899, 12, 30);
    return date;
}

[[noreturn]] void notADate(const QString& text) {
    throw ConversionError(QStringLiteral("'%1' is not a valid date").arg(text));
}

// Splits the day count into whole days and milliseconds of the day. A negative count keeps
// its date in the integer part and the time in the absolute value of the fraction.
void split(double days, qint64& wholeDays, qint64& ms) {
    // trunc rounds towards zero: -1.25 gives day -1 and a fraction of 0.25, which is 29/12/1899
    // 06:00.
    const double whole = std::trunc(days);
    wholeDays = static_cast<qint64>(whole);
    ms = std::llround(std::fabs(days - whole) * msPerDay);
    // Rounding to milliseconds can fill the whole day: 1.9999999999 gives 86400000 ms, which
    // becomes day 2 at 0 ms. Without the carry the time would be out of QTime's range.
    if (ms >= msPerDay) {
        ms -= msPerDay;
        wholeDays += days < 0 ? -1 : 1;
    }
}

// The inverse of split. For day -1 at 06:00 the fraction is subtracted, giving -1.25; adding it
// would give -0.75, which split reads as day 0 at 18:00.
double combine(qint64 wholeDays, qint64 ms) {
    const double fraction = static_cast<double>(ms) / msPerDay;
    return wholeDays < 0 ? static_cast<double>(wholeDays) - fraction
                         : static_cast<double>(wholeDays) + fraction;
}

// The ASCII digits text[at, at + count) as a number; -1 when one of them is not a digit.
int digitsAt(const QString& text, qsizetype at, int count) {
    int value = 0;
    for (qsizetype i = at; i < at + count; ++i) {
        // The caller has already checked the length. Signs and blanks are refused too, so "+1" is
        // not taken for a month.
        const char16_t c = text.at(i).unicode();
        if (c < u'0' || c > u'9')
            return -1;
        value = value * 10 + (c - u'0');
    }
    return value;
}

// "YYYY-MM-DD" and "YYYY-MM-DD HH:MM:SS" (or with a 'T'), read as wall-clock values: going
// through local time would cost a time-zone lookup per value and fail for the times that a
// daylight-saving change skips. Nothing when the text has another shape or is impossible.
std::optional<double> fromStorageForm(const QString& t) {
    // The length is tested first, so the fixed positions read below exist: 10 characters for a
    // date, 19 with a time.
    if ((t.size() != 10 && t.size() != 19) || t.at(4) != u'-' || t.at(7) != u'-')
        return std::nullopt;
    const int year = digitsAt(t, 0, 4), month = digitsAt(t, 5, 2), day = digitsAt(t, 8, 2);
    if (year < 0 || month < 0 || day < 0 || !QDate::isValid(year, month, day))
        return std::nullopt;
    QTime time(0, 0);
    if (t.size() == 19) {
        if ((t.at(10) != u' ' && t.at(10) != u'T') || t.at(13) != u':' || t.at(16) != u':')
            return std::nullopt;
        const int hour = digitsAt(t, 11, 2), minute = digitsAt(t, 14, 2),
                  second = digitsAt(t, 17, 2);
        if (hour < 0 || minute < 0 || second < 0 || !QTime::isValid(hour, minute, second))
            return std::nullopt;
        time = QTime(hour, minute, second);
    }
    return combine(epoch().daysTo(QDate(year, month, day)), time.msecsSinceStartOfDay());
}

// Reads an unsigned number at pos, skipping blanks before it; -1 when there are no digits.
int scanNumber(const QString& text, qsizetype& pos, int maxDigits) {
    while (pos < text.size() && text.at(pos) == QLatin1Char(' '))
        ++pos;
    int value = 0;
    int digits = 0;
    // isDigit also accepts digits of other scripts, for which subtracting '0' would give nonsense;
    // the test against 128 keeps only ASCII ones.
    while (pos < text.size() && text.at(pos).isDigit() && text.at(pos).unicode() < 128) {
        // One digit too many fails the whole number instead of being left for the next field:
        // "123" with a limit of 2 is -1. The limit also keeps value far from overflow.
        if (++digits > maxDigits)
            return -1;
        value = value * 10 + (text.at(pos).unicode() - '0');
        ++pos;
    }
    return digits == 0 ? -1 : value;
}

// A mismatch leaves pos untouched, so callers can use this for a required separator as well as for
// an optional one.
bool scanChar(const QString& text, qsizetype& pos, QChar c) {
    if (pos < text.size() && text.at(pos) == c) {
        ++pos;
        return true;
    }
    return false;
}

} // namespace

DateTime DateTime::fromDate(int year, int month, int day) {
    const QDate d(year, month, day);
    if (!d.isValid())
        throw ConversionError(
            QStringLiteral("Invalid date %1/%2/%3").arg(day).arg(month).arg(year));
    return fromQDate(d);
}

DateTime DateTime::fromDateTime(int year, int month, int day, int hour, int minute, int second,
                                int msec) {
    const QDate d(year, month, day);
    const QTime t(hour, minute, second, msec);
    if (!d.isValid() || !t.isValid())
        throw ConversionError(QStringLiteral("Invalid date-time %1/%2/%3 %4:%5:%6")
                                  .arg(day)
                                  .arg(month)
                                  .arg(year)
                                  .arg(hour)
                                  .arg(minute)
                                  .arg(second));
    return DateTime(combine(epoch().daysTo(d), t.msecsSinceStartOfDay()));
}

// Expects a valid date. daysTo returns 0 for an invalid one, which would pass for 30/12/1899, so
// the callers that parse or take numbers check first.
DateTime DateTime::fromQDate(const QDate& d) {
    return DateTime(static_cast<double>(epoch().daysTo(d)));
}

// Takes the date and time as dt shows them, without converting between time zones.
DateTime DateTime::fromQDateTime(const QDateTime& dt) {
    return DateTime(combine(epoch().daysTo(dt.date()), dt.time().msecsSinceStartOfDay()));
}

DateTime DateTime::now() {
    if (fixedClock())
        return *fixedClock();
    return fromQDateTime(QDateTime::currentDateTime());
}

DateTime DateTime::today() {
    if (fixedClock())
        return fixedClock()->dateOnly();
    return fromQDate(QDate::currentDate());
}

// The clock in force is saved before it is replaced, so nested scopes unwind to the outer value,
// and the outermost one back to an empty slot if it found one.
ScopedClock::ScopedClock(DateTime fixed) : saved_(fixedClock()) {
    fixedClock() = fixed;
}

ScopedClock::~ScopedClock() {
    fixedClock() = saved_;
}

DateTime DateTime::fromIso(const QString& text) {
    const QString t = text.trimmed();
    // Well-formed storage text is answered here without QDateTime; the slower parsing below sees
    // only what this refused.
    if (const std::optional<double> days = fromStorageForm(t))
        return DateTime(*days);
    QDateTime dt = QDateTime::fromString(t, QStringLiteral("yyyy-MM-dd HH:mm:ss"));
    if (!dt.isValid())
        dt = QDateTime::fromString(t, QStringLiteral("yyyy-MM-ddTHH:mm:ss"));
    if (!dt.isValid()) {
        const QDate d = QDate::fromString(t, QStringLiteral("yyyy-MM-dd"));
        if (d.isValid())
            return fromQDate(d);
        // Does not return, so dt is valid at the end. The message quotes the text as given, before
        // trimming.
        notADate(text);
    }
    return fromQDateTime(dt);
}

DateTime DateTime::fromShortText(const QString& text) {
    const FormatSettings& fs = formatSettings();
    // The order of day, month and year follows the short date format.
    const QString fmt = fs.shortDateFormat.toLower();
    struct Slot {
        qsizetype at;
        char kind;
    };
    Slot order[3] = {{fmt.indexOf(QLatin1Char('d')), 'd'},
                     {fmt.indexOf(QLatin1Char('m')), 'm'},
                     {fmt.indexOf(QLatin1Char('y')), 'y'}};
    // Sorting by position gives the order in which to read the fields: "dd/mm/yyyy" has d, m and y
    // at 0, 3 and 6, while "mm/dd/yyyy" puts the month first.
    std::sort(std::begin(order), std::end(order),
              [](const Slot& a, const Slot& b) { return a.at < b.at; });

    qsizetype pos = 0;
    int day = -1, month = -1, year = -1, yearDigitsStart = 0, yearDigits = 0;
    for (int i = 0; i < 3; ++i) {
        if (i > 0 && !scanChar(text, pos, fs.dateSeparator))
            notADate(text);
        if (order[i].kind == 'y') {
            // Blanks are skipped before the start is noted; otherwise " 24" would count as three
            // characters and miss the two-digit rule.
            while (pos < text.size() && text.at(pos) == QLatin1Char(' '))
                ++pos;
            yearDigitsStart = static_cast<int>(pos);
            year = scanNumber(text, pos, 4);
            yearDigits = static_cast<int>(pos) - yearDigitsStart;
        } else {
            const int v = scanNumber(text, pos, 2);
            (order[i].kind == 'd' ? day : month) = v;
        }
    }
    // Failed scans left -1 in their field, and they are all caught here before the year is
    // adjusted.
    if (day < 0 || month < 0 || year < 0)
        notADate(text);
    // The test is on digits typed, not on the value, so "0024" stays year 24.
    if (yearDigits <= 2) {
        // Two-digit years fall in the 50 years around the current one.
        const int current = QDate::currentDate().year();
        // With 2025 as the current year, "75" becomes 2075 and stays, while "76" becomes 2076 and
        // drops to 1976. Late in a century the other branch applies: in 2080, "20" becomes 2020
        // and then 2120.
        const int century = current / 100 * 100;
        year += century;
        if (year > current + 50)
            year -= 100;
        else if (year <= current - 50)
            year += 100;
    }
    const QDate d(year, month, day);
    if (!d.isValid())
        notADate(text);

    int hour = 0, minute = 0, second = 0;
    while (pos < text.size() && text.at(pos) == QLatin1Char(' '))
        ++pos;
    // Trailing blanks alone do not count as a time, so the value stays at midnight. Once an hour
    // is present, minutes are required and seconds optional.
    if (pos < text.size()) {
        hour = scanNumber(text, pos, 2);
        if (hour < 0 || !scanChar(text, pos, fs.timeSeparator))
            notADate(text);
        minute = scanNumber(text, pos, 2);
        if (minute < 0)
            notADate(text);
        if (scanChar(text, pos, fs.timeSeparator)) {
            second = scanNumber(text, pos, 2);
            if (second < 0)
                notADate(text);
        }
        while (pos < text.size() && text.at(pos) == QLatin1Char(' '))
            ++pos;
        // scanNumber limits only the number of digits, so 25 hours or 60 minutes are refused here,
        // as is any text left after the time.
        if (pos != text.size() || !QTime::isValid(hour, minute, second))
            notADate(text);
    }
    return DateTime(combine(epoch().daysTo(d), QTime(hour, minute, second).msecsSinceStartOfDay()));
}

QDateTime DateTime::toQDateTime() const {
    // UTC has no daylight-saving gaps, so every wall-clock time can be represented unchanged.
    return QDateTime(date(), time(), Qt::UTC);
}

// date and time both rely on split, so a value that rounds up to midnight moves to the next day in
// both.
QDate DateTime::date() const {
    qint64 wholeDays = 0, ms = 0;
    split(days_, wholeDays, ms);
    return epoch().addDays(wholeDays);
}

QTime DateTime::time() const {
    qint64 wholeDays = 0, ms = 0;
    split(days_, wholeDays, ms);
    return QTime::fromMSecsSinceStartOfDay(static_cast<int>(ms));
}

QString DateTime::toIso() const {
    // Milliseconds are not written, so reading the text back with fromIso yields whole seconds.
    return toQDateTime().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"));
}

bool DateTime::hasTime() const {
    qint64 wholeDays = 0, ms = 0;
    split(days_, wholeDays, ms);
    // Tests the rounded milliseconds, so a leftover fraction below half a millisecond still counts
    // as midnight.
    return ms != 0;
}

DateTime DateTime::dateOnly() const {
    qint64 wholeDays = 0, ms = 0;
    split(days_, wholeDays, ms);
    return DateTime(static_cast<double>(wholeDays));
}

QString DateTime::toString() const {
    const FormatSettings& fs = formatSettings();
    QString text = FormatDateTime(fs.shortDateFormat, *this);
    if (hasTime())
        text += QLatin1Char(' ') + FormatDateTime(fs.longTimeFormat, *this);
    return text;
}

} // namespace core
