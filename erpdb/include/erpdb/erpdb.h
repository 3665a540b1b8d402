#pragma once
// The embedded ERP database: one SQLite file with the ERP schema, its accounts and settings,
// and the server side (packages, session tables, role checks) that every connection gets.

#include "platform/db/role_password.h"

#include <QString>

struct sqlite3;

namespace db {
class ConnectParams;
}

namespace erpdb {

/// The role that opens the ERP objects to a session.
inline constexpr char kRole[] = "VAREK_USER";
/// Setting: seconds added to the server clock (SYSDATE); may be negative.
inline constexpr char kClockOffsetSetting[] = "clock_offset_seconds";
/// The first account of a new database, and the login when none is named.
inline constexpr char kDefaultUser[] = "VAREK";

/// The secrets and the first account of a new database. Passwords are stored hashed.
/// The login a program's session uses on `database`: `explicitUser` (a command-line option or
/// VAREK_DB_USER) when given, else the login a server address names, else VAREK; upper case
/// unless written in double quotes, as Oracle reads a name. Raises core::Error when the address
/// names another login than `explicitUser`.
QString sessionLogin(const QString& database, const QString& explicitUser);

struct CreateOptions {
    /// Password of the role VAREK_USER (the deployment's role password).
    QString rolePassword;
    /// The first login, granted the role.
    QString userName = QString::fromLatin1(kDefaultUser);
    QString userPassword;
    /// On a server: an existing login that is no ERP account may become the first account.
    bool adoptExistingLogin = false;
};

/// Creates a new database file, readable and writable by its owner only, with the schema, the
/// role and the first account. Raises core::Error when the file already exists, a password is
/// empty, the role password is not valid (isValidRolePassword) or SQLite fails; a failed
/// creation leaves no file behind.
void createDatabase(const QString& path, const CreateOptions& options);

/// Whether the file at `path` is an ERP database, read without changing it. False for a file
/// that is missing, empty, shorter than its header says or not an SQLite database.
bool isErpDatabaseFile(const QString& path);

/// Whether the file at `path` is an SQLite database cut short: its header says it holds more
/// pages than it does (a copy or a disk that failed part way). Such a file is damaged rather
/// than something else.
bool isCutShortDatabaseFile(const QString& path);

/// A warning for a database file that users other than its owner and group can read or write;
/// empty when the file is private (or missing).
QString sharedFileWarning(const QString& path);

/// Runs the schema's DDL on an open, empty connection (one transaction).
void createSchema(sqlite3* connection);

/// Creates the account or changes its password, and grants it the role.
void setUser(sqlite3* connection, const QString& userName, const QString& password);
/// Whether a role password can be written into SET ROLE ... IDENTIFIED BY (the database
/// layer's rule).
using db::isValidRolePassword;
/// Sets the password that SET ROLE checks for the role; raises core::Error for a password that
/// is not valid.
void setRolePassword(sqlite3* connection, const QString& role, const QString& password);
/// Whether `password` is the role's current password.
bool isRolePassword(sqlite3* connection, const QString& role, const QString& password);

/// A setting of the database; empty when not set.
QString setting(sqlite3* connection, const QString& name);
void setSetting(sqlite3* connection, const QString& name, const QString& value);

/// Tells the database layer the ERP's schemas, its server settings' prefix ("varek"), the
/// program's name on a server ("varek") and the read timeout's variable
/// (VAREK_DB_READ_TIMEOUT). Every entry point that connects or creates a database calls it.
void configureDatabaseLayer();

/// Configures the database layer, then adds the server side to every connection it opens from
/// now on (once per process; later calls do nothing).
void installConnectionHook();

/// What the hook does for one connection: checks the login (ORA-01017 for a bad one), sets
/// the session's user, creates the session-private tables, registers the packages and the
/// role check, and applies the clock offset. Raises db::DatabaseError.
void prepareConnection(sqlite3* connection, const db::ConnectParams& params);

} // namespace erpdb
