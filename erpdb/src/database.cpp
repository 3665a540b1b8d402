// Creation of the database file, its accounts and its settings.
#include "embedded_sql.h"
#include "erpdb/erpdb.h"
#include "internal.h"
#include "passwords.h"
#include "platform/core/errors.h"
#include "role_password_rules.h"
#include "sqlite_util.h"

#include <QFile>
#include <QFileInfo>
#include <QUrl>
#include <QtEndian>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace erpdb {

namespace {

// Upper-casing makes role names case-insensitive: setRolePassword and rolePasswordHash both build
// their key here, so "abc" and "ABC" reach the same row of ERPDB_SETTINGS.
QString rolePasswordSetting(const QString& role) {
    return QStringLiteral("role.%1.password_hash").arg(role.toUpper());
}

// Opens no transaction of its own, so each caller wraps it in one: createSchema alone,
// createDatabase together with the passwords.
void runSchema(sqlite3* connection) {
    sql::exec(connection, QString::fromUtf8(embedded::accountsSql));
    sql::exec(connection, QString::fromUtf8(embedded::schemaSql));
    // Comes after the scripts because setSetting needs the ERPDB_SETTINGS table to exist.
    setSetting(connection, QString::fromLatin1(kClockOffsetSetting), QStringLiteral("0"));
}

} // namespace

// The commit is reached only when both scripts and the first setting went through, so a failing
// statement leaves the work uncommitted.
void createSchema(sqlite3* connection) {
    sql::Transaction transaction(connection);
    runSchema(connection);
    transaction.commit();
}

// Adds the account or, for a name already there, replaces its password hash. The name is trimmed
// and upper-cased, so " maria " and "MARIA" are one account; the password is taken exactly as
// given. The two statements open no transaction: a caller that needs both or neither must hold
// one, as createDatabase does.
void setUser(sqlite3* connection, const QString& userName, const QString& password) {
    const QString name = userName.trimmed().toUpper();
    if (name.isEmpty() || password.isEmpty())
        throw core::Error(QStringLiteral("An account needs a name and a password."));
    sql::Statement(connection, QStringLiteral("INSERT INTO ERPDB_USERS (USERNAME, PASSWORD_HASH) "
                                              "VALUES (?1, ?2) ON CONFLICT (USERNAME) DO UPDATE "
                                              "SET PASSWORD_HASH = excluded.PASSWORD_HASH"))
        .bind(1, name)
        .bind(2, passwords::hash(password))
        .run();
    // OR IGNORE lets a repeated call, such as a password change, pass over a grant that is already
    // there.
    sql::Statement(
        connection,
        QStringLiteral("INSERT OR IGNORE INTO ERPDB_ROLE_GRANTS (USERNAME, ROLE) VALUES (?1, ?2)"))
        .bind(1, name)
        .bind(2, QString::fromLatin1(kRole))
        .run();
}

// The password rules come first, so that a password they refuse does not replace the stored hash.
void setRolePassword(sqlite3* connection, const QString& role, const QString& password) {
    requireRolePassword(role, password);
    setSetting(connection, rolePasswordSetting(role), passwords::hash(password));
}

bool isRolePassword(sqlite3* connection, const QString& role, const QString& password) {
    return passwords::verify(password, rolePasswordHash(connection, role));
}

// Returns an empty text when the file cannot be examined or gives other users neither read nor
// write access. Mode 0644 warns of "read", 0666 of "read and write"; 0660 gives no warning, since
// group access may be intended.
QString sharedFileWarning(const QString& path) {
    struct stat info {};
    if (::stat(QFile::encodeName(path).constData(), &info) != 0 ||
        (info.st_mode & (S_IROTH | S_IWOTH)) == 0)
        return {};
    return QStringLiteral("warning: other users can %1 the database %2 (mode %3): make it private "
                          "with chmod 600, or share it with a group on purpose (chmod 660).")
        .arg((info.st_mode & S_IWOTH) ? QStringLiteral("read and write") : QStringLiteral("read"),
             path, QString::number(info.st_mode & 07777, 8).rightJustified(4, QLatin1Char('0')));
}

// An unknown name gives a null QString, not an error; rolePasswordHash relies on this for a role
// without a password.
QString setting(sqlite3* connection, const QString& name) {
    sql::Statement statement(connection,
                             QStringLiteral("SELECT VALUE FROM ERPDB_SETTINGS WHERE NAME = ?1"));
    statement.bind(1, name);
    return statement.step() ? statement.text(0) : QString();
}

void setSetting(sqlite3* connection, const QString& name, const QString& value) {
    sql::Statement(connection,
                   QStringLiteral("INSERT INTO ERPDB_SETTINGS (NAME, VALUE) VALUES (?1, ?2) "
                                  "ON CONFLICT (NAME) DO UPDATE SET VALUE = excluded.VALUE"))
        .bind(1, name)
        .bind(2, value)
        .run();
}

