#pragma once
// Internal: how the server backend logs in, and what a failed login or a lost connection reads
// as.

#include <QString>

struct pg_conn;
struct pg_result;

namespace db::detail {

/// Connects to `conninfo` (a "postgresql://" URI or a key/value string) as `user` with
/// `password` when they are given. The URI may override the defaults: a bounded connect
/// time, and TCP keepalives with a user timeout, so that a host that goes away mid-statement
/// fails the statement in about a minute instead of never (a server that stops answering
/// while its host still acknowledges packets meets the read timeout of pg_wait.h). No
/// statement timeout: long reports are legitimate. Returns the handle even when it failed (see
/// loginError); nullptr only when out of memory.
pg_conn* connectServer(const QString& conninfo, const QString& user, const QString& password);

/// The Oracle-style message for a login that failed: ORA-01017 for one the server refuses,
/// ORA-12541 when no server answers in time, otherwise `fallback` with libpq's reason after
/// it. Never names the password.
QString loginError(pg_conn* conn, const QString& fallback);

/// Whether the connection to the server is gone.
bool connectionLost(pg_conn* conn);

/// "ORA-03113: end-of-file on communication channel (<reason>)" for a statement whose
/// connection was lost: the server's reason (an administrator's termination) when it sent one,
/// libpq's otherwise; "ORA-12609: TNS:Receive timeout occurred (...)" when the read timeout
/// closed it.
QString lostMessage(const pg_result* result, pg_conn* conn);

} // namespace db::detail
