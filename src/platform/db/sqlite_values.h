#pragma once
// Helpers for the ORA_* SQL functions: reading arguments the way Oracle converts them and
// returning results, with errors raised as Oracle messages.

#include "context.h"
#include "errors.h"

#include <QString>
#include <exception>
#include <optional>
#include <sqlite3.h>
#include <string_view>

namespace db::detail {

struct DateParts {
    int year = 1, month = 1, day = 1, hour = 0, minute = 0, second = 0;
};

inline Context& contextOf(sqlite3_context* ctx) {
    return *static_cast<Context*>(sqlite3_user_data(ctx));
}

inline bool isNull(sqlite3_value* v) {
    return sqlite3_value_type(v) == SQLITE_NULL;
}

QString textOf(sqlite3_value* v);
/// The UTF-8 bytes of a value as text, valid until the value changes.
std::string_view bytesOf(sqlite3_value* v);
/// A number argument; text converts with the session's decimal character (ORA-01722 when it is
/// not a number). nullopt for NULL.
std::optional<double> numberOf(sqlite3_context* ctx, sqlite3_value* v);
/// The text Oracle reads from a value: numbers written as Oracle writes them. Null for NULL.
QString oracleTextOf(sqlite3_context* ctx, sqlite3_value* v);
/// A date stored as ISO text; nullopt for anything else.
std::optional<DateParts> isoDate(sqlite3_value* v);
std::optional<DateParts> parseIso(const QString& text);
QString isoText(const DateParts& date);

void resultNumber(sqlite3_context* ctx, double value);
/// Empty text is NULL, as in Oracle.
void resultText(sqlite3_context* ctx, const QString& text);

/// Runs a function body, turning a thrown error into the SQL function's error.
template <void (*F)(sqlite3_context*, int, sqlite3_value**)>
void guarded(sqlite3_context* ctx, int argc, sqlite3_value** argv) {
    try {
        F(ctx, argc, argv);
    } catch (const std::exception& e) {
        sqlite3_result_error(ctx, e.what(), -1);
    }
}

template <void (*F)(sqlite3_context*, int, sqlite3_value**)>
void addFunction(sqlite3* db, Context* context, const char* name, int argc) {
    sqlite3_create_function_v2(db, name, argc, SQLITE_UTF8 | SQLITE_DETERMINISTIC, context,
                               guarded<F>, nullptr, nullptr, nullptr);
}

} // namespace db::detail

namespace db::detail {

/// Days (with the time as fraction) since a fixed origin, for date arithmetic.
double daysOf(const DateParts& date);
DateParts dateFromDays(double days);
void resultDate(sqlite3_context* ctx, const DateParts& date);

} // namespace db::detail
