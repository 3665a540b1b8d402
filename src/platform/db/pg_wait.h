#pragma once
// Internal: libpq's blocking calls with a read timeout. libpq waits on the socket for ever, and
// a server that stops answering (a frozen backend, a host gone mid-statement behind a link that
// still acknowledges packets) would hang the caller: these wait at most the read timeout for
// the next byte, then close the connection, so that the statement fails as a lost one does and
// the next use establishes the connection again.

#include <libpq-fe.h>

namespace db::detail {

/// The read timeout when the environment sets none: longer than the slowest statement of a
/// large report, well under the minute a user waits before giving up.
inline constexpr int kDefaultReadTimeoutSeconds = 30;

/// The read timeout in seconds (LayerSettings::readTimeoutVariable, else the default); 0 when
/// there is none.
int readTimeoutSeconds();

/// PQgetResult, waiting at most the read timeout for each byte the result needs.
PGresult* getResult(PGconn* conn);

/// PQexec, PQexecParams (text values and results), PQexecPrepared and PQprepare, waiting so.
/// nullptr when the command could not be sent (PQerrorMessage says why).
PGresult* exec(PGconn* conn, const char* sql);
PGresult* execParams(PGconn* conn, const char* sql, int count, const Oid* types,
                     const char* const* values);
PGresult* execPrepared(PGconn* conn, const char* name, int count, const char* const* values);
PGresult* prepare(PGconn* conn, const char* name, const char* sql, int count, const Oid* types);

/// Waits at most the read timeout for `events` (poll's) on the connection's socket: the events
/// that came, or 0 when the time passed, the connection then closed.
short awaitSocket(PGconn* conn, short events);

/// Whether the connection was closed because the server sent nothing for the read timeout
/// (until a later result arrives on it).
bool timedOut(const PGconn* conn);

} // namespace db::detail
