/*
 * Creates the demo database on first use and supplies the settings needed to open it. When the
 * database file exists, ensureDemoDatabase only checks that its settings file is there; otherwise
 * it makes the folder, takes a file lock, looks again and calls build. build works on a ".part"
 * file, stores freshly generated passwords in the settings file and gives the database its real
 * name last, so that name is the sign that both are complete. demoSettings reads the passwords
 * back for opening a session.
 */
#include "demo_database.h"

#include "erpdb/erpdb.h"
#include "erpdb/seed.h"
#include "platform/core/errors.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>
#include <QSettings>
#include <QStandardPaths>
#include <QStorageInfo>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <memory>
#include <sqlite3.h>
#include <sys/file.h>
#include <unistd.h>

namespace host {

namespace {

const QString kDatabaseFile = QStringLiteral("erp-demo.db");
const QString kSettingsFile = QStringLiteral("erp-demo.ini");
// Stays in the folder after a build: if it were deleted, a run still waiting on the old file and a
// run creating a new one could each hold a lock.
const QString kLockFile = QStringLiteral("erp-demo.lock");

// Letters and digits alone can go unquoted into the SET ROLE text that HostSession::prepare puts
// together. bounded(36) yields 0 to 35, one index for each of the 26 letters and 10 digits, so the
// array's closing NUL at index 36 is never picked.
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
    // SQLite usually hands back a connection even when the open fails, and that one must be closed
    // too, so the pointer takes it over before rc is checked.
    std::unique_ptr<sqlite3, SqliteCloser> connection(raw);
    if (rc != SQLITE_OK)
        throw core::Error(QStringLiteral("Cannot open the new demo database: %1")
                              .arg(QString::fromUtf8(sqlite3_errstr(rc))));
    erpdb::seed(connection.get(), erpdb::SeedOptions{});
}

// Why a write failed: a full disk by name, as the user would look for it.
QString writeFailure(const QString& path) {
    const QStorageInfo storage(QFileInfo(path).absolutePath());
    return storage.isValid() && storage.bytesAvailable() == 0
               ? QStringLiteral("Cannot write %1: no space left on device").arg(path)
               : QStringLiteral("Cannot write %1").arg(path);
}

// Writes the settings with the file readable by the user only.
void writeSettings(const QString& fileName, const session::DeploymentSettings& settings) {
    const QString staging = fileName + QStringLiteral(".part");
    QFile::remove(staging);
    try {
        {
            // The file gets its permissions while still empty, before a password is written to it.
            QFile create(staging);
            if (!create.open(QIODevice::WriteOnly) ||
                !create.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner))
                throw core::Error(writeFailure(staging));
        }
        {
            QSettings file(staging, QSettings::IniFormat);
            file.setValue(QStringLiteral("Database/ServerName"), settings.serverName);
            file.setValue(QStringLiteral("Database/UserName"), settings.userName);
            file.setValue(QStringLiteral("Database/Password"), settings.password);
            file.setValue(QStringLiteral("Database/RolePassword"), settings.rolePassword);
            // Writes the values out now, so that status() can report a failure; left to the
            // destructor, a failed write would go unnoticed.
            file.sync();
            if (file.status() != QSettings::NoError)
                throw core::Error(writeFailure(staging));
        }
        // QFile::rename does not replace an existing file, so an earlier settings file has to go
        // first.
        QFile::remove(fileName);
        if (!QFile::rename(staging, fileName))
            throw core::Error(writeFailure(fileName));
    } catch (...) {
        QFile::remove(staging);
        throw;
    }
}

// The database's secrets live only in its settings file.
DemoDatabase checked(const DemoDatabase& demo) {
    if (!QFile::exists(demo.settingsFile))
        throw core::Error(QStringLiteral("The demo database %1 has lost its settings file %2; "
                                         "delete the database to create it anew.")
                              .arg(demo.path, demo.settingsFile));
    return demo;
}

// The folder that holds the demo's data and secrets is the user's alone.
void makePrivateFolder(const QString& folder) {
    if (QFileInfo(folder).isDir())
        return;
    const QString parent = QFileInfo(folder).absolutePath();
    // mkdir also fails when another run has made the folder since the check above; the second
    // isDir accepts that case instead of raising an error.
    if (!QDir().mkpath(parent) ||
        (!QDir().mkdir(folder,
                       QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner) &&
         !QFileInfo(folder).isDir()))
        throw core::Error(QStringLiteral("Cannot create the folder %1").arg(folder));
}

