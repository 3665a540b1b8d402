#pragma once
// The ERP database on a PostgreSQL server: the same schema and server side as the file, with
// accounts as the server's login roles and the role VAREK_USER as a group role of the
// database (see README, "The database on a PostgreSQL server").

#include "erpdb/erpdb.h"

#include <QString>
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
/// ERP session is prepared on it. Raises db::DatabaseError when the server refuses.
std::unique_ptr<db::Connection> openServerAdministration(const QString& conninfo);

/// Whether the connection's database holds the ERP objects.
bool isErpServerDatabase(db::Connection& connection);

/// Creates the ERP objects in the existing, empty database `conninfo` in one transaction:
/// the schemas VAREK* with their tables, indexes and views, the layer's "ora" functions, the
/// packages, the group role for VAREK_USER with the role password, and the first account as
/// a login role. Needs an administrator that may create roles. Raises core::Error (or
/// db::DatabaseError) when the database already holds ERP objects, a password is missing or
/// not valid, or the server fails; a failed creation leaves no object and no new role.
void createServerDatabase(const QString& conninfo, const CreateOptions& options);

/// Creates the login role `userName` (upper case) or changes its password, and makes it a
/// member of the database's group role without inheriting its rights. The password reaches
/// the server only as a SCRAM verifier.
void setServerUser(db::Connection& admin, const QString& userName, const QString& password);
/// Sets the password that SET ROLE checks (stored as a bcrypt hash that logins cannot read).
void setServerRolePassword(db::Connection& admin, const QString& role, const QString& password);
/// Whether `password` is the role's current password.
bool isServerRolePassword(db::Connection& admin, const QString& role, const QString& password);
/// A setting of the server database; empty when not set.
QString serverSetting(db::Connection& admin, const QString& name);
void setServerSetting(db::Connection& admin, const QString& name, const QString& value);

/// What the server hook does for one connection to an ERP database: the session-private
/// temporary tables, and SYSDATE's clock offset. Does nothing on a database without the ERP
/// objects. Raises db::DatabaseError.
void prepareServerConnection(db::Connection& connection, const db::ConnectParams& params);

} // namespace erpdb
