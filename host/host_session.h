#pragma once
// The host's database session, prepared as the ERP host prepares it before it hands the
// connection to a plug-in: role, NLS settings, current company, staged parameters.

#include "session/deployment_settings.h"

#include <QString>
#include <memory>

namespace db {
class Connection;
class Database;
} // namespace db

namespace host {

struct SessionOptions {
    session::DeploymentSettings settings;
    int language = 1;
    int company = 1;
};

class HostSession {
public:
    /// Opens the connection in the session "Default" (the ERP database's server side
    /// installed; a warning on stderr when other users can read the file), enables the role,
    /// applies the NLS settings, sets the current company and stages the parameters for the
    /// plug-in. Raises core::Error / db::DatabaseError. A server session established again
    /// after a loss is prepared the same way.
    explicit HostSession(const SessionOptions& options);
    ~HostSession();
    HostSession(const HostSession&) = delete;
    HostSession& operator=(const HostSession&) = delete;

    /// The handle the plug-in adopts.
    db::Connection* handle() const { return connection_.get(); }

    /// Stages the parameters as rows "*BDE*" + name of varek.varek_session: LANGUAGE,
    /// DEFAULT COMPANY and the driver settings (never the password).
    void stageParameters(int language, int company);

private:
    void run(const QString& sql);
    /// Role, NLS settings, current company and staged parameters on the connection.
    void prepare();

    session::DeploymentSettings settings_;
    int language_;
    int company_;
    int reconnectHook_ = -1;
    std::unique_ptr<db::Connection> connection_;
    std::unique_ptr<db::Database> database_;
};

} // namespace host
