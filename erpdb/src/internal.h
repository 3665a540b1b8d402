#pragma once
// Pieces shared by the files of the server side.

#include <QString>

struct sqlite3;

namespace erpdb {

/// The stored hash of a role's password; empty when the role has none.
QString rolePasswordHash(sqlite3* connection, const QString& role);

namespace detail {

/// While alive, statements that erpdb itself runs on this thread pass the role check (the
/// package bodies, the login check). Connections are used by one thread at a time.
class InternalScope {
public:
    InternalScope();
    ~InternalScope();
    InternalScope(const InternalScope&) = delete;
    InternalScope& operator=(const InternalScope&) = delete;
    static bool active();
};

/// Whether the session has the role that opens the ERP objects.
bool hasRole(sqlite3* connection);

/// Installs the authorizer that refuses ERP objects to a session without the role and the
/// database's own administration tables to every session.
void installRoleCheck(sqlite3* connection);

/// Registers the packages and helper functions on the connection; SYSDATE runs
/// `clockOffsetSeconds` ahead of the local clock.
void registerPackages(sqlite3* connection, qint64 clockOffsetSeconds);

} // namespace detail
} // namespace erpdb
