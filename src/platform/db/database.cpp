/*
 * Ties a database component to its session and to one connection at a time, opened here or lent by
 * a host. open() and setHandle() set the pointer and the state before emitting connectedChanged,
 * so listeners see the new state. close() first closes the attached queries, then clears both.
 * openDatabase() looks a database up by name and connects it on demand.
 */
#include "database.h"

#include "connection.h"
#include "errors.h"
#include "query.h"
#include "session.h"

#include <algorithm>

namespace db {

namespace {

// A throw here comes while the constructor is still initializing session_, so nothing has been
// registered yet and the destructor does not run.
Session& sessionNamed(const QString& name) {
    Session* s = Session::find(name);
    if (!s)
        throw DatabaseError(QStringLiteral("Session %1 does not exist").arg(name));
    return *s;
}

} // namespace

Database::Database(QObject* parent, const QString& sessionName)
    : QObject(parent), session_(sessionNamed(sessionName)) {
    session_.addDatabase(this);
}

Database::~Database() {
    close();
    session_.removeDatabase(this);
}

void Database::setDatabaseName(const QString& name) {
    if (name != databaseName_)
        close();
    databaseName_ = name;
}

void Database::setParamsText(const QString& text) {
    QStringList lines;
    for (const QString& line : text.split(u'\n')) {
        QString l = line;
        // "A=1\r\n\r\nB=2" gives A=1 and B=2: the middle line becomes empty only once its \r is
        // cut.
        if (l.endsWith(u'\r'))
            l.chop(1);
        if (!l.isEmpty())
            lines << l;
    }
    params_ = lines;
}

void Database::open() {
    if (connected())
        return;
    // If this throws, the state is still Closed and open() can be tried again.
    own_ = Connection::open(session_, ConnectParams(params_));
    connection_ = own_.get();
    state_ = State::Own;
    emit connectedChanged(true);
    if (afterConnect_)
        afterConnect_(*this);
}

void Database::close() {
    closeDatasets();
    if (state_ == State::Closed)
        return;
    connection_ = nullptr;
    // Empty for an adopted connection, so only one opened here is destroyed.
    own_.reset();
    state_ = State::Closed;
    emit connectedChanged(false);
}

void Database::setHandle(Connection* connection) {
    if (connection && connection == connection_)
        return;
    // Checked before close(), so a refused handle leaves the current connection and its queries
    // untouched.
    if (connection && !session_.owns(connection))
        throw DatabaseError(
            QStringLiteral("Cannot adopt the handle: it belongs to another session"));
    close();
    if (!connection)
        return;
    connection_ = connection;
    state_ = State::Adopted;
    emit connectedChanged(true);
}

void Database::closeDatasets() {
    // Closing a query detaches it; work on a copy.
    const std::vector<Query*> open = queries_;
    for (Query* q : open)
        q->close();
}

Database& openDatabase(const QString& sessionName, const QString& databaseName) {
    Session* session = Session::find(sessionName);
    Database* db = session ? session->findDatabase(databaseName) : nullptr;
    if (!db)
        throw DatabaseError(
            QStringLiteral("ORA-12154: TNS:could not resolve the connect identifier specified (%1)")
                .arg(databaseName));
    if (!db->connected())
        db->open();
    return *db;
}

void Database::attach(Query* query) {
    if (std::find(queries_.begin(), queries_.end(), query) == queries_.end())
        queries_.push_back(query);
}

void Database::detach(Query* query) {
    queries_.erase(std::remove(queries_.begin(), queries_.end(), query), queries_.end());
}

} // namespace db