// Builds the whole database or leaves no file behind. The checks that need no file come first, so
// a refused password creates nothing; after that, a failure inside the try block removes the file
// again.
void createDatabase(const QString& path, const CreateOptions& options) {
    configureDatabaseLayer();
    if (QFileInfo::exists(path))
        throw core::Error(QStringLiteral("%1 already exists.").arg(path));
    requireCreationPasswords(options);
    // The file is made private before SQLite writes to it, whatever the umask; SQLite gives its
    // -wal and -shm files the database file's mode.
    const QByteArray name = QFile::encodeName(path);
    // O_EXCL makes the creation fail if the path has appeared since the exists() check, so another
    // process's file is neither opened nor later deleted by the cleanup.
    const int fd = ::open(name.constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
    if (fd < 0)
        throw core::Error(QStringLiteral("Cannot create %1: %2")
                              .arg(path, QString::fromLocal8Bit(strerror(errno))));
    ::close(fd);
    sqlite3* connection = nullptr;
    const int rc = sqlite3_open_v2(name.constData(), &connection, SQLITE_OPEN_READWRITE, nullptr);
    try {
        // Tested inside the try block because SQLite can hand back a connection even when opening
        // fails; the handler then closes it and removes the new file.
        if (rc != SQLITE_OK)
            sql::fail(connection, QStringLiteral("Cannot create %1").arg(path));
        // Must precede the transaction: SQLite cannot switch to WAL mode inside one.
        sql::exec(connection, QStringLiteral("PRAGMA journal_mode = WAL"));
        sql::Transaction transaction(connection);
        runSchema(connection);
        setRolePassword(connection, QString::fromLatin1(kRole), options.rolePassword);
        setUser(connection, options.userName, options.userPassword);
        transaction.commit();
    } catch (...) {
        // The transaction object is already destroyed here, as it lives inside the try block.
        // Closing before removing matters too, so that SQLite no longer uses the files being
        // deleted. A null connection is harmless to sqlite3_close.
        sqlite3_close(connection);
        QFile::remove(path);
        QFile::remove(path + QStringLiteral("-wal"));
        QFile::remove(path + QStringLiteral("-shm"));
        throw;
    }
    sqlite3_close(connection);
}

namespace {

// SQLite takes an empty file for an empty database, and reads a file cut short until it
// reaches the missing pages: the header's page count (valid when its version field matches the
// change counter) says how long the file must be.
bool cutShort(QFile& file) {
    // Reads from the current position, so the file must be freshly opened or only peeked at.
    // SQLite's header is 100 bytes long; anything shorter, an empty file included, counts as cut
    // short.
    const QByteArray header = file.read(100);
    if (header.size() < 100)
        return true;
    const auto word = [&header](int at) {
        return qFromBigEndian<quint32>(header.constData() + at);
    };
    const quint16 storedPageSize = qFromBigEndian<quint16>(header.constData() + 16);
    // The 16-bit field cannot hold 65536, so SQLite stores that page size as 1.
    const qint64 pageSize = storedPageSize == 1 ? 65536 : storedPageSize;
    // With 4096-byte pages and a page count of 10, a file under 40960 bytes is cut short. If the
    // two counters differ, the page count may be stale and the length is not judged.
    return word(92) == word(24) && file.size() < word(28) * pageSize;
}

// The array's size of 16 includes the terminating zero, which is part of SQLite's file signature.
constexpr char kSqliteMagic[] = "SQLite format 3";

} // namespace

// True only for a file that starts as a SQLite database and then ends too early. The signature is
// peeked at, not read, so cutShort still finds the header at position 0. An empty or unreadable
// file gives false.
bool isCutShortDatabaseFile(const QString& path) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly) ||
        !file.peek(sizeof kSqliteMagic).startsWith(QByteArray(kSqliteMagic, sizeof kSqliteMagic)))
        return false;
    return cutShort(file);
}

// Looks for the ERPDB_SETTINGS table without changing the file. The length is checked first
// because SQLite would accept an empty file; a file that is not a database fails when the query is
// prepared and gives false.
bool isErpDatabaseFile(const QString& path) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly) || cutShort(file))
        return false;
    file.close();

    // Immutable: the check neither locks the file nor creates its journal files.
    const QByteArray uri = QUrl::fromLocalFile(QFileInfo(path).absoluteFilePath())
                               .toString(QUrl::FullyEncoded)
                               .toUtf8() +
                           "?immutable=1";
    sqlite3* connection = nullptr;
    bool found = false;
    if (sqlite3_open_v2(uri.constData(), &connection, SQLITE_OPEN_READONLY | SQLITE_OPEN_URI,
                        nullptr) == SQLITE_OK) {
        sqlite3_stmt* check = nullptr;
        found = sqlite3_prepare_v2(connection,
                                   "SELECT 1 FROM sqlite_master WHERE type = 'table' AND "
                                   "name = 'ERPDB_SETTINGS'",
                                   -1, &check, nullptr) == SQLITE_OK &&
                sqlite3_step(check) == SQLITE_ROW;
        // Finalized before the close, because sqlite3_close refuses a connection that still has
        // statements. Finalizing null, after a failed prepare, does nothing.
        sqlite3_finalize(check);
    }
    sqlite3_close(connection);
    return found;
}

QString rolePasswordHash(sqlite3* connection, const QString& role) {
    return setting(connection, rolePasswordSetting(role));
}

} // namespace erpdb
