/*
 * Converts between date parts and text by walking an Oracle format model from left to right. Both
 * directions share the element table, the separator test and the quoted-text rule, and an unknown
 * element raises the same error in both. formatDate trusts the parts it is given, while parseDate
 * starts from defaults, overwrites whatever the text supplies, and checks the ranges once the
 * whole text is read. That order matters because the 12-hour clock and the length of a month
 * depend on several elements together.
 */
#include "oracle_date.h"

#include <QDate>

namespace db::detail {

namespace {

// Indexed by month number minus one. The abbreviated MON form is the first three letters of each
// name, so no second table is needed.
const char* const kMonths[] = {"JANUARY",   "FEBRUARY", "MARCH",    "APRIL",
                               "MAY",       "JUNE",     "JULY",     "AUGUST",
                               "SEPTEMBER", "OCTOBER",  "NOVEMBER", "DECEMBER"};
// Monday comes first because QDate::dayOfWeek() counts from 1 for Monday to 7 for Sunday, and the
// lookup subtracts one.
const char* const kDays[] = {"MONDAY", "TUESDAY",  "WEDNESDAY", "THURSDAY",
                             "FRIDAY", "SATURDAY", "SUNDAY"};

// Format elements, longest first so that "HH24" wins over "HH".
const char* const kElements[] = {"SYYYY", "YYYY", "RRRR", "HH24", "HH12", "MONTH", "YYY", "MON",
                                 "DAY",   "DDD",  "YY",   "RR",   "MM",   "DD",    "DY",  "HH",
                                 "MI",    "SS",   "AM",   "PM",   "FM",   "Y",     "D"};

[[noreturn]] void unknownFormat() {
    throw DatabaseError(QStringLiteral("ORA-01821: date format not recognized"));
}

// A double quote is left out because it opens literal text, which both walks handle before they
// test for separators.
bool isSeparator(QChar c) {
    return !c.isLetterOrNumber() && c != u'"';
}

// Reads the next element of a format model at `pos`; "" for a separator run handled by caller.
QString elementAt(const QString& format, int pos) {
    // The first match wins, so a new element must stand before any shorter one that it begins
    // with. Near the end of the format mid() returns a shorter string, which simply fails to
    // match.
    for (const char* e : kElements) {
        const QLatin1String el(e);
        // The result is the table's upper-case spelling, so callers can compare it directly even
        // when the format was written in lower case.
        if (format.mid(pos, el.size()).compare(el, Qt::CaseInsensitive) == 0)
            return el;
    }
    return {};
}

// The first two letters of the element as written decide the case: "MONTH" gives "MARCH", "Month"
// gives "March" and "month" gives "march". The pattern must not be empty.
QString cased(const QString& word, const QString& pattern) {
    if (pattern.size() > 1 && pattern[0].isUpper() && pattern[1].isUpper())
        return word.toUpper();
    if (pattern[0].isUpper())
        return word.left(1).toUpper() + word.mid(1).toLower();
    return word.toLower();
}

} // namespace

bool isDateFormat(const QString& format) {
    const QString f = format.toUpper();
    // This is a search for substrings, not a parse. A lone D does not count, because it is also
    // the decimal mark of number formats: "999D99" gives false.
    for (const char* e : {"DD", "MM", "YY", "RR", "HH", "MI", "SS", "MON", "DAY"})
        if (f.contains(QLatin1String(e)))
            return true;
    return false;
}

// The parts must form a real date, since the month and the weekday index the name tables without a
// check.
QString formatDate(const DateParts& d, const QString& format) {
    QString out;
    bool fill = false;
    // Pads with zeros up to the width unless FM is on: day 5 is "05" normally and "5" under FM.
    auto number = [&](int value, int width) {
        out += fill ? QString::number(value)
                    : QStringLiteral("%1").arg(value, width, 10, QLatin1Char('0'));
    };
    for (int pos = 0; pos < format.size();) {
        const QChar c = format[pos];
        // Quoted text is copied without its quotes and never searched for elements. A quote that
        // is not closed makes the format invalid.
        if (c == u'"') {
            const int end = static_cast<int>(format.indexOf(u'"', pos + 1));
            if (end < 0)
                unknownFormat();
            out += format.mid(pos + 1, end - pos - 1);
            pos = end + 1;
            continue;
        }
        if (isSeparator(c)) {
            out += c;
            ++pos;
            continue;
        }
        const QString e = elementAt(format, pos);
        if (e.isEmpty())
            unknownFormat();
        // Keeps the letters as the format wrote them, because the element itself is upper case and
        // has lost the case that names must follow.
        const QString written = format.mid(pos, e.size());
        pos += static_cast<int>(e.size());
        // Runs from 1 for Monday to 7 for Sunday. Element D needs Sunday as 1, hence weekday % 7 +
        // 1: Sunday 7 becomes 1 and Monday 1 becomes 2.
        const int weekday = QDate(d.year, d.month, d.day).dayOfWeek();
        // FM writes nothing and flips the padding for the numbers after it, so a second FM turns
        // padding back on. Further down, HH maps hours 0 and 12 to 12 and hour 13 to 1.
        if (e == u"FM")
            fill = !fill;
        else if (e == u"YYYY" || e == u"RRRR" || e == u"SYYYY")
            number(d.year, 4);
        else if (e == u"YYY")
            number(d.year % 1000, 3);
        else if (e == u"YY" || e == u"RR")
            number(d.year % 100, 2);
        else if (e == u"Y")
            number(d.year % 10, 1);
        else if (e == u"MM")
            number(d.month, 2);
        else if (e == u"MON")
            out += cased(QString::fromLatin1(kMonths[d.month - 1]).left(3), written);
        else if (e == u"MONTH")
            out += cased(QString::fromLatin1(kMonths[d.month - 1]), written);
        else if (e == u"DD")
            number(d.day, 2);
        else if (e == u"DDD")
            number(QDate(d.year, d.month, d.day).dayOfYear(), 3);
        else if (e == u"D")
            number(weekday % 7 + 1, 1);
        else if (e == u"DY")
            out += cased(QString::fromLatin1(kDays[weekday - 1]).left(3), written);
        else if (e == u"DAY")
            out += cased(QString::fromLatin1(kDays[weekday - 1]), written);
        else if (e == u"HH24")
            number(d.hour, 2);
        else if (e == u"HH" || e == u"HH12")
            number(d.hour % 12 == 0 ? 12 : d.hour % 12, 2);
        else if (e == u"MI")
            number(d.minute, 2);
        else if (e == u"SS")
            number(d.second, 2);
        else if (e == u"AM" || e == u"PM")
            out += cased(d.hour < 12 ? QStringLiteral("AM") : QStringLiteral("PM"), written);
    }
    return out;
}

DateParts parseDate(const QString& input, const QString& format) {
    const QString text = input.trimmed();
    const QDate today = QDate::currentDate();
    // Parts the text does not supply keep these defaults: the current year and month, day 1,
    // midnight. Reading "10:30" under HH24:MI gives 10:30 on the first of this month.
    DateParts d{today.year(), today.month(), 1, 0, 0, 0};
    bool pm = false, twelveHour = false;
    int pos = 0;
    const int n = static_cast<int>(text.size());
    // Takes at most maxDigits digits, so "20240315" splits under YYYYMMDD into 2024, 3 and 15.
    // Fewer digits are fine, but none at all is an error.
    auto readNumber = [&](int maxDigits) {
        while (pos < n && text[pos] == u' ')
            ++pos;
        int value = 0, digits = 0;
        while (pos < n && digits < maxDigits && text[pos].isDigit()) {
            value = value * 10 + text[pos++].digitValue();
            ++digits;
        }
        if (digits == 0)
            throw DatabaseError(QStringLiteral(
                "ORA-01858: a non-numeric character was found where a numeric was expected"));
        return value;
    };
    // Stops as soon as either side runs out. Text that ends early is accepted, while leftover text
    // is refused after the loop.
    for (int f = 0; f < format.size() && pos < n;) {
        const QChar c = format[f];
        if (c == u'"') {
            const int end = static_cast<int>(format.indexOf(u'"', f + 1));
            if (end < 0)
                unknownFormat();
            // Passes over as many characters as the literal has, without comparing them. This can
            // move pos beyond the end, which the loop condition catches.
            pos += end - f - 1;
            f = end + 1;
            continue;
        }
        // Any punctuation or blank matches any separator, so "2024-03-15" reads under YYYY/MM/DD.
        // Before a digit the separator may be missing and nothing is consumed; a letter there is
        // an error.
        if (isSeparator(c)) {
            if (!text[pos].isLetterOrNumber())
                ++pos;
            else if (!text[pos].isDigit())
                throw DatabaseError(
                    QStringLiteral("ORA-01861: literal does not match format string"));
            ++f;
            continue;
        }
        const QString e = elementAt(format, f);
        if (e.isEmpty())
            unknownFormat();
        f += static_cast<int>(e.size());
        if (e == u"FM")
            continue;
        if (e == u"YYYY" || e == u"RRRR" || e == u"SYYYY") {
            d.year = readNumber(4);
        } else if (e == u"YY" || e == u"RR") {
            const int yy = readNumber(2);
            // RR splits at 50: 49 becomes 2049 and 50 becomes 1950. YY takes the century of the
            // current year.
            d.year = e == u"RR" ? (yy < 50 ? 2000 + yy : 1900 + yy) : today.year() / 100 * 100 + yy;
        } else if (e == u"MM") {
            d.month = readNumber(2);
        } else if (e == u"MON" || e == u"MONTH") {
            // MON compares three letters and MONTH the full name, ignoring case. Zero means that
            // no month matched.
            int found = 0;
            for (int m = 0; m < 12 && !found; ++m) {
                const QString name = QString::fromLatin1(kMonths[m]);
                const int len = e == u"MON" ? 3 : static_cast<int>(name.size());
                if (text.mid(pos, len).compare(name.left(len), Qt::CaseInsensitive) == 0) {
                    found = m + 1;
                    pos += len;
                }
            }
            if (!found)
                throw DatabaseError(QStringLiteral("ORA-01843: not a valid month"));
            d.month = found;
        } else if (e == u"DD") {
            d.day = readNumber(2);
        } else if (e == u"HH24") {
            d.hour = readNumber(2);
        } else if (e == u"HH" || e == u"HH12") {
            d.hour = readNumber(2);
            // Only noted here, because AM or PM may come later in the format. The hour is
            // converted after the loop.
            twelveHour = true;
        } else if (e == u"MI") {
            d.minute = readNumber(2);
        } else if (e == u"SS") {
            d.second = readNumber(2);
        } else if (e == u"AM" || e == u"PM") {
            pm = text.mid(pos, 2).compare(QLatin1String("PM"), Qt::CaseInsensitive) == 0;
            pos += 2;
        } else {
            // Reached by elements that can be written but not read: DAY, DY, DDD, D, YYY and Y.
            unknownFormat();
        }
    }
    while (pos < n && text[pos] == u' ')
        ++pos;
    if (pos < n)
        throw DatabaseError(QStringLiteral(
            "ORA-01830: date format picture ends before converting entire input string"));
    // The range check must come before the conversion, whose remainder would turn 13 into a valid
    // 1. Then 12 AM becomes 0, 12 PM stays 12 and 3 PM becomes 15.
    if (twelveHour) {
        if (d.hour < 1 || d.hour > 12)
            throw DatabaseError(QStringLiteral("ORA-01849: hour must be between 1 and 12"));
        d.hour = d.hour % 12 + (pm ? 12 : 0);
    }
    // Year and month are checked before the day, because daysInMonth() needs a valid year and
    // month to answer, and QDate has no year 0.
    if (d.year == 0)
        throw DatabaseError(
            QStringLiteral("ORA-01841: (full) year must be between -4713 and +9999, and not be 0"));
    if (d.month < 1 || d.month > 12)
        throw DatabaseError(QStringLiteral("ORA-01843: not a valid month"));
    // The limit follows leap years: 29 February passes for 2024 and fails for 2023.
    if (d.day < 1 || d.day > QDate(d.year, d.month, 1).daysInMonth())
        throw DatabaseError(
            QStringLiteral("ORA-01847: day of month must be between 1 and last day of month"));
    // Upper bounds are enough for the time parts, since readNumber never returns a negative value.
    if (d.hour > 23)
        throw DatabaseError(QStringLiteral("ORA-01850: hour must be between 0 and 23"));
    if (d.minute > 59)
        throw DatabaseError(QStringLiteral("ORA-01851: minutes must be between 0 and 59"));
    if (d.second > 59)
        throw DatabaseError(QStringLiteral("ORA-01852: seconds must be between 0 and 59"));
    return d;
}

} // namespace db::detail
