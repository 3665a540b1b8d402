#pragma once
// PostgreSQL's failures as Oracle-style database errors.

#include <QString>

struct pg_result;

namespace db::detail {

/// The Oracle-style message for a failed result: an "ORA-" message raised by our server
/// functions unchanged, the server's SQLSTATEs mapped to Oracle's texts.
QString oracleMessage(const pg_result* result);
/// The same for the SQLSTATE and primary message of a failure.
QString oracleMessage(const QString& sqlState, const QString& message);

} // namespace db::detail
