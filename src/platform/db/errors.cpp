/*
 * Turns SQLite failures into DatabaseError messages led by an Oracle code, and reads that code
 * back as a number. throwSqliteError() takes the connection's latest message and code, deletes()
 * looks at the failed statement, and mapped() picks the Oracle text from both. It has to run
 * before another call on the connection replaces the error.
 */
#include "errors.h"

#include "sqlite_error.h"

#include <QRegularExpression>
#include <sqlite3.h>

namespace db {

int DatabaseError::oracleCode() const {
    static const QRegularExpression code(QStringLiteral("^ORA-(\\d{5})"));
    // "ORA-00942: ..." captures "00942", which reads as decimal 942; a code further inside the
    // message does not count.
    const auto match = code.match(message());
    return match.hasMatch() ? match.captured(1).toInt() : 0;
}

} // namespace db

namespace db::detail {

namespace {

// Whether the statement deletes rows: a foreign key it breaks is a parent's, whose children
// remain.
bool deletes(sqlite3_stmt* statement) {
    const char* sql = statement ? sqlite3_sql(statement) : nullptr;
    if (!sql)
        return false;
    // Only blanks are skipped, so a DELETE behind a leading comment or a WITH clause is not
    // recognized.
    while (*sql == ' ' || *sql == '\n' || *sql == '\t' || *sql == '\r')
        ++sql;
    return sqlite3_strnicmp(sql, "DELETE", 6) == 0;
}

QString mapped(const QString& message, int code, bool deleting) {
    if (message.startsWith(QLatin1String("ORA-")))
        return message;
    // Must come before the table, whose entry for the same prefix reports a missing parent
    // instead.
    if (deleting && message.startsWith(QLatin1String("FOREIGN KEY constraint failed")))
        return QStringLiteral("ORA-02292: integrity constraint violated - child record found");
    struct Rule {
        const char* prefix;
        const char* oracle;
    };
    static const Rule rules[] = {
        {"no such table", "ORA-00942: table or view does not exist"},
        {"ambiguous column name", "ORA-00918: column ambiguously defined"},
        {"UNIQUE constraint failed: ", "ORA-00001: unique constraint (%1) violated"},
        {"PRIMARY KEY constraint failed", "ORA-00001: unique constraint (%1) violated"},
        {"NOT NULL constraint failed: ", "ORA-01400: cannot insert NULL into (%1)"},
        {"FOREIGN KEY constraint failed",
         "ORA-02291: integrity constraint violated - parent key not found"},
        {"CHECK constraint failed", "ORA-02290: check constraint (%1) violated"},
        {"no such column: ", "ORA-00904: \"%1\": invalid identifier"},
        {"no such function: ", "ORA-00904: \"%1\": invalid identifier"},
        {"wrong number of arguments to function ", "ORA-00909: invalid number of arguments"},
        {"misuse of aggregate", "ORA-00934: group function is not allowed here"},
        {"database is locked", "ORA-00054: resource busy and acquire with NOWAIT specified"},
        {"interrupted", "ORA-01013: user requested cancel of current operation"},
        // A statement the session's authorizer refused (a schema change, say).
        {"not authorized", "ORA-01031: insufficient privileges"},
    };
    // The first matching prefix wins: "UNIQUE constraint failed: t.a" leaves "t.a" and gives
    // "ORA-00001: unique constraint (T.A) violated".
    for (const Rule& rule : rules) {
        const QLatin1String prefix(rule.prefix);
        if (message.startsWith(prefix)) {
            QString out = QString::fromLatin1(rule.oracle);
            if (out.contains(QLatin1String("%1"))) {
                QString detail = message.mid(prefix.size()).trimmed();
                // With nothing after the prefix there is no name to show, so the whole message
                // fills the placeholder.
                if (detail.isEmpty() || detail == message.trimmed())
                    detail = message;
                out = out.arg(detail.toUpper());
            }
            return out;
        }
    }
    // Extended result codes keep the primary code in their low byte: 1032 & 0xff is 8,
    // SQLITE_READONLY.
    if ((code & 0xff) == SQLITE_READONLY)
        return QStringLiteral("ORA-16000: database open for read-only access");
    if (code == SQLITE_CONSTRAINT)
        return QStringLiteral("ORA-02290: check constraint violated (%1)").arg(message);
    return QStringLiteral("ORA-00900: %1").arg(message);
}

} // namespace

// Call it before finalizing the failed statement, whose text deletes() reads; a null statement
// counts as no DELETE.
void throwSqliteError(sqlite3* db, sqlite3_stmt* failed) {
    const QString message = QString::fromUtf8(sqlite3_errmsg(db));
    throw DatabaseError(mapped(message, sqlite3_errcode(db), deletes(failed)));
}

} // namespace db::detail
