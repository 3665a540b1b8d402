// ORA_* functions on dates: SYSDATE, USER, TO_DATE, TO_CHAR of a date, ADD_MONTHS, LAST_DAY.

#include "oracle_date.h"

#include <QDate>
#include <QDateTime>

namespace db::detail {

namespace {

void oraSysdate(sqlite3_context* ctx, int, sqlite3_value**) {
    // The clock is read once and split, so a call at midnight cannot join the old day to the new
    // time.
    const QDateTime now = QDateTime::currentDateTime();
    const QDate d = now.date();
    const QTime t = now.time();
    resultDate(ctx, {d.year(), d.month(), d.day(), t.hour(), t.minute(), t.second()});
}

void oraUser(sqlite3_context* ctx, int, sqlite3_value**) {
    resultText(ctx, contextOf(ctx).state.userName.toUpper());
}

// A value already in date form, given without a format, is returned as it is. Anything else
// becomes text and is parsed with the given format or, without one, the session's NLS date format.
void oraToDate(sqlite3_context* ctx, int argc, sqlite3_value** argv) {
    if (isNull(argv[0]))
        return sqlite3_result_null(ctx);
    // With a format given, even a date goes through text and is read again under that format.
    if (const auto iso = isoDate(argv[0]); iso && argc == 1)
        return resultDate(ctx, *iso);
    const QString format = argc > 1 ? textOf(argv[1]) : contextOf(ctx).state.nlsDateFormat;
    const QString text = oracleTextOf(ctx, argv[0]);
    if (text.trimmed().isEmpty())
        return sqlite3_result_null(ctx);
    resultDate(ctx, parseDate(text, format));
}

void oraDateToChar(sqlite3_context* ctx, int argc, sqlite3_value** argv) {
    if (isNull(argv[0]))
        return sqlite3_result_null(ctx);
    // A value that is not a date comes back as its plain text, and the format plays no part.
    const auto date = isoDate(argv[0]);
    if (!date)
        return resultText(ctx, oracleTextOf(ctx, argv[0]));
    const QString format = argc > 1 ? textOf(argv[1]) : contextOf(ctx).state.nlsDateFormat;
    resultText(ctx, formatDate(*date, format));
}

DateParts dateArgument(sqlite3_context* ctx, sqlite3_value* v) {
    if (const auto d = isoDate(v))
        return *d;
    return parseDate(oracleTextOf(ctx, v), contextOf(ctx).state.nlsDateFormat);
}

void oraAddMonths(sqlite3_context* ctx, int, sqlite3_value** argv) {
    if (isNull(argv[0]) || isNull(argv[1]))
        return sqlite3_result_null(ctx);
    // Only year, month and day are replaced below, so the time of day survives.
    DateParts d = dateArgument(ctx, argv[0]);
    // The fraction is dropped toward zero: 1.9 adds one month, -1.9 takes one away.
    const int months = static_cast<int>(std::trunc(*numberOf(ctx, argv[1])));
    const QDate from(d.year, d.month, d.day);
    // The last day of a month maps to the last day of the target month: 28 February 2023 plus 1
    // gives 31 March, not 28 March. In the other direction QDate::addMonths itself cuts 31 January
    // to the end of February.
    const bool lastDay = d.day == from.daysInMonth();
    QDate to = from.addMonths(months);
    if (lastDay)
        to = QDate(to.year(), to.month(), to.daysInMonth());
    if (!to.isValid() || to.year() < 1 || to.year() > 9999)
        throw DatabaseError(
            QStringLiteral("ORA-01841: (full) year must be between -4713 and +9999, and not be 0"));
    d.year = to.year();
    d.month = to.month();
    d.day = to.day();
    resultDate(ctx, d);
}

void oraLastDay(sqlite3_context* ctx, int, sqlite3_value** argv) {
    if (isNull(argv[0]))
        return sqlite3_result_null(ctx);
    DateParts d = dateArgument(ctx, argv[0]);
    // Built from day 1, which exists in every month; February 2024 gives 29.
    d.day = QDate(d.year, d.month, 1).daysInMonth();
    resultDate(ctx, d);
}

} // namespace

void registerDateFunctions(sqlite3* db, Context* context) {
    sqlite3_create_function_v2(db, "ORA_SYSDATE", 0, SQLITE_UTF8, context, guarded<oraSysdate>,
                               nullptr, nullptr, nullptr);
    sqlite3_create_function_v2(db, "ORA_USER", 0, SQLITE_UTF8, context, guarded<oraUser>, nullptr,
                               nullptr, nullptr);
    // One registration per argument count, so argc tells the function whether argv[1] exists.
    addFunction<oraToDate>(db, context, "ORA_TO_DATE", 1);
    addFunction<oraToDate>(db, context, "ORA_TO_DATE", 2);
    addFunction<oraDateToChar>(db, context, "ORA_DATE_TO_CHAR", 1);
    addFunction<oraDateToChar>(db, context, "ORA_DATE_TO_CHAR", 2);
    addFunction<oraAddMonths>(db, context, "ORA_ADD_MONTHS", 2);
    addFunction<oraLastDay>(db, context, "ORA_LAST_DAY", 1);
}

} // namespace db::detail
