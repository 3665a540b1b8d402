/*
 * Runs the create command: it reads the arguments, takes the passwords and the account name from
 * the environment, and creates either a server database or a file, depending on the form of PATH.
 * Both ways share one CreateOptions. Usage errors return 2, and other refusals leave as
 * exceptions.
 */
#include "commands.h"
#include "common.h"
#include "erpdb/erpdb.h"
#include "erpdb/server.h"
#include "platform/core/errors.h"
#include "platform/db/driver.h"

namespace erpdb::tool {

int createCommand(const QStringList& args) {
    QCommandLineParser parser;
    parser.setApplicationDescription(QStringLiteral(
        "Creates a new ERP database (a file, or the objects in an empty server database) with the "
        "schema,\nthe role VAREK_USER and the first account.\n"
        "The role's password comes from VAREK_ROLE_PASSWORD; the account is VAREK_DB_USER (default "
        "VAREK) with the password VAREK_DB_PASSWORD."));
    parser.addPositionalArgument(QStringLiteral("PATH"), QString::fromLatin1(kTargetHelp));
    const QCommandLineOption adopt(
        QStringLiteral("adopt"),
        QStringLiteral("On a server: let an existing login that is no ERP account become the "
                       "first account (its password is then set for the whole server). An "
                       "account of another ERP database joins without it, keeping its password."));
    parser.addOption(adopt);
    int exitCode = 0;
    // False also covers --help, where exitCode is 0, so the code is passed on as it is.
    if (!parseArguments(parser, args, QStringLiteral("create"), exitCode))
        return exitCode;
    if (parser.positionalArguments().size() != 1) {
        printError(parser.helpText());
        return 2;
    }
    CreateOptions options;
    options.rolePassword = qEnvironmentVariable(kRolePasswordVar);
    // The default applies only when the variable is not set at all.
    options.userName = qEnvironmentVariable(kUserVar, QString::fromLatin1(kDefaultUser));
    options.userPassword = qEnvironmentVariable(kPasswordVar);
    options.adoptExistingLogin = parser.isSet(adopt);
    // An unset password and an empty one count the same, and the test comes before the target is
    // touched, so a refusal here creates nothing.
    if (options.rolePassword.isEmpty() || options.userPassword.isEmpty())
        throw core::Error(
            QStringLiteral("set %1 and %2 in the environment first.")
                .arg(QString::fromLatin1(kRolePasswordVar), QString::fromLatin1(kPasswordVar)));
    const QString path = parser.positionalArguments().first();
    if (db::isServerName(path)) {
        // Checked before createServerDatabase() is given the address.
        refusePasswordInAddress(path);
        const ServerCreation created = createServerDatabase(path, options);
        // Warnings do not change the result: the database has been created and the command still
        // returns 0.
        for (const QString& warning : created.warnings)
            printError(QStringLiteral("erpdb: warning: ") + warning);
        // The address is not echoed: it may name a login.
        printLine(QStringLiteral("Created the ERP database on the server."));
        printLine(accountChangeText(db::loginName(options.userName), created.account));
        return 0;
    }
    createDatabase(path, options);
    printLine(QStringLiteral("Created %1 (account %2).").arg(path, options.userName.toUpper()));
    return 0;
}

} // namespace erpdb::tool
