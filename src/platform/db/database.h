#pragma once
// The database component: a name that queries find it by, the parameters it connects with,
// and the connection it works on (its own, or one adopted from a host).

#include <QObject>
#include <QString>
#include <QStringList>
#include <functional>
#include <memory>

namespace db {

class Connection;
class Query;
class Session;

class Database : public QObject {
    Q_OBJECT
public:
    enum class State { Closed, Own, Adopted };

    /// Registers the database in the session named `sessionName` ("Default" when empty).
    /// Raises DatabaseError when no such session exists.
    explicit Database(QObject* parent = nullptr, const QString& sessionName = {});
    /// Closes the database; an adopted connection is only let go.
    ~Database() override;

    /// The alias that queries name ("Data_Base"); matched without regard to case.
    QString databaseName() const { return databaseName_; }
    void setDatabaseName(const QString& name);
    QString driverName() const { return driverName_; }
    void setDriverName(const QString& name) { driverName_ = name; }
    /// The parameter lines ("NAME=value") used when the database opens a connection of its own.
    QStringList params() const { return params_; }
    void setParams(const QStringList& lines) { params_ = lines; }
    /// Replaces the parameters with the lines of a text (one per line, empty lines dropped).
    void setParamsText(const QString& text);
    /// Kept for completeness: no login dialog exists, the parameters always carry the login.
    bool loginPrompt() const { return loginPrompt_; }
    void setLoginPrompt(bool on) { loginPrompt_ = on; }
    Session& session() const { return session_; }

    /// Runs after the database opened a connection of its own (never after adopting). An
    /// error it raises fails the connect but leaves the connection open.
    void setAfterConnect(std::function<void(Database&)> handler) {
        afterConnect_ = std::move(handler);
    }

    State state() const { return state_; }
    bool connected() const { return state_ != State::Closed; }

    /// Opens a connection of its own from the parameters, then runs AfterConnect. Nothing
    /// happens when already connected.
    void open();
    /// Closes every query open on the database, then closes its own connection or lets go of
    /// an adopted one.
    void close();

    /// The connection in use, or nullptr when closed.
    Connection* handle() const { return connection_; }
    /// Adopts a connection opened elsewhere (nullptr lets go, as close() does). The
    /// connection must belong to this database's session: otherwise DatabaseError. Runs no
    /// AfterConnect.
    void setHandle(Connection* connection);

    /// Closes every query open on this database.
    void closeDatasets();

signals:
    void connectedChanged(bool connected);

private:
    friend class Query;
    void attach(Query* query);
    void detach(Query* query);

    Session& session_;
    QString databaseName_;
    QString driverName_;
    QStringList params_;
    bool loginPrompt_ = false;
    std::function<void(Database&)> afterConnect_;
    State state_ = State::Closed;
    std::unique_ptr<Connection> own_;
    Connection* connection_ = nullptr;
    std::vector<Query*> queries_;
};

/// The database named `databaseName` (without regard to case) in the session `sessionName`
/// ("Default" when empty), connected when it was closed. Raises DatabaseError: ORA-12154 when
/// there is no such database, or what connecting raises.
Database& openDatabase(const QString& sessionName, const QString& databaseName);

} // namespace db
