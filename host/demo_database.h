#pragma once
// The demo ERP database: created and seeded on first run in the user's data folder, with
// secrets of its own kept beside it in a settings file only the user can read.

#include "session/deployment_settings.h"

#include <QString>

namespace host {

struct DemoDatabase {
    /// The database file.
    QString path;
    /// Its settings file (the frame's format: [Database] ServerName, UserName, Password,
    /// RolePassword).
    QString settingsFile;
};

/// The demo database in `folder` (the user's data folder by default), created and seeded
/// when missing. A failed creation leaves nothing behind; raises core::Error.
DemoDatabase ensureDemoDatabase(const QString& folder);

/// The demo database's own settings, read from its settings file alone.
session::DeploymentSettings demoSettings(const DemoDatabase& demo);

/// The user's data folder of erp-host.
QString defaultDataFolder();

} // namespace host
