// ORA_* functions on numbers: decimal arithmetic (with DATE arithmetic), TRUNC, ROUND,
// TO_NUMBER and the SUM and AVG aggregates.

#include "oracle_number.h"
#include "sqlite_values.h"

#include <QDate>
#include <cmath>

namespace db::detail {

namespace {

// Marked noreturn, so callers need no return after it.
[[noreturn]] void inconsistent() {
    throw DatabaseError(
        QStringLiteral("ORA-00932: inconsistent datatypes: expected NUMBER got DATE"));
}

// Adds two numbers, or a number of days to a date with the operands in either order. Two dates
// have no sum and raise ORA-00932; a NULL on either side gives NULL before types are looked at.
void oraAdd(sqlite3_context* ctx, int, sqlite3_value** argv) {
    if (isNull(argv[0]) || isNull(argv[1]))
        return sqlite3_result_null(ctx);
    const auto d0 = isoDate(argv[0]);
    const auto d1 = isoDate(argv[1]);
    if (d0 && d1)
        inconsistent();
    if (d0 || d1) {
        // The operand that is not the date counts days, so 0.5 moves the date by twelve hours.
        const double n = *numberOf(ctx, d0 ? argv[1] : argv[0]);
        return resultDate(ctx, dateFromDays(daysOf(d0 ? *d0 : *d1) + n));
    }
    resultNumber(ctx, addDecimal(*numberOf(ctx, argv[0]), *numberOf(ctx, argv[1])));
}

void oraSub(sqlite3_context* ctx, int, sqlite3_value** argv) {
    if (isNull(argv[0]) || isNull(argv[1]))
        return sqlite3_result_null(ctx);
    const auto d0 = isoDate(argv[0]);
    const auto d1 = isoDate(argv[1]);
    // The difference is rounded to whole seconds before it becomes days again, which removes the
    // noise of fractional days in a double: 06:00 minus 00:00 of one day is 21600 seconds, hence
    // 0.25.
    if (d0 && d1)
        return resultNumber(
            ctx, divideDecimal(std::round((daysOf(*d0) - daysOf(*d1)) * 86400.0), 86400.0));
    // Two dates have returned above, so this is a number minus a date, which has no meaning.
    if (d1)
        inconsistent();
    if (d0)
        return resultDate(ctx, dateFromDays(daysOf(*d0) - *numberOf(ctx, argv[1])));
    resultNumber(ctx, subtractDecimal(*numberOf(ctx, argv[0]), *numberOf(ctx, argv[1])));
}

void oraMul(sqlite3_context* ctx, int, sqlite3_value** argv) {
    if (isNull(argv[0]) || isNull(argv[1]))
        return sqlite3_result_null(ctx);
    resultNumber(ctx, multiplyDecimal(*numberOf(ctx, argv[0]), *numberOf(ctx, argv[1])));
}

void oraDiv(sqlite3_context* ctx, int, sqlite3_value** argv) {
    if (isNull(argv[0]) || isNull(argv[1]))
        return sqlite3_result_null(ctx);
    const double divisor = *numberOf(ctx, argv[1]);
    // Reached only when both operands are non-NULL, so NULL divided by zero gives NULL, not this
    // error.
    if (divisor == 0)
        throw DatabaseError(QStringLiteral("ORA-01476: divisor is equal to zero"));
    resultNumber(ctx, divideDecimal(*numberOf(ctx, argv[0]), divisor));
}

int placesOf(sqlite3_context* ctx, int argc, sqlite3_value** argv) {
    if (argc < 2)
        return 0;
    const double places = *numberOf(ctx, argv[1]);
    // Clamped before the cast, because converting a double outside the range of int is undefined:
    // 2.7 gives 2, 1000 gives 400.
    return static_cast<int>(std::clamp(std::trunc(places), -400.0, 400.0));
}

// TRUNC/ROUND of a date to a format element: DD (default), MM, YYYY.
DateParts dateTo(const DateParts& d, const QString& format, bool round) {
    const QString f = format.trimmed().toUpper();
    DateParts out = d;
    // The time is cleared in the copy only; the rounding tests below still need the original
    // fields of d.
    out.hour = out.minute = out.second = 0;
    if (f.isEmpty() || f == u"DD" || f == u"DDD" || f == u"J") {
        // Noon and later round up. Going through a day count carries over month and year ends: 31
        // December 12:00 becomes 1 January.
        if (round && d.hour >= 12)
            return dateFromDays(daysOf(out) + 1);
        return out;
    }
    if (f == u"MM" || f == u"MON" || f == u"MONTH" || f == u"RM") {
        out.day = 1;
        // The 16th rounds up in every month, whatever its length: 16 February gives 1 March, and
        // 16 December gives 1 January of the next year.
        if (round && d.day >= 16)
            out = out.month == 12 ? DateParts{out.year + 1, 1, 1}
                                  : DateParts{out.year, out.month + 1, 1};
        return out;
    }
    if (f == u"YYYY" || f == u"YEAR" || f == u"YY" || f == u"Y" || f == u"SYYYY" || f == u"RRRR") {
        out.month = out.day = 1;
        // July is the first month that rounds up to the next 1 January.
        if (round && d.month >= 7)
            out.year += 1;
        return out;
    }
    throw DatabaseError(QStringLiteral("ORA-01898: too many precision specifiers"));
}

// Shared body of TRUNC and ROUND. The type of the first argument decides how the second is read: a
// format element for a date, a count of decimal places for a number.
void truncOrRound(sqlite3_context* ctx, int argc, sqlite3_value** argv, bool round) {
    if (isNull(argv[0]) || (argc > 1 && isNull(argv[1])))
        return sqlite3_result_null(ctx);
    if (const auto date = isoDate(argv[0]))
        return resultDate(ctx, dateTo(*date, argc > 1 ? textOf(argv[1]) : QString(), round));
    const auto value = numberOf(ctx, argv[0]);
    if (!value)
        return sqlite3_result_null(ctx);
    const int places = placesOf(ctx, argc, argv);
    resultNumber(ctx, round ? roundDecimal(*value, places) : truncDecimal(*value, places));
}

void oraTrunc(sqlite3_context* ctx, int argc, sqlite3_value** argv) {
    truncOrRound(ctx, argc, argv, false);
}

void oraRound(sqlite3_context* ctx, int argc, sqlite3_value** argv) {
    truncOrRound(ctx, argc, argv, true);
}

void oraToNumber(sqlite3_context* ctx, int, sqlite3_value** argv) {
    // Tested before the conversion, so a date raises ORA-00932 and is never read as a number.
    if (isoDate(argv[0]))
        inconsistent();
    const auto value = numberOf(ctx, argv[0]);
    if (!value)
        return sqlite3_result_null(ctx);
    resultNumber(ctx, *value);
}

// Applies f to the argument as a double; an argument without a number gives NULL.
void unary(sqlite3_context* ctx, sqlite3_value* v, double (*f)(double)) {
    const auto value = numberOf(ctx, v);
    if (!value)
        return sqlite3_result_null(ctx);
    resultNumber(ctx, f(*value));
}

void oraAbs(sqlite3_context* ctx, int, sqlite3_value** argv) {
    unary(ctx, argv[0], [](double x) { return std::fabs(x); });
}
void oraFloor(sqlite3_context* ctx, int, sqlite3_value** argv) {
    unary(ctx, argv[0], [](double x) { return std::floor(x); });
}
void oraCeil(sqlite3_context* ctx, int, sqlite3_value** argv) {
    unary(ctx, argv[0], [](double x) { return std::ceil(x); });
}
void oraSign(sqlite3_context* ctx, int, sqlite3_value** argv) {
    unary(ctx, argv[0], [](double x) { return x > 0 ? 1.0 : x < 0 ? -1.0 : 0.0; });
}

// Computes a - b * trunc(a / b), so the result takes the sign of the dividend: for -11 and 4 the
// quotient -2.75 becomes -2, and -11 + 8 is -3. A zero divisor returns the dividend, not an error.
void oraMod(sqlite3_context* ctx, int, sqlite3_value** argv) {
    const auto a = numberOf(ctx, argv[0]);
    const auto b = numberOf(ctx, argv[1]);
    if (!a || !b)
        return sqlite3_result_null(ctx);
    if (*b == 0)
        return resultNumber(ctx, *a);
    resultNumber(ctx, subtractDecimal(*a, multiplyDecimal(*b, std::trunc(divideDecimal(*a, *b)))));
}

void oraPower(sqlite3_context* ctx, int, sqlite3_value** argv) {
    const auto a = numberOf(ctx, argv[0]);
    const auto b = numberOf(ctx, argv[1]);
    if (!a || !b)
        return sqlite3_result_null(ctx);
    // The division by 1 serves to pass the binary result of std::pow through the decimal routine.
    resultNumber(ctx, divideDecimal(std::pow(*a, *b), 1.0));
}

// SUM and AVG add as NUMBER does; NULLs are skipped, no row gives NULL.
struct Accumulator {
    double sum = 0;
    // Counts the non-NULL values only. Zero marks the first value in sumStep and a NULL result in
    // the final functions.
    qint64 count = 0;
    bool failed = false;
};

void sumStep(sqlite3_context* ctx, int, sqlite3_value** argv) {
    // SQLite hands out this memory zeroed on the first step of a group and frees it itself; no
    // constructor or destructor of Accumulator runs. Its fields must therefore stay plain values
    // whose initial state is all zero bytes.
    auto* acc = static_cast<Accumulator*>(sqlite3_aggregate_context(ctx, sizeof(Accumulator)));
    // The pointer is null when memory runs out. After a failure the remaining rows of the group
    // are ignored.
    if (!acc || acc->failed)
        return;
    // This step is registered directly with SQLite, whose C code an exception must not cross, so
    // the error is turned into a SQLite result here.
    try {
        if (const auto value = numberOf(ctx, argv[0])) {
            acc->sum = acc->count == 0 ? *value : addDecimal(acc->sum, *value);
            ++acc->count;
        }
    } catch (const std::exception& e) {
        acc->failed = true;
        sqlite3_result_error(ctx, e.what(), -1);
    }
}

void sumFinal(sqlite3_context* ctx) {
    // Size 0 asks for the existing state without allocating, so a group with no step yields null
    // here.
    auto* acc = static_cast<Accumulator*>(sqlite3_aggregate_context(ctx, 0));
    // Returns without setting a result, which leaves the error from sumStep in place.
    if (acc && acc->failed)
        return;
    if (!acc || acc->count == 0)
        return sqlite3_result_null(ctx);
    resultNumber(ctx, acc->sum);
}

void avgFinal(sqlite3_context* ctx) {
    auto* acc = static_cast<Accumulator*>(sqlite3_aggregate_context(ctx, 0));
    if (acc && acc->failed)
        return;
    if (!acc || acc->count == 0)
        return sqlite3_result_null(ctx);
    // Divides by the count of non-NULL values: 10, NULL and 20 average to 15.
    resultNumber(ctx, divideDecimal(acc->sum, static_cast<double>(acc->count)));
}

} // namespace

void registerNumberFunctions(sqlite3* db, Context* context) {
    addFunction<oraAdd>(db, context, "ORA_ADD", 2);
    addFunction<oraSub>(db, context, "ORA_SUB", 2);
    addFunction<oraMul>(db, context, "ORA_MUL", 2);
    addFunction<oraDiv>(db, context, "ORA_DIV", 2);
    addFunction<oraTrunc>(db, context, "ORA_TRUNC", 1);
    addFunction<oraTrunc>(db, context, "ORA_TRUNC", 2);
    addFunction<oraRound>(db, context, "ORA_ROUND", 1);
    addFunction<oraRound>(db, context, "ORA_ROUND", 2);
    addFunction<oraToNumber>(db, context, "ORA_TO_NUMBER", 1);
    addFunction<oraAbs>(db, context, "ORA_ABS", 1);
    addFunction<oraFloor>(db, context, "ORA_FLOOR", 1);
    addFunction<oraCeil>(db, context, "ORA_CEIL", 1);
    addFunction<oraSign>(db, context, "ORA_SIGN", 1);
    addFunction<oraMod>(db, context, "ORA_MOD", 2);
    addFunction<oraPower>(db, context, "ORA_POWER", 2);
    // ORA_SUM and ORA_AVG share the step function and differ only in how the final one uses sum
    // and count.
    sqlite3_create_function_v2(db, "ORA_SUM", 1, SQLITE_UTF8, context, nullptr, sumStep, sumFinal,
                               nullptr);
    sqlite3_create_function_v2(db, "ORA_AVG", 1, SQLITE_UTF8, context, nullptr, sumStep, avgFinal,
                               nullptr);
}

} // namespace db::detail
