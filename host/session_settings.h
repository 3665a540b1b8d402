#pragma once
// Which database erp-host opens, and with which login and secrets.

#include "session/deployment_settings.h"

#include <QString>

namespace host {

/// The settings of erp-host's session. A database given by `database` (--db) or by
/// VAREK_DB_SERVER is opened with the environment's login and secrets (login `user`, else
/// VAREK_DB_USER, else the server address's login, else VAREK: erpdb::sessionLogin, which
/// refuses an address naming another login). Without one, the demo database in `demoFolder`
/// (created on first run) is opened with its own secrets only: the environment's belong to another
/// database. A non-empty `user` (--user) names the login in both cases. Raises core::Error.
session::DeploymentSettings sessionSettings(const QString& database, const QString& user,
                                            const QString& demoFolder);

} // namespace host
