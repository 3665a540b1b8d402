/*
 * Changes the password of the database role named by kRole, on a server or in a database file.
 * Both passwords are read from the environment, and the current one is verified against the target
 * before the new one is set. The two branches follow the same steps with different helpers, and a
 * mismatch throws the same message in either, leaving the role as it was.
 */
#include "commands.h"
#include "common.h"
#include "erpdb/erpdb.h"
#include "erpdb/server.h"
#include "platform/core/errors.h"
#include "platform/db/connection.h"
#include "platform/db/driver.h"

namespace erpdb::tool {

int rolePasswordCommand(const QStringList& args) {
    QCommandLineParser parser;
    parser.setApplicationDescription(
        QStringLiteral("Changes the password of the role VAREK_USER. The current password comes "
                       "from VAREK_ROLE_PASSWORD,\n"
                       "the new one from VAREK_NEW_ROLE_PASSWORD (letters, digits and '_'; the "
                       "letter case counts)."));
    parser.addPositionalArgument(QStringLiteral("PATH"), QString::fromLatin1(kTargetHelp));
    int exitCode = 0;
    if (!parseArguments(parser, args, QStringLiteral("role-password"), exitCode))
        return exitCode;
    if (parser.positionalArguments().size() != 1) {
        printError(parser.helpText());
        return 2;
    }
    const QString current = qEnvironmentVariable(kRolePasswordVar);
    const QString next = qEnvironmentVariable(kNewRolePasswordVar);
    // An unset variable reads as an empty string, so unset and empty are refused alike, before the
    // target is opened.
    if (current.isEmpty() || next.isEmpty())
        throw core::Error(QStringLiteral("set %1 (the current password) and %2 (the new one) in "
                                         "the environment first.")
                              .arg(QString::fromLatin1(kRolePasswordVar),
                                   QString::fromLatin1(kNewRolePasswordVar)));
    const QString target = parser.positionalArguments().first();
    const QString role = QString::fromLatin1(kRole);
    // Built once for both branches. It names the variable that held the wrong value, not the value
    // itself.
    const QString wrong = QStringLiteral("%1 is not the current password of the role %2.")
                              .arg(QString::fromLatin1(kRolePasswordVar), role);
    if (db::isServerName(target)) {
        auto admin = openServerAdministrationChecked(target);
        // The check has to come before the change: setServerRolePassword is not given the current
        // password, so it could not compare it.
        if (!isServerRolePassword(*admin, role, current))
            throw core::Error(wrong);
        setServerRolePassword(*admin, role, next);
    } else {
        auto connection = openExisting(target);
        if (!isRolePassword(connection.get(), role, current))
            throw core::Error(wrong);
        setRolePassword(connection.get(), role, next);
    }
    printLine(QStringLiteral("The password of the role %1 is changed.").arg(role));
    return 0;
}

} // namespace erpdb::tool
