#pragma once
// libpq, the PostgreSQL client library, loaded when the first server name needs it: a process
// that only opens SQLite files never maps libpq nor what it pulls in (OpenSSL, Kerberos, LDAP,
// ...), which costs memory and start-up time. Code calls libpq only through the table that
// `libpq()` returns; this library and its callers link no libpq, so a direct PQ* call fails to
// link. libpq-fe.h still gives the types and constants. Adding a function: one line in the list.

#include <libpq-fe.h>

namespace db {

// The libpq functions the product calls.
#define DB_LIBPQ_FUNCTIONS(X)                                                                      \
    X(PQcancel)                                                                                    \
    X(PQclear)                                                                                     \
    X(PQcmdStatus)                                                                                 \
    X(PQcmdTuples)                                                                                 \
    X(PQconnectdbParams)                                                                           \
    X(PQconnectionNeedsPassword)                                                                   \
    X(PQconninfoFree)                                                                              \
    X(PQconninfoParse)                                                                             \
    X(PQconsumeInput)                                                                              \
    X(PQdb)                                                                                        \
    X(PQencryptPasswordConn)                                                                       \
    X(PQenterPipelineMode)                                                                         \
    X(PQerrorMessage)                                                                              \
    X(PQexec)                                                                                      \
    X(PQexecParams)                                                                                \
    X(PQexecPrepared)                                                                              \
    X(PQexitPipelineMode)                                                                          \
    X(PQfinish)                                                                                    \
    X(PQflush)                                                                                     \
    X(PQfreeCancel)                                                                                \
    X(PQfname)                                                                                     \
    X(PQfreemem)                                                                                   \
    X(PQftype)                                                                                     \
    X(PQgetCancel)                                                                                 \
    X(PQgetisnull)                                                                                 \
    X(PQgetlength)                                                                                 \
    X(PQgetResult)                                                                                 \
    X(PQgetvalue)                                                                                  \
    X(PQisBusy)                                                                                    \
    X(PQnfields)                                                                                   \
    X(PQntuples)                                                                                   \
    X(PQpipelineSync)                                                                              \
    X(PQprepare)                                                                                   \
    X(PQputCopyData)                                                                               \
    X(PQputCopyEnd)                                                                                \
    X(PQreset)                                                                                     \
    X(PQresultErrorField)                                                                          \
    X(PQresultStatus)                                                                              \
    X(PQsendPrepare)                                                                               \
    X(PQsendQuery)                                                                                 \
    X(PQsendQueryParams)                                                                           \
    X(PQsendQueryPrepared)                                                                         \
    X(PQsetnonblocking)                                                                            \
    X(PQsetNoticeProcessor)                                                                        \
    X(PQsocket)                                                                                    \
    X(PQstatus)                                                                                    \
    X(PQtransactionStatus)                                                                         \
    X(PQunescapeBytea)                                                                             \
    X(PQuser)

/// libpq's functions, each member named and typed as libpq declares it.
struct Libpq {
#define DB_LIBPQ_MEMBER(name) decltype(&::name) name = nullptr;
    DB_LIBPQ_FUNCTIONS(DB_LIBPQ_MEMBER)
#undef DB_LIBPQ_MEMBER
};

/// The soname loaded: libpq's ABI since PostgreSQL 8.
inline constexpr const char* kLibpqSoname = "libpq.so.5";

/// The process-wide table. The first call loads kLibpqSoname; once loaded it stays for the
/// life of the process (libpq keeps process-wide state and registers OpenSSL handlers).
/// Thread-safe. Raises what loadLibpq raises, and the next call tries again.
const Libpq& libpq();

/// Loads `soname` and resolves every function of the table. Raises DatabaseError:
/// "ORA-06520: error loading external library <soname> ..." when it cannot be loaded (the
/// reason after it), "ORA-06521: error mapping function <name> of <soname>" when a function
/// is missing, leaving nothing loaded then.
Libpq loadLibpq(const char* soname);

} // namespace db
