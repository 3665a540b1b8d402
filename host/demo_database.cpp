#include "demo_database.h"

#include "erpdb/erpdb.h"
#include "erpdb/seed.h"
#include "platform/core/errors.h"

#include <QDir>
#include <QFile>
#include <QRandomGenerator>
#include <QSaveFile>
#include <QSettings>
#include <QStandardPaths>
#include <memory>
#include <sqlite3.h>

namespace host {

namespace {

const QString kDatabaseFile = QStringLiteral("erp-demo.db");
const QString kSettingsFile = QStringLiteral("erp-demo.ini");

QString randomSecret(int length) {
    static const char alphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789";
    QString secret;
    for (int i = 0; i < length; ++i)
        secret += QLatin1Char(alphabet[QRandomGenerator::system()->bounded(36)]);
    return secret;
}

struct SqliteCloser {
    void operator()(sqlite3* connection) const { sqlite3_close(connection); }
};

void seedFile(const QString& path) {
    sqlite3* raw = nullptr;
    const int rc =
        sqlite3_open_v2(QFile::encodeName(path).constData(), &raw, SQLITE_OPEN_READWRITE, nullptr);
    std::unique_ptr<sqlite3, SqliteCloser> connection(raw);
    if (rc != SQLITE_OK)
        throw core::Error(QStringLiteral("Cannot open the new demo database: %1")
                              .arg(QString::fromUtf8(sqlite3_errstr(rc))));
    erpdb::seed(connection.get(), erpdb::SeedOptions{});
}

// Writes the settings with the file readable by the user only.
void writeSettings(const QString& fileName, const frame::DeploymentSettings& settings) {
    const QString staging = fileName + QStringLiteral(".part");
    QFile::remove(staging);
    {
        QFile create(staging);
        if (!create.open(QIODevice::WriteOnly) ||
            !create.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner))
            throw core::Error(QStringLiteral("Cannot write %1").arg(staging));
    }
    {
        QSettings file(staging, QSettings::IniFormat);
        file.setValue(QStringLiteral("Database/ServerName"), settings.serverName);
        file.setValue(QStringLiteral("Database/UserName"), settings.userName);
        file.setValue(QStringLiteral("Database/Password"), settings.password);
        file.setValue(QStringLiteral("Database/RolePassword"), settings.rolePassword);
        file.sync();
        if (file.status() != QSettings::NoError)
            throw core::Error(QStringLiteral("Cannot write %1").arg(staging));
    }
    QFile::remove(fileName);
    if (!QFile::rename(staging, fileName))
        throw core::Error(QStringLiteral("Cannot write %1").arg(fileName));
}

} // namespace

QString defaultDataFolder() {
    return QStandardPaths::writableLocation(QStandardPaths::AppDataLocation);
}

DemoDatabase ensureDemoDatabase(const QString& folder) {
    const QDir dir(folder);
    DemoDatabase demo{dir.filePath(kDatabaseFile), dir.filePath(kSettingsFile)};
    if (QFile::exists(demo.path)) {
        if (!QFile::exists(demo.settingsFile))
            throw core::Error(QStringLiteral("The demo database %1 has lost its settings file "
                                             "%2; delete the database to create it anew.")
                                  .arg(demo.path, demo.settingsFile));
        return demo;
    }
    if (!QDir().mkpath(folder))
        throw core::Error(QStringLiteral("Cannot create the folder %1").arg(folder));

    // Built under a staging name: only a complete, seeded database takes the real name.
    const QString staging = demo.path + QStringLiteral(".part");
    QFile::remove(staging);
    frame::DeploymentSettings settings;
    settings.serverName = demo.path;
    settings.userName = QStringLiteral("VAREK");
    settings.password = randomSecret(24);
    settings.rolePassword = randomSecret(29);
    try {
        erpdb::CreateOptions options;
        options.rolePassword = settings.rolePassword;
        options.userName = settings.userName;
        options.userPassword = settings.password;
        erpdb::createDatabase(staging, options);
        seedFile(staging);
        writeSettings(demo.settingsFile, settings);
        if (!QFile::rename(staging, demo.path))
            throw core::Error(QStringLiteral("Cannot rename %1 to %2").arg(staging, demo.path));
    } catch (...) {
        QFile::remove(staging);
        throw;
    }
    return demo;
}

} // namespace host
