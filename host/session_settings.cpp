#include "session_settings.h"

#include "demo_database.h"
#include "erpdb/erpdb.h"

namespace host {

frame::DeploymentSettings sessionSettings(const QString& database, const QString& user,
                                          const QString& demoFolder) {
    // Read without a settings file: the environment only.
    frame::DeploymentSettings settings = frame::DeploymentSettings::read({});
    if (!database.isEmpty())
        settings.serverName = database;
    if (settings.serverName.isEmpty()) {
        settings = demoSettings(ensureDemoDatabase(demoFolder));
        if (!user.isEmpty())
            settings.userName = user;
        return settings;
    }
    settings.userName =
        erpdb::sessionLogin(settings.serverName, user.isEmpty() ? settings.userName : user);
    return settings;
}

} // namespace host
