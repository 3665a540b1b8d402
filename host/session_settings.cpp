/*
 * Chooses between a named database, taken from the argument or else the environment, and the demo
 * database, and settles the login for either.
 */
#include "session_settings.h"

#include "demo_database.h"
#include "erpdb/erpdb.h"

namespace host {

session::DeploymentSettings sessionSettings(const QString& database, const QString& user,
                                            const QString& demoFolder) {
    // Read without a settings file: the environment only.
    session::DeploymentSettings settings = session::DeploymentSettings::read({});
    if (!database.isEmpty())
        settings.serverName = database;
    if (settings.serverName.isEmpty()) {
        // Replaces the whole struct, dropping what the environment gave, so the login is applied
        // afterwards.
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
