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
                       "and grants it the "
                       "role VAREK_USER."));
    parser.addPositionalArgument(QStringLiteral("PATH"), QString::fromLatin1(kTargetHelp));
    parser.addPositionalArgument(QStringLiteral("NAME"),
                                 QStringLiteral("The account's login name."));
    int exitCode = 0;
    if (!parseArguments(parser, args, QStringLiteral("user"), exitCode))
        return exitCode;
    const QStringList positional = parser.positionalArguments();
    if (positional.size() != 2) {
        printError(parser.helpText());
        return 2;
    }
    const QString password = qEnvironmentVariable(kPasswordVar);
    if (password.isEmpty())
        throw core::Error(QStringLiteral("set %1 in the environment first.")
                              .arg(QString::fromLatin1(kPasswordVar)));
    if (db::isServerName(positional[0])) {
        auto admin = openServerAdministrationChecked(positional[0]);
        setServerUser(*admin, positional[1], password);
    } else {
        auto connection = openExisting(positional[0]);
        setUser(connection.get(), positional[1], password);
    }
    printLine(QStringLiteral("Account %1 set.").arg(positional[1].trimmed().toUpper()));
    return 0;
}

} // namespace erpdb::tool
