/*
 * Builds an Oracle-style message for a failed PostgreSQL statement. The overload taking a result
 * reads the SQLSTATE and primary text and hands them to the overload taking strings, which tries
 * its rules in a fixed order: text already in Oracle's form, a parent row still referenced, the
 * table of known states, then the fallbacks. Each path gives text starting with "ORA-", so a null
 * result still yields a message. The only state kept is a constant table.
 */
#include "pg_error.h"

#include "libpq.h"

#include <QHash>

namespace db::detail {

// The whole server message fills %1, not just a constraint or column name: 42703 with "column x
// does not exist" gives "ORA-00904: column x does not exist: invalid identifier".
QString oracleMessage(const QString& sqlState, const QString& message) {
    // Must come first: RAISE EXCEPTION without an explicit code reports P0001, which the table
    // lacks, so the last fallback would otherwise produce "ORA-00900: ORA-01722: invalid number".
    if (message.startsWith(QLatin1String("ORA-")))
        return message;
    // Built once, on the first call that gets this far, and only read afterwards. Texts without %1
    // drop the server's message.
    static const QHash<QString, QString> codes = {
        {QStringLiteral("23505"), QStringLiteral("ORA-00001: unique constraint (%1) violated")},
        {QStringLiteral("23502"), QStringLiteral("ORA-01400: cannot insert NULL into (%1)")},
        {QStringLiteral("23503"),
         QStringLiteral("ORA-02291: integrity constraint (%1) violated - parent key not found")},
        {QStringLiteral("23514"), QStringLiteral("ORA-02290: check constraint (%1) violated")},
        {QStringLiteral("42P01"), QStringLiteral("ORA-00942: table or view does not exist")},
        {QStringLiteral("42703"), QStringLiteral("ORA-00904: %1: invalid identifier")},
        {QStringLiteral("42883"), QStringLiteral("ORA-00904: %1: invalid identifier")},
        {QStringLiteral("42501"), QStringLiteral("ORA-01031: insufficient privileges")},
        {QStringLiteral("22012"), QStringLiteral("ORA-01476: divisor is equal to zero")},
        {QStringLiteral("22P02"), QStringLiteral("ORA-01722: invalid number")},
        {QStringLiteral("22003"),
         QStringLiteral(
             "ORA-01438: value larger than specified precision allowed for this column")},
        {QStringLiteral("22001"), QStringLiteral("ORA-12899: value too large for column (%1)")},
        {QStringLiteral("21000"),
         QStringLiteral("ORA-01427: single-row subquery returns more than one row")},
        {QStringLiteral("42803"), QStringLiteral("ORA-00979: not a GROUP BY expression")},
        {QStringLiteral("40P01"),
         QStringLiteral("ORA-00060: deadlock detected while waiting for resource")},
        {QStringLiteral("55P03"),
         QStringLiteral("ORA-00054: resource busy and acquire with NOWAIT specified")},
        {QStringLiteral("57014"),
         QStringLiteral("ORA-01013: user requested cancel of current operation")},
        {QStringLiteral("28P01"),
         QStringLiteral("ORA-01017: invalid username/password; logon denied")},
        {QStringLiteral("25006"),
         QStringLiteral("ORA-01456: may not perform insert/delete/update operation inside a "
                        "READ ONLY transaction")},
        {QStringLiteral("57P01"),
         QStringLiteral("ORA-03113: end-of-file on communication channel")},
        {QStringLiteral("08006"),
         QStringLiteral("ORA-03113: end-of-file on communication channel")},
        {QStringLiteral("08003"), QStringLiteral("ORA-03114: not connected to ORACLE")},
    };
    // The server names both sides of a foreign key under one state; Oracle tells a parent
    // deleted under its children apart.
    if (sqlState == QLatin1String("23503") &&
        message.startsWith(QLatin1String("update or delete on table")))
        return QStringLiteral("ORA-02292: integrity constraint (%1) violated - child record found")
            .arg(message);
    // A 23503 for a parent row still in use has already returned above, so here that state means
    // the parent is missing.
    const auto it = codes.constFind(sqlState);
    if (it == codes.constEnd()) {
        // Covers the class 08 connection states without an entry of their own, such as 08001, and
        // failures carrying no SQLSTATE. The server's message is dropped here.
        if (sqlState.startsWith(QLatin1String("08")) || sqlState.isEmpty())
            return QStringLiteral("ORA-03113: end-of-file on communication channel");
        // An unmapped state keeps the server's own text, so the cause stays readable.
        return QStringLiteral("ORA-00900: %1").arg(message);
    }
    // arg() on a text without a placeholder logs a runtime warning, hence the test.
    return it->contains(QLatin1String("%1")) ? it->arg(message) : *it;
}

// Meant for failures only: a successful result has no error fields and would read as ORA-03113,
// just as a null one does. The result is only read, and the caller still has to clear it.
QString oracleMessage(const pg_result* result) {
    auto* r = const_cast<PGresult*>(result);
    // Null when libpq made the error itself and there is no SQLSTATE. The returned text belongs to
    // the result and is copied into a QString below.
    const char* state = r ? libpq().PQresultErrorField(r, PG_DIAG_SQLSTATE) : nullptr;
    // The primary field comes without the "ERROR:" severity prefix, which is what lets the "ORA-"
    // test in the other overload match messages raised by server functions.
    const char* primary = r ? libpq().PQresultErrorField(r, PG_DIAG_MESSAGE_PRIMARY) : nullptr;
    // A SQLSTATE is five ASCII characters, so Latin-1 is enough for it, while the message may hold
    // any text. A missing state becomes an empty string, which selects the lost-connection
    // message.
    return oracleMessage(state ? QString::fromLatin1(state) : QString(),
                         primary ? QString::fromUtf8(primary).trimmed() : QString());
}

} // namespace db::detail