/// An exclusive lock on a file, held while alive; the system drops it when the process ends.
class BuildLock {
public:
    explicit BuildLock(const QString& path)
        : fd_(::open(QFile::encodeName(path).constData(), O_RDWR | O_CREAT | O_CLOEXEC, 0600)) {
        if (fd_ < 0)
            throw core::Error(QStringLiteral("Cannot create %1: %2")
                                  .arg(path, QString::fromLocal8Bit(std::strerror(errno))));
        int rc;
        // A signal can interrupt the wait with EINTR; the lock is then simply asked for again.
        do
            rc = ::flock(fd_, LOCK_EX);
        while (rc != 0 && errno == EINTR);
        if (rc != 0) {
            // close() may change errno, so the cause is saved first. The descriptor is closed by
            // hand because the destructor does not run for a constructor that throws.
            const int error = errno;
            ::close(fd_);
            throw core::Error(QStringLiteral("Cannot lock %1: %2")
                                  .arg(path, QString::fromLocal8Bit(std::strerror(error))));
        }
    }
    ~BuildLock() { ::close(fd_); }
    BuildLock(const BuildLock&) = delete;
    BuildLock& operator=(const BuildLock&) = delete;

private:
    int fd_;
};

void removeDatabaseFiles(const QString& path) {
    for (const char* suffix : {"", "-wal", "-shm", "-journal"})
        QFile::remove(path + QLatin1String(suffix));
}

// Built under a staging name: only a complete, seeded database takes the real name. A
// failure leaves none of the files behind.
void build(const DemoDatabase& demo) {
    const QString staging = demo.path + QStringLiteral(".part");
    removeDatabaseFiles(staging);
    session::DeploymentSettings settings;
    // The settings name the final path, not the staging file, which is gone once the rename
    // succeeds.
    settings.serverName = demo.path;
    settings.userName = QString::fromLatin1(erpdb::kDefaultUser);
    settings.password = randomSecret(24);
    settings.rolePassword = randomSecret(29);
    try {
        erpdb::CreateOptions options;
        options.rolePassword = settings.rolePassword;
        options.userName = settings.userName;
        options.userPassword = settings.password;
        erpdb::createDatabase(staging, options);
        seedFile(staging);
        // The settings must be in place before the rename: from then on other runs find the
        // database without taking the lock and expect its settings file beside it.
        writeSettings(demo.settingsFile, settings);
        if (!QFile::rename(staging, demo.path))
            throw core::Error(QStringLiteral("Cannot rename %1 to %2").arg(staging, demo.path));
    } catch (...) {
        removeDatabaseFiles(staging);
        QFile::remove(demo.settingsFile);
        throw;
    }
}

} // namespace

session::DeploymentSettings demoSettings(const DemoDatabase& demo) {
    const QSettings file(demo.settingsFile, QSettings::IniFormat);
    session::DeploymentSettings settings;
    // The server name comes from the path passed in, not from the stored ServerName, so the
    // settings still fit after the folder has been moved.
    settings.serverName = demo.path;
    settings.userName = file.value(QStringLiteral("Database/UserName")).toString();
    settings.password = file.value(QStringLiteral("Database/Password")).toString();
    settings.rolePassword = file.value(QStringLiteral("Database/RolePassword")).toString();
    return settings;
}

// The location depends on the application name, so main sets that name before run() asks for the
// folder.
QString defaultDataFolder() {
    return QStandardPaths::writableLocation(QStandardPaths::AppDataLocation);
}

DemoDatabase ensureDemoDatabase(const QString& folder) {
    const QDir dir(folder);
    DemoDatabase demo{dir.filePath(kDatabaseFile), dir.filePath(kSettingsFile)};
    // Needs no lock, since build gives the file this name only when it is complete.
    if (QFile::exists(demo.path))
        return checked(demo);
    makePrivateFolder(folder);
    // Runs started together: one builds the database, the others wait here and then use it.
    const BuildLock lock(dir.filePath(kLockFile));
    // Another run may have finished its build while this one waited for the lock; building again
    // would replace the settings file with passwords that do not match that database.
    if (QFile::exists(demo.path))
        return checked(demo);
    build(demo);
    return demo;
}

} // namespace host
