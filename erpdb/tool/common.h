#pragma once
// What the erpdb subcommands share: argument parsing, the database file, output.

#include "erpdb/server.h"

#include <QCommandLineParser>
#include <QString>
#include <memory>
#include <sqlite3.h>

namespace db {
class Connection;
}

namespace erpdb::tool {

/// Environment variables that carry the deployment's secrets and login.
inline constexpr char kRolePasswordVar[] = "VAREK_ROLE_PASSWORD";
inline constexpr char kNewRolePasswordVar[] = "VAREK_NEW_ROLE_PASSWORD";
inline constexpr char kUserVar[] = "VAREK_DB_USER";
inline constexpr char kPasswordVar[] = "VAREK_DB_PASSWORD";

/// What a PATH argument may name.
inline constexpr char kTargetHelp[] =
    "The database file, or a server database: postgresql://[user@]host[:port]/dbname or a libpq "
    "key/value string (the password comes from PGPASSWORD or ~/.pgpass, never the command line).";

struct Closer {
    void operator()(sqlite3* connection) const { sqlite3_close(connection); }
};
using RawConnection = std::unique_ptr<sqlite3, Closer>;

/// Raises core::Error when the file is missing or is not an ERP database; warns when others
/// can read it.
void requireErpDatabaseFile(const QString& path);

/// Opens an existing ERP database file to change it (foreign keys on), after
/// requireErpDatabaseFile. A file that is write-protected, or lies in a write-protected folder,
/// is refused with ORA-16000 before anything is written, as erp-host and `erpdb sql` open it
/// read-only: its mode decides, for root too.
RawConnection openExisting(const QString& path);

/// Refuses a server address that carries a password: command lines are visible to every user
/// of the machine.
void refusePasswordInAddress(const QString& target);

/// An administration connection to an ERP database on a server (password refused in the
/// address). Raises core::Error when the database holds no ERP objects.
std::unique_ptr<db::Connection> openServerAdministrationChecked(const QString& target);

/// What setServerUser did to `name`, in a sentence.
QString accountChangeText(const QString& name, AccountChange change);

/// Says on stderr, once per file, when users other than the owner's group can read or write it.
void warnIfShared(const QString& path);

/// Parses `args` with `parser` (which gets --help); prints usage and returns false on
/// --help or a usage error (exitCode says which).
bool parseArguments(QCommandLineParser& parser, const QStringList& args, const QString& command,
                    int& exitCode);

/// Reads a "dd/mm/yyyy" date; raises core::Error naming the option otherwise.
QDate parseDate(const QString& text, const QString& option);

void printError(const QString& message);
void printLine(const QString& text);

} // namespace erpdb::tool
