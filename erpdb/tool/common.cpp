/*
 * Gives the subcommands their common steps: parsing arguments, checking and opening the target,
 * and printing. For a file, openExisting() first has requireErpDatabaseFile() check what it is,
 * then tests for write protection, and only then opens it. For a server, the address is searched
 * for a password before any connection is made. Refusals are raised as core::Error, while usage
 * errors are printed and come back as an exit code.
 */
#include "common.h"

#include "erpdb/erpdb.h"
#include "erpdb/server.h"
#include "platform/core/errors.h"
#include "platform/core/file_access.h"
#include "platform/db/connection.h"

#include <QDate>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <cstdio>

namespace erpdb::tool {

void requireErpDatabaseFile(const QString& path) {
    if (!QFileInfo::exists(path))
        throw core::Error(
            QStringLiteral("%1 does not exist (create it with: erpdb create %1).").arg(path));
    // The cut-short test only picks the message: a damaged file needs a backup, while a file of
    // another kind was simply the wrong argument.
    if (!isErpDatabaseFile(path))
        throw core::Error(isCutShortDatabaseFile(path)
                              ? QStringLiteral("%1 is damaged: it is shorter than its header says "
                                               "(cut short). Restore it from a backup.")
                                    .arg(path)
                              : QStringLiteral("%1 is not an ERP database.").arg(path));
    warnIfShared(path);
}

RawConnection openExisting(const QString& path) {
    requireErpDatabaseFile(path);
    // The folder counts too, because SQLite creates its journal or WAL files beside the database.
    if (core::isWriteProtected(path) || core::isWriteProtected(QFileInfo(path).absolutePath()))
        throw core::Error(QStringLiteral("%1: ORA-16000: database open for read-only access "
                                         "(the file or its folder is write-protected; nothing "
                                         "was written).")
                              .arg(path));
    sqlite3* raw = nullptr;
    // Without SQLITE_OPEN_CREATE, a file that disappears after the check gives an error instead of
    // a new empty database.
    const int rc =
        sqlite3_open_v2(QFile::encodeName(path).constData(), &raw, SQLITE_OPEN_READWRITE, nullptr);
    // Owned before rc is tested: a failed open usually still returns a handle, which carries the
    // message and has to be closed.
    RawConnection connection(raw);
    if (rc != SQLITE_OK)
        throw core::Error(
            QStringLiteral("%1: %2").arg(path, QString::fromUtf8(sqlite3_errmsg(raw))));
    // Waits up to 5 seconds for another program's lock before reporting that the database is busy.
    sqlite3_busy_timeout(raw, 5000);
    // SQLite keeps this setting per connection and normally starts with it off, so each open has
    // to turn it on.
    sqlite3_exec(raw, "PRAGMA foreign_keys = ON", nullptr, nullptr, nullptr);
    return connection;
}

void refusePasswordInAddress(const QString& target) {
    // Looks for a colon before the first @: u:p@h/d matches after the scheme, while in u@h:5432/d
    // the colon belongs to the port and does not.
    static const QRegularExpression uriPassword(QStringLiteral("^postgres(ql)?://[^/@]*:[^/@]*@"),
                                                QRegularExpression::CaseInsensitiveOption);
    // Finds the key at the start, after a space, or as a URI parameter after ? or &, with blanks
    // allowed before the equals sign.
    static const QRegularExpression keyPassword(QStringLiteral("(^|[\\s?&])password\\s*="),
                                                QRegularExpression::CaseInsensitiveOption);
    if (uriPassword.match(target).hasMatch() || keyPassword.match(target).hasMatch())
        throw core::Error(QStringLiteral("Put the server password in PGPASSWORD or ~/.pgpass, "
                                         "not in the address: a command line is visible to "
                                         "every user of the machine."));
}

std::unique_ptr<db::Connection> openServerAdministrationChecked(const QString& target) {
    refusePasswordInAddress(target);
    auto admin = openServerAdministration(target);
    if (!isErpServerDatabase(*admin))
        throw core::Error(QStringLiteral("The server database is not an ERP database (create it "
                                         "with: erpdb create ADDRESS)."));
    return admin;
}

bool parseArguments(QCommandLineParser& parser, const QStringList& args, const QString& command,
                    int& exitCode) {
    const auto help = parser.addHelpOption();
    // parse() expects the program name first, and args comes without it. Unlike process(), it
    // returns on an error instead of ending the program.
    if (!parser.parse(QStringList{QStringLiteral("erpdb ") + command} + args)) {
        printError(parser.errorText());
        printError(parser.helpText());
        exitCode = 2;
        return false;
    }
    if (parser.isSet(help)) {
        printLine(parser.helpText());
        exitCode = 0;
        return false;
    }
    // exitCode is not touched here; it has a meaning only when the result is false.
    return true;
}

QDate parseDate(const QString& text, const QString& option) {
    // Days that do not exist are refused as well as wrong formats: 31/02/2024 gives an invalid
    // date.
    const QDate date = QDate::fromString(text, QStringLiteral("dd/MM/yyyy"));
    if (!date.isValid())
        throw core::Error(
            QStringLiteral("--%1: '%2' is not a date (dd/mm/yyyy).").arg(option, text));
    return date;
}

QString accountChangeText(const QString& name, AccountChange change) {
    switch (change) {
    case AccountChange::Created:
        return QStringLiteral("Created the login %1, an account of this database.").arg(name);
    case AccountChange::PasswordChanged:
        return QStringLiteral("Changed the password of the account %1 (for the whole server).")
            .arg(name);
    case AccountChange::Joined:
        return QStringLiteral("The login %1, an account of another ERP database of the server, is "
                              "now an account of this one too; its password is unchanged.")
            .arg(name);
    case AccountChange::Adopted:
        return QStringLiteral("Adopted the existing login %1 as an account of this database: its "
                              "password is set for the whole server and it no longer inherits "
                              "the rights of its roles (NOINHERIT).")
            .arg(name);
    }
    // Reached only by a value outside the enumerators handled above.
    return {};
}

void warnIfShared(const QString& path) {
    static QStringList warned;
    const QString warning = sharedFileWarning(path);
    // Paths are compared as written, so erp.db and ./erp.db would each get a warning.
    if (warning.isEmpty() || warned.contains(path))
        return;
    warned << path;
    printError(QStringLiteral("erpdb: ") + warning);
}

void printError(const QString& message) {
    // Errors and warnings go to stderr, which keeps them out of output that is piped from stdout.
    std::fputs(message.toLocal8Bit().constData(), stderr);
    std::fputc('\n', stderr);
}

void printLine(const QString& text) {
    std::fputs(text.toLocal8Bit().constData(), stdout);
    std::fputc('\n', stdout);
}

} // namespace erpdb::tool
