#include "pg_wait.h"

#include "layer_settings.h"
#include "libpq.h"

#include <QDeadlineTimer>
#include <QSet>
#include <QtGlobal>
#include <cerrno>
#include <mutex>
#include <poll.h>
#include <sys/socket.h>

namespace db::detail {

namespace {

std::mutex silentMutex;
QSet<const PGconn*> silentConnections;

void markSilent(PGconn* conn, bool silent) {
    const std::lock_guard lock(silentMutex);
    if (silent)
        silentConnections.insert(conn);
    else
        silentConnections.remove(conn);
}

} // namespace

// Closing the socket on a timeout makes libpq read the end of the connection and fail what
// waits on it.
short awaitSocket(PGconn* conn, short events) {
    const int socket = libpq().PQsocket(conn);
    if (socket < 0)
        return POLLERR;
    const int seconds = readTimeoutSeconds();
    const QDeadlineTimer deadline =
        seconds > 0 ? QDeadlineTimer(qint64(seconds) * 1000) : QDeadlineTimer::Forever;
    for (;;) {
        pollfd fd{socket, events, 0};
        const int ready = poll(&fd, 1, seconds > 0 ? int(deadline.remainingTime()) : -1);
        if (ready > 0)
            return fd.revents;
        if (ready < 0 && errno == EINTR)
            continue;
        if (ready < 0)
            return POLLERR;
        markSilent(conn, true);
        ::shutdown(socket, SHUT_RDWR);
        return 0;
    }
}

namespace {

bool isCopy(ExecStatusType status) {
    return status == PGRES_COPY_IN || status == PGRES_COPY_OUT || status == PGRES_COPY_BOTH;
}

// What PQexec returns of the results of one command: the first error, else the last result.
PGresult* collect(PGconn* conn) {
    const Libpq& pq = libpq();
    PGresult* kept = nullptr;
    while (PGresult* result = getResult(conn)) {
        if (kept && pq.PQresultStatus(kept) == PGRES_FATAL_ERROR) {
            pq.PQclear(result);
            continue;
        }
        pq.PQclear(kept);
        kept = result;
        if (isCopy(pq.PQresultStatus(kept)))
            break;
    }
    return kept;
}

// As PQexec does: results of an earlier command that nobody read are dropped first (a COPY
// still open stays, and the new command is refused).
void discardPending(PGconn* conn) {
    while (PGresult* result = getResult(conn)) {
        const ExecStatusType status = libpq().PQresultStatus(result);
        libpq().PQclear(result);
        if (isCopy(status))
            return;
    }
}

} // namespace

int readTimeoutSeconds() {
    bool ok = false;
    const QByteArray& variable = layerSettings().readTimeoutVariable;
    const int seconds =
        variable.isEmpty() ? 0 : qEnvironmentVariableIntValue(variable.constData(), &ok);
    return ok && seconds >= 0 ? seconds : kDefaultReadTimeoutSeconds;
}

PGresult* getResult(PGconn* conn) {
    const Libpq& pq = libpq();
    while (pq.PQisBusy(conn)) {
        const short ready = awaitSocket(conn, POLLIN);
        // Closed or failed: PQconsumeInput and PQgetResult read the end of the connection.
        if (pq.PQconsumeInput(conn) != 1 || ready == 0)
            break;
    }
    PGresult* result = pq.PQgetResult(conn);
    if (result && pq.PQstatus(conn) == CONNECTION_OK)
        markSilent(conn, false);
    return result;
}

PGresult* exec(PGconn* conn, const char* sql) {
    discardPending(conn);
    return libpq().PQsendQuery(conn, sql) == 1 ? collect(conn) : nullptr;
}

PGresult* execParams(PGconn* conn, const char* sql, int count, const Oid* types,
                     const char* const* values) {
    discardPending(conn);
    return libpq().PQsendQueryParams(conn, sql, count, types, values, nullptr, nullptr, 0) == 1
               ? collect(conn)
               : nullptr;
}

PGresult* execPrepared(PGconn* conn, const char* name, int count, const char* const* values) {
    discardPending(conn);
    return libpq().PQsendQueryPrepared(conn, name, count, values, nullptr, nullptr, 0) == 1
               ? collect(conn)
               : nullptr;
}

PGresult* prepare(PGconn* conn, const char* name, const char* sql, int count, const Oid* types) {
    discardPending(conn);
    return libpq().PQsendPrepare(conn, name, sql, count, types) == 1 ? collect(conn) : nullptr;
}

bool timedOut(const PGconn* conn) {
    const std::lock_guard lock(silentMutex);
    return silentConnections.contains(conn);
}

} // namespace db::detail
