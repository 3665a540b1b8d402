#pragma once
// The deployment's connection settings and secrets: the database file, the login, its
// password and the role password. Read from the environment or from a settings file; never
// written to any log or message.

#include "platform/db/role_password.h"

#include <QString>

namespace session {

struct DeploymentSettings {
    /// `SERVER NAME`: the database file.
    QString serverName;
    /// `USER NAME` and `PASSWORD`: the login of the library's own connection.
    QString userName;
    QString password;
    /// The password of the role VAREK_USER.
    QString rolePassword;

    /// Environment variables, each taking precedence over the file's value.
    static constexpr char kServerNameVar[] = "VAREK_DB_SERVER";
    static constexpr char kUserNameVar[] = "VAREK_DB_USER";
    static constexpr char kPasswordVar[] = "VAREK_DB_PASSWORD";
    static constexpr char kRolePasswordVar[] = "VAREK_ROLE_PASSWORD";

    /// Reads an INI file (section [Database]: ServerName, UserName, Password, RolePassword);
    /// a missing file gives empty values. Then the environment variables override.
    static DeploymentSettings read(const QString& settingsFile);

    /// The settings file beside the plug-in: "R50217_QX40661.ini" in the folder of the
    /// shared object that holds this code, else "erp-host/R50217_QX40661.ini" in the XDG
    /// configuration folders; the first path when neither exists.
    static QString defaultFile();
    /// read(defaultFile()).
    static DeploymentSettings load();
};

/// Whether a role password may be written into a SET ROLE statement (the database layer's
/// rule).
using db::isValidRolePassword;

} // namespace session
