#pragma once
// Sessions: the registry of databases by name and of the connections opened under them.

#include <QString>
#include <vector>

namespace db {

class Connection;
class Database;

/// A named session. "Default" always exists; others live as long as their object.
class Session {
public:
    explicit Session(const QString& name);
    ~Session();
    Session(const Session&) = delete;
    Session& operator=(const Session&) = delete;

    /// The session "Default".
    static Session& defaultSession();
    /// The session of that name (without regard to case), or nullptr.
    static Session* find(const QString& name);

    const QString& name() const { return name_; }

    /// The database registered under `databaseName`, compared without regard to case, or
    /// nullptr.
    Database* findDatabase(const QString& databaseName) const;
    /// Whether `connection` is a live connection opened under this session.
    bool owns(const Connection* connection) const;

private:
    friend class Database;
    friend class Connection;
    void addDatabase(Database* database);
    void removeDatabase(Database* database);
    void addConnection(Connection* connection);
    void removeConnection(Connection* connection);

    QString name_;
    std::vector<Database*> databases_;
    std::vector<Connection*> connections_;
};

} // namespace db
