/*
 * Creates an account or sets its password, on a server or in a database file. The password comes
 * from the environment and is required before the target is opened. The server branch goes through
 * the administration session and prints what setServerUser reports as changed; the file branch
 * calls setUser and prints a fixed line.
 */
#include "commands.h"
#include "common.h"
#include "erpdb/erpdb.h"
#include "erpdb/server.h"
#include "platform/core/errors.h"
#include "platform/db/connection.h"
#include "platform/db/driver.h"

namespace erpdb::tool {

int userCommand(const QStringList& args) {
    QCommandLineParser parser;
    parser.setApplicationDescription(
        QStringLiteral("Creates an account or changes its password (taken from VAREK_DB_PASSWORD) "
                       "and grants it the role VAREK_USER.\n"
                       "On a server, a login that exists and is not yet an account of this "
                       "database is left alone unless --adopt says otherwise; a superuser never "
                       "changes."));
    parser.addPositionalArgument(QStringLiteral("PATH"), QString::fromLatin1(kTargetHelp));
    parser.addPositionalArgument(QStringLiteral("NAME"),
                                 QStringLiteral("The account's login name (upper-cased unless in "
                                                "double quotes)."));
    const QCommandLineOption adopt(
        QStringLiteral("adopt"),
        QStringLiteral("On a server: make an existing login (another application's, or an "
                       "account of another ERP database) an account of this database, setting "
                       "its password for the whole server and making it NOINHERIT."));
    parser.addOption(adopt);
    int exitCode = 0;
    if (!parseArguments(parser, args, QStringLiteral("user"), exitCode))
        return exitCode;
    const QStringList positional = parser.positionalArguments();
    if (positional.size() != 2) {
        printError(parser.helpText());
        return 2;
    }
    const QString password = qEnvironmentVariable(kPasswordVar);
    // Unset and empty read the same here, so an account is never given an empty password by a
    // forgotten variable.
    if (password.isEmpty())
        throw core::Error(QStringLiteral("set %1 in the environment first.")
                              .arg(QString::fromLatin1(kPasswordVar)));
    // The converted form of the name is used in both messages and by setUser, while setServerUser
    // receives the name as typed.
    const QString name = db::loginName(positional[1]);
    if (db::isServerName(positional[0])) {
        auto admin = openServerAdministrationChecked(positional[0]);
        // --adopt is read only on this path; for a database file it has no effect.
        const AccountChange change =
            setServerUser(*admin, positional[1], password, {false, parser.isSet(adopt)});
        printLine(accountChangeText(name, change));
        return 0;
    }
    auto connection = openExisting(positional[0]);
    setUser(connection.get(), name, password);
    printLine(QStringLiteral("Account %1 set.").arg(name));
    return 0;
}

} // namespace erpdb::tool
