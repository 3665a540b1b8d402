/*
 * Collects the connection settings from an INI file and the environment. load finds the file
 * through defaultFile and passes it to read, which takes the file's values first and then lets
 * each environment variable replace its own value. Nothing is checked or cached here: an absent
 * setting stays empty, and each call reads again.
 */
#include "deployment_settings.h"

#include <QDir>
#include <QFileInfo>
#include <QSettings>
#include <QStandardPaths>
#include <dlfcn.h>

namespace session {

namespace {

QString override(const char* variable, const QString& fileValue) {
    // A variable that is set but empty still counts as set, so it replaces the file's value with
    // empty text; only an unset one lets the file's value through.
    return qEnvironmentVariableIsSet(variable) ? qEnvironmentVariable(variable) : fileValue;
}

} // namespace

DeploymentSettings DeploymentSettings::read(const QString& settingsFile) {
    DeploymentSettings settings;
    if (QFileInfo::exists(settingsFile)) {
        const QSettings file(settingsFile, QSettings::IniFormat);
        settings.serverName = file.value(QStringLiteral("Database/ServerName")).toString();
        settings.userName = file.value(QStringLiteral("Database/UserName")).toString();
        settings.password = file.value(QStringLiteral("Database/Password")).toString();
        settings.rolePassword = file.value(QStringLiteral("Database/RolePassword")).toString();
    }
    settings.serverName = override(kServerNameVar, settings.serverName);
    settings.userName = override(kUserNameVar, settings.userName);
    settings.password = override(kPasswordVar, settings.password);
    settings.rolePassword = override(kRolePasswordVar, settings.rolePassword);
    return settings;
}

QString DeploymentSettings::defaultFile() {
    Dl_info info{};
    const void* self = reinterpret_cast<const void*>(&DeploymentSettings::defaultFile);
    // dladdr returns 0 on failure. The path is then empty, and read goes on with the environment
    // alone.
    if (dladdr(self, &info) == 0 || info.dli_fname == nullptr)
        return {};
    // The address of this very function leads to the shared object that contains it, which may lie
    // in another folder than the host executable.
    const QString object = QFileInfo(QString::fromLocal8Bit(info.dli_fname)).absolutePath();
    const QString beside = QDir(object).filePath(QStringLiteral("R50217_QX40661.ini"));
    // Installed, the plug-in's folder is no place for settings: the XDG configuration folders.
    const QString configured = QStandardPaths::locate(
        QStandardPaths::GenericConfigLocation, QStringLiteral("erp-host/R50217_QX40661.ini"));
    return QFileInfo::exists(beside) || configured.isEmpty() ? beside : configured;
}

DeploymentSettings DeploymentSettings::load() {
    return read(defaultFile());
}

} // namespace session
