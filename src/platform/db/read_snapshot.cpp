/*
 * Starts a snapshot on construction and ends it on destruction, provided beginSnapshot() reported
 * that it opened one.
 */
#include "read_snapshot.h"

#include "connection.h"
#include "database.h"
#include "session.h"

namespace db {

ReadSnapshot::ReadSnapshot(const QString& databaseName, const QString& sessionName) {
    begin(*openDatabase(sessionName, databaseName).handle());
}

ReadSnapshot::ReadSnapshot(Connection& connection) {
    begin(connection);
}

void ReadSnapshot::begin(Connection& connection) {
    if (connection.driver().beginSnapshot()) {
        // The session is kept so the destructor can ask whether the connection still exists before
        // using its pointer.
        session_ = &connection.session();
        connection_ = &connection;
    }
}

ReadSnapshot::~ReadSnapshot() {
    // A connection closed meanwhile took its transaction with it.
    if (connection_ && session_->owns(connection_))
        connection_->driver().endSnapshot();
}

} // namespace db
