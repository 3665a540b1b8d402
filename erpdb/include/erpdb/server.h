#pragma once
// The ERP database on a PostgreSQL server: the same schema and server side as the file, with
// accounts as the server's login roles and the role VAREK_USER as a group role of the
// database (see README, "The database on a PostgreSQL server").

#include "erpdb/erpdb.h"

#include <QString>
#include <QStringList>
#include <memory>

namespace db {
class Connection;
class ConnectParams;
} // namespace db

namespace erpdb {

/// The server's group role that stands for VAREK_USER in the database `databaseName`:
/// "VAREK_USER@<database>". Roles are shared by all databases of a server; the name keeps
/// two ERP databases on one server apart. Raises core::Error when the name would exceed the
/// server's 63 bytes.
QString serverRoleName(const QString& databaseName);

/// An administration connection to the server database `conninfo` (a "postgresql://" URI or
/// a libpq key/value string): the login is the one the URI or the PG* environment names. No
/// ERP session is prepared on it; a superuser's session logs none of its statements. Raises
/// db::DatabaseError when the server refuses.
std::unique_ptr<db::Connection> openServerAdministration(const QString& conninfo);

/// Whether the connection's database holds the ERP objects.
bool isErpServerDatabase(db::Connection& connection);

/// What setServerUser did to a login.
enum class AccountChange {
    Created,         ///< a new login, an account of this database
    PasswordChanged, ///< an account of this database: its password set
    Joined,          ///< an account of another ERP database made one of this too, password kept
    Adopted,         ///< another login made an account of this database, its password set
};

/// How setServerUser treats a login of the server that is not an account of this database
/// (it refuses a superuser always).
struct ExistingLogins {
    /// An account of another ERP database on the server joins this one; its password, the
    /// other database's too, is kept.
    bool joinAccounts = false;
    /// Any other login is made an account of this one: its password set server-wide, NOINHERIT.
    bool adopt = false;
};

/// What createServerDatabase did: the first account, and what the administrator should know
/// (a collation other than C).
struct ServerCreation {
    AccountChange account = AccountChange::Created;
    QStringList warnings;
};

/// Creates the ERP objects in the existing, empty database `conninfo` in one transaction:
/// the schemas VAREK* with their tables (kept in the administrator's storage schemas, behind
/// views that open only to a session that proved the role's password) and views, the layer's
/// "ora" functions, the packages, the group role for VAREK_USER with the role password, and
/// the first account as a login role (joining it when it is an account of
/// another ERP database, adopting another login only with `options.adoptExistingLogin`).
/// Needs an administrator that may create roles. Raises core::Error (or db::DatabaseError)
/// when the database already holds ERP objects, a password is missing or not valid, the first
/// account may not be taken, or the server fails; a failed creation leaves no object and no new
/// role.
ServerCreation createServerDatabase(const QString& conninfo, const CreateOptions& options);

/// Creates the login role `userName` (upper case) or changes the password of an account of
/// this database, and makes it a member of the database's group role without inheriting its
/// rights. Another login of the server is taken only as `existing` allows, a superuser never
/// (core::Error). The password reaches the server only as a SCRAM verifier; raises core::Error
/// when this session's statements are logged and the administrator may not stop that.
AccountChange setServerUser(db::Connection& admin, const QString& userName, const QString& password,
                            ExistingLogins existing = {});
/// Sets the password that SET ROLE checks: a bcrypt hash made here (the server never sees the
/// password), which logins cannot read.
void setServerRolePassword(db::Connection& admin, const QString& role, const QString& password);
/// Whether `password` is the role's current password (checked here against its hash).
bool isServerRolePassword(db::Connection& admin, const QString& role, const QString& password);
/// A setting of the server database; empty when not set.
QString serverSetting(db::Connection& admin, const QString& name);
void setServerSetting(db::Connection& admin, const QString& name, const QString& value);

/// What the server hook does for one connection to an ERP database: the session-private
/// temporary tables, and SYSDATE's clock offset. Does nothing on a database without the ERP
/// objects. Raises db::DatabaseError.
void prepareServerConnection(db::Connection& connection, const db::ConnectParams& params);

} // namespace erpdb
