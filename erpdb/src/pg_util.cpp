/*
 * Runs SQL on a PostgreSQL connection and quotes names for it. Parameterised statements go to
 * libpq, and their result is copied into Qt strings before it is freed; scripts go through the
 * connection's driver.
 */
#include "pg_util.h"

#include "platform/db/connection.h"
#include "platform/db/errors.h"
#include "platform/db/libpq.h"
#include "platform/db/pg_driver.h"
#include "platform/db/pg_error.h"
#include "platform/db/pg_wait.h"

namespace erpdb::pg {

std::vector<QStringList> query(db::Connection& connection, const QString& sql,
                               const QStringList& params) {
    // Owns the UTF-8 bytes that the pointers in values refer to, so it must outlive the execParams
    // call.
    std::vector<QByteArray> texts;
    std::vector<const char*> values;
    texts.reserve(params.size());
    for (const QString& p : params) {
        texts.push_back(p.toUtf8());
        values.push_back(p.isNull() ? nullptr : texts.back().constData());
    }
    const db::Libpq& pq = db::libpq();
    PGconn* conn = connection.postgres();
    PGresult* r = db::detail::execParams(conn, sql.toUtf8().constData(),
                                         static_cast<int>(values.size()), nullptr, values.data());
    const ExecStatusType status = r ? pq.PQresultStatus(r) : PGRES_FATAL_ERROR;
    if (status != PGRES_COMMAND_OK && status != PGRES_TUPLES_OK) {
        const QString message =
            r ? db::detail::oracleMessage(r)
              : db::detail::oracleMessage(QString(), QString::fromUtf8(pq.PQerrorMessage(conn)));
        // Freed only after the message has been read from it; PQclear accepts a null result.
        pq.PQclear(r);
        throw db::DatabaseError(message);
    }
    // Stays empty for a command that returns no rows; an SQL NULL becomes a null QString.
    std::vector<QStringList> rows;
    for (int i = 0; i < pq.PQntuples(r); ++i) {
        QStringList row;
        for (int j = 0; j < pq.PQnfields(r); ++j)
            row << (pq.PQgetisnull(r, i, j) ? QString()
                                            : QString::fromUtf8(pq.PQgetvalue(r, i, j)));
        rows.push_back(row);
    }
    pq.PQclear(r);
    return rows;
}

// The cast is unchecked, so the connection's driver must be a PgDriver.
void execute(db::Connection& connection, const QString& sql) {
    static_cast<db::PgDriver&>(connection.driver()).execute(sql);
}

// Inner quotes are doubled: a"b becomes "a""b".
QString identifier(const QString& name) {
    return QLatin1Char('"') + QString(name).replace(QLatin1Char('"'), QStringLiteral("\"\"")) +
           QLatin1Char('"');
}

} // namespace erpdb::pg
