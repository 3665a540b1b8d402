/*
 * Keeps a program-wide list of live sessions, joined in the constructor and left in the
 * destructor, and in each session the lists of its databases and connections. All of them hold
 * plain pointers without owning the objects, so an entry has to be removed before its object dies.
 */
#include "session.h"

#include "database.h"
#include "errors.h"

#include <algorithm>

namespace db {

namespace {

// Built on first use, inside the first session's constructor, so it outlives the static default
// session that removes itself from it.
std::vector<Session*>& sessions() {
    static std::vector<Session*> list;
    return list;
}

} // namespace

Session::Session(const QString& name) : name_(name) {
    // Checked before joining the list, since a constructor that throws runs no destructor to leave
    // it.
    for (Session* s : sessions())
        if (s->name_.compare(name, Qt::CaseInsensitive) == 0)
            throw DatabaseError(QStringLiteral("Session name %1 already exists").arg(name));
    sessions().push_back(this);
}

Session::~Session() {
    auto& list = sessions();
    list.erase(std::remove(list.begin(), list.end(), this), list.end());
}

Session& Session::defaultSession() {
    static Session session(QStringLiteral("Default"));
    return session;
}

Session* Session::find(const QString& name) {
    // Creates the default session first, so that the loop also finds it by name.
    defaultSession();
    if (name.isEmpty())
        return &defaultSession();
    for (Session* s : sessions())
        if (s->name_.compare(name, Qt::CaseInsensitive) == 0)
            return s;
    return nullptr;
}

Database* Session::findDatabase(const QString& databaseName) const {
    for (Database* d : databases_)
        if (d->databaseName().compare(databaseName, Qt::CaseInsensitive) == 0)
            return d;
    return nullptr;
}

// Compares addresses without dereferencing, so the pointer may belong to a connection already
// destroyed.
bool Session::owns(const Connection* connection) const {
    return std::find(connections_.begin(), connections_.end(), connection) != connections_.end();
}

void Session::addDatabase(Database* database) {
    databases_.push_back(database);
}

void Session::removeDatabase(Database* database) {
    databases_.erase(std::remove(databases_.begin(), databases_.end(), database), databases_.end());
}

void Session::addConnection(Connection* connection) {
    connections_.push_back(connection);
}

void Session::removeConnection(Connection* connection) {
    connections_.erase(std::remove(connections_.begin(), connections_.end(), connection),
                       connections_.end());
}

} // namespace db
