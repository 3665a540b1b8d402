// ORA_* functions on text: || and the string functions with Oracle's rules (NULL is empty
// text, numbers written as Oracle writes them, empty results are NULL), TO_CHAR, CAST AS CHAR.

#include "oracle_date.h"
#include "oracle_number.h"

#include <cmath>
#include <memory>

namespace db::detail {

namespace {

// A text argument; nullopt for NULL (Oracle's '' included).
std::optional<QString> textArg(sqlite3_context* ctx, sqlite3_value* v) {
    if (isNull(v))
        return std::nullopt;
    QString t = oracleTextOf(ctx, v);
    // A value that is not NULL can still have empty text, and it counts as NULL too.
    if (t.isEmpty())
        return std::nullopt;
    return t;
}

// Drops the fraction, so 2.9 gives 2, and clamps to a billion either way, which keeps the cast
// defined and leaves callers room to add a text size without overflow.
int intArg(sqlite3_context* ctx, sqlite3_value* v) {
    const double d = std::trunc(*numberOf(ctx, v));
    return static_cast<int>(std::clamp(d, -1e9, 1e9));
}

bool anyNull(int argc, sqlite3_value** argv) {
    for (int i = 0; i < argc; ++i)
        if (isNull(argv[i]))
            return true;
    return false;
}

void oraConcat(sqlite3_context* ctx, int argc, sqlite3_value** argv) {
    QString out;
    for (int i = 0; i < argc; ++i)
        out += oracleTextOf(ctx, argv[i]);
    resultText(ctx, out);
}

// A TO_CHAR format as read once per statement: SQLite keeps it while the argument stays the
// same (a literal or a bound value), so the rows of a report do not parse it again.
struct ToCharFormat {
    QString text;
    // Selects the branch in oraToChar; number is filled only when this is false.
    bool date = false;
    // Stays empty when the text is no valid number format. That outcome is kept like a good one,
    // and the error is raised where the format is used.
    std::optional<NumberFormat> number;
};

// With one argument this is the plain text of the value. With two, the format alone decides
// between date and number output, whatever the type of the value.
void oraToChar(sqlite3_context* ctx, int argc, sqlite3_value** argv) {
    if (isNull(argv[0]))
        return sqlite3_result_null(ctx);
    if (argc == 1)
        return resultText(ctx, oracleTextOf(ctx, argv[0]));
    if (isNull(argv[1]))
        return sqlite3_result_null(ctx);
    // Null on the first row and whenever SQLite has dropped the entry, so the format must always
    // be readable again from argv[1].
    auto* format = static_cast<ToCharFormat*>(sqlite3_get_auxdata(ctx, 1));
    // Owns a newly read format until the end of the call, so an exception while formatting still
    // frees it. format itself never owns anything.
    std::unique_ptr<ToCharFormat> read;
    if (!format) {
        read = std::make_unique<ToCharFormat>();
        read->text = textOf(argv[1]);
        read->date = isDateFormat(read->text);
        if (!read->date)
            read->number = parseNumberFormat(read->text);
        format = read.get();
    }
    if (format->date) {
        // A value that is not a date is first parsed with the session's date format and then
        // written in the requested one.
        const auto date = isoDate(argv[0]);
        if (date)
            resultText(ctx, formatDate(*date, format->text));
        else
            resultText(ctx, formatDate(parseDate(oracleTextOf(ctx, argv[0]),
                                                 contextOf(ctx).state.nlsDateFormat),
                                       format->text));
    } else {
        if (!format->number)
            throw DatabaseError(QStringLiteral("ORA-01481: invalid number format model"));
        const SessionState& state = contextOf(ctx).state;
        // The second character of the NLS setting separates groups; a shorter setting falls back
        // to a full stop.
        const QChar group =
            state.nlsNumericCharacters.size() > 1 ? state.nlsNumericCharacters.at(1) : QChar(u'.');
        resultText(ctx, formatNumber(*numberOf(ctx, argv[0]), *format->number,
                                     state.decimalCharacter(), group));
    }
    // Must come last: SQLite may run the deleter inside sqlite3_set_auxdata itself, after which
    // format would dangle. release() hands ownership to SQLite.
    if (read)
        sqlite3_set_auxdata(ctx, 1, read.release(),
                            [](void* kept) { delete static_cast<ToCharFormat*>(kept); });
}

// Positions count from 1, and a negative start counts from the end: for ABCDE and -2 the start
// becomes 5 - 2 + 1 = 4, giving DE.
void oraSubstr(sqlite3_context* ctx, int argc, sqlite3_value** argv) {
    const auto text = textArg(ctx, argv[0]);
    if (!text || anyNull(argc, argv))
        return sqlite3_result_null(ctx);
    const int size = static_cast<int>(text->size());
    int start = intArg(ctx, argv[1]);
    if (start == 0)
        start = 1;
    if (start < 0)
        start = size + start + 1;
    // A start beyond either end gives NULL: -6 on five characters becomes 0 and is rejected here.
    if (start < 1 || start > size)
        return sqlite3_result_null(ctx);
    // Without a length the full size is enough, since mid() stops at the end of the text.
    int length = argc > 2 ? intArg(ctx, argv[2]) : size;
    if (length < 1)
        return sqlite3_result_null(ctx);
    resultText(ctx, text->mid(start - 1, length));
}

// Finds the position, counted from 1, of an occurrence of the needle; a negative start searches
// backwards from that distance to the end.
void oraInstr(sqlite3_context* ctx, int argc, sqlite3_value** argv) {
    const auto text = textArg(ctx, argv[0]);
    const auto needle = textArg(ctx, argv[1]);
    if (!text || !needle || anyNull(argc, argv))
        return sqlite3_result_null(ctx);
    int start = argc > 2 ? intArg(ctx, argv[2]) : 1;
    const int occurrence = argc > 3 ? intArg(ctx, argv[3]) : 1;
    if (start == 0 || occurrence < 1)
        return resultNumber(ctx, 0);
    qsizetype found = -1;
    if (start > 0) {
        qsizetype from = start - 1;
        for (int i = 0; i < occurrence; ++i) {
            found = text->indexOf(*needle, from);
            if (found < 0)
                break;
            // Moves on by one character, not by the needle's length, so overlapping matches count:
            // the second AA in AAA is at position 2.
            from = found + 1;
        }
    } else {
        // A start of -1 stands for the last character: in ABCABC the index is 6 - 1 = 5, and the
        // first B found going back is at index 4, reported as 5.
        qsizetype from = text->size() + start;
        for (int i = 0; i < occurrence && from >= 0; ++i) {
            found = text->lastIndexOf(*needle, from);
            if (found < 0)
                break;
            from = found - 1;
        }
    }
    // The shift to positions from 1 also turns the -1 of a failed search into 0.
    resultNumber(ctx, static_cast<double>(found + 1));
}

void oraLength(sqlite3_context* ctx, int, sqlite3_value** argv) {
    const auto text = textArg(ctx, argv[0]);
    if (!text)
        return sqlite3_result_null(ctx);
    // Counts QString's UTF-16 units, the same units that SUBSTR and INSTR positions use.
    resultNumber(ctx, static_cast<double>(text->size()));
}

// The set is a list of single characters, not a word: trimming xyxab on the left with xy leaves
// ab. The test of begin against end stops both loops when every character is in the set.
QString trimmed(const QString& text, const QString& set, bool left, bool right) {
    qsizetype begin = 0, end = text.size();
    while (left && begin < end && set.contains(text[begin]))
        ++begin;
    while (right && end > begin && set.contains(text[end - 1]))
        --end;
    return text.mid(begin, end - begin);
}

void trimWith(sqlite3_context* ctx, int argc, sqlite3_value** argv, bool left, bool right) {
    const auto text = textArg(ctx, argv[0]);
    if (!text || anyNull(argc, argv))
        return sqlite3_result_null(ctx);
    const QString set = argc > 1 ? *textArg(ctx, argv[1]) : QStringLiteral(" ");
    resultText(ctx, trimmed(*text, set, left, right));
}

void oraTrim(sqlite3_context* ctx, int argc, sqlite3_value** argv) {
    trimWith(ctx, argc, argv, true, true);
}
void oraLtrim(sqlite3_context* ctx, int argc, sqlite3_value** argv) {
    trimWith(ctx, argc, argv, true, false);
}
void oraRtrim(sqlite3_context* ctx, int argc, sqlite3_value** argv) {
    trimWith(ctx, argc, argv, false, true);
}

void oraUpper(sqlite3_context* ctx, int, sqlite3_value** argv) {
    const auto text = textArg(ctx, argv[0]);
    return text ? resultText(ctx, text->toUpper()) : sqlite3_result_null(ctx);
}

void oraLower(sqlite3_context* ctx, int, sqlite3_value** argv) {
    const auto text = textArg(ctx, argv[0]);
    return text ? resultText(ctx, text->toLower()) : sqlite3_result_null(ctx);
}

void oraInitcap(sqlite3_context* ctx, int, sqlite3_value** argv) {
    const auto text = textArg(ctx, argv[0]);
    if (!text)
        return sqlite3_result_null(ctx);
    QString out = text->toLower();
    // A word starts at a letter or digit that follows neither, so o'neil 2nd becomes O'Neil 2nd:
    // the n after the digit stays lower case.
    for (int i = 0; i < out.size(); ++i)
        if (out[i].isLetterOrNumber() && (i == 0 || !out[i - 1].isLetterOrNumber()))
            out[i] = out[i].toUpper();
    resultText(ctx, out);
}

void oraReplace(sqlite3_context* ctx, int argc, sqlite3_value** argv) {
    const auto text = textArg(ctx, argv[0]);
    if (!text)
        return sqlite3_result_null(ctx);
    const auto search = textArg(ctx, argv[1]);
    // Nothing to search for leaves the text unchanged; QString::replace would otherwise match an
    // empty string between all characters.
    if (!search)
        return resultText(ctx, *text);
    // A missing or NULL replacement deletes the matches instead of making the result NULL: banana
    // without an is ba.
    const QString with = argc > 2 ? textArg(ctx, argv[2]).value_or(QString()) : QString();
    QString out = *text;
    resultText(ctx, out.replace(*search, with));
}

// Fills the text up to width on the chosen side: 7 padded left to 3 with 0 gives 007.
void pad(sqlite3_context* ctx, int argc, sqlite3_value** argv, bool left) {
    const auto text = textArg(ctx, argv[0]);
    if (!text || anyNull(argc, argv))
        return sqlite3_result_null(ctx);
    const int width = intArg(ctx, argv[1]);
    if (width < 1)
        return sqlite3_result_null(ctx);
    // Checked before any padding is built, which bounds the size of the result.
    if (width > 32767)
        throw DatabaseError(
            QStringLiteral("ORA-01489: result of string concatenation is too long"));
    const QString fill = argc > 2 ? *textArg(ctx, argv[2]) : QStringLiteral(" ");
    // Text that is too long loses its right end for both LPAD and RPAD: ABCDE at width 3 gives
    // ABC.
    if (text->size() >= width)
        return resultText(ctx, text->left(width));
    QString padding;
    while (padding.size() < width - text->size())
        padding += fill;
    // The fill is appended whole, so the last copy may overshoot: five places filled with ab grow
    // to ababab and are cut to ababa.
    padding.truncate(width - text->size());
    resultText(ctx, left ? padding + *text : *text + padding);
}

void oraLpad(sqlite3_context* ctx, int argc, sqlite3_value** argv) {
    pad(ctx, argc, argv, true);
}
void oraRpad(sqlite3_context* ctx, int argc, sqlite3_value** argv) {
    pad(ctx, argc, argv, false);
}

// CAST(x AS CHAR(n)): blank-padded to n, cut to n.
void oraCastChar(sqlite3_context* ctx, int, sqlite3_value** argv) {
    const auto text = textArg(ctx, argv[0]);
    if (!text)
        return sqlite3_result_null(ctx);
    // A width below 1 counts as 1 and one above 2000 as 2000, so no width raises an error here.
    const int width = std::clamp(intArg(ctx, argv[1]), 1, 2000);
    resultText(ctx, text->left(width).leftJustified(width, u' '));
}

} // namespace

void registerTextFunctions(sqlite3* db, Context* context) {
    addFunction<oraConcat>(db, context, "ORA_CONCAT", -1);
    addFunction<oraToChar>(db, context, "ORA_TO_CHAR", 1);
    addFunction<oraToChar>(db, context, "ORA_TO_CHAR", 2);
    addFunction<oraSubstr>(db, context, "ORA_SUBSTR", 2);
    addFunction<oraSubstr>(db, context, "ORA_SUBSTR", 3);
    // With -1 SQLite accepts any number of arguments, and the function looks at argc for the
    // optional ones.
    addFunction<oraInstr>(db, context, "ORA_INSTR", -1);
    addFunction<oraLength>(db, context, "ORA_LENGTH", 1);
    addFunction<oraTrim>(db, context, "ORA_TRIM", 1);
    addFunction<oraLtrim>(db, context, "ORA_LTRIM", -1);
    addFunction<oraRtrim>(db, context, "ORA_RTRIM", -1);
    addFunction<oraUpper>(db, context, "ORA_UPPER", 1);
    addFunction<oraLower>(db, context, "ORA_LOWER", 1);
    addFunction<oraInitcap>(db, context, "ORA_INITCAP", 1);
    addFunction<oraReplace>(db, context, "ORA_REPLACE", -1);
    addFunction<oraLpad>(db, context, "ORA_LPAD", -1);
    addFunction<oraRpad>(db, context, "ORA_RPAD", -1);
    addFunction<oraCastChar>(db, context, "ORA_CAST_CHAR", 2);
}

} // namespace db::detail
