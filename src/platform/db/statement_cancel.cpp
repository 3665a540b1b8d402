#include "statement_cancel.h"

#include "connection.h"
#include "libpq.h"

#include <sqlite3.h>

namespace db {

StatementCancel::StatementCancel(Connection& connection) : sqlite_(connection.sqlite()) {
    // libpq's cancel object carries what reaching the server takes, so the request needs
    // nothing of the connection that the statement's thread is using.
    if (pg_conn* server = connection.postgres())
        server_ = libpq().PQgetCancel(server);
}

StatementCancel::~StatementCancel() {
    if (server_)
        libpq().PQfreeCancel(server_);
}

void StatementCancel::cancel() {
    if (sqlite_)
        sqlite3_interrupt(sqlite_);
    if (server_) {
        char reason[256];
        libpq().PQcancel(server_, reason, sizeof reason);
    }
}

} // namespace db
