#pragma once
// What the erpdb subcommands share: argument parsing, the database file, output.

#include <QCommandLineParser>
#include <QString>
#include <memory>
#include <sqlite3.h>

namespace erpdb::tool {

/// Environment variables that carry the deployment's secrets and login.
inline constexpr char kRolePasswordVar[] = "VAREK_ROLE_PASSWORD";
inline constexpr char kNewRolePasswordVar[] = "VAREK_NEW_ROLE_PASSWORD";
inline constexpr char kUserVar[] = "VAREK_DB_USER";
inline constexpr char kPasswordVar[] = "VAREK_DB_PASSWORD";

struct Closer {
    void operator()(sqlite3* connection) const { sqlite3_close(connection); }
};
using RawConnection = std::unique_ptr<sqlite3, Closer>;

/// Opens an existing ERP database file for administration (foreign keys on), warning when
/// others can read it. Raises core::Error when the file is missing or is not an ERP database.
RawConnection openExisting(const QString& path);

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
