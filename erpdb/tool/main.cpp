// erpdb: create, seed and query the embedded ERP database.
#include "commands.h"
#include "common.h"
#include "erpdb/erpdb.h"
#include "platform/core/errors.h"
#include "version/version.h"

#include <QCoreApplication>
#include <QStringDecoder>
#include <functional>
#include <map>

namespace {

// A raw string, so quotes need no escaping, but a closing parenthesis directly followed by a quote
// would end it. The command list is kept by hand: a new entry in the map in main needs its line
// here too.
const char* const kUsage = R"(Usage: erpdb COMMAND [ARGUMENTS...]
       erpdb --version

Commands:
  create PATH [--adopt]             create a new ERP database (a file, or on a server)
  seed PATH [--notes N] [--seed S] [--from dd/mm/yyyy --to dd/mm/yyyy]
                                    fill a new database with demo data
  import PATH TABLE FILE.csv        import CSV rows into a table (all or nothing)
  sql PATH [options] STATEMENT...   run Oracle-dialect statements in one session
  user PATH NAME [--adopt]          create an account or change its password
  role-password PATH                change the password of the role VAREK_USER

"erpdb COMMAND --help" describes each command. Secrets come from the environment:
VAREK_ROLE_PASSWORD (the role's password), VAREK_DB_USER and VAREK_DB_PASSWORD (the login),
VAREK_NEW_ROLE_PASSWORD (for role-password). On a server, the administrator's password comes
from PGPASSWORD or ~/.pgpass, an account's from VAREK_DB_PASSWORD only; a statement that gets
no byte for VAREK_DB_READ_TIMEOUT seconds (default 30, 0 for no limit) fails with ORA-12609.)";

} // namespace

// Exit codes: 2 for wrong usage found here or in a command, 1 for a command that threw, otherwise
// what the command returned.
int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    erpdb::configureDatabaseLayer();
    using erpdb::tool::printError;
    using erpdb::tool::printLine;
    // A file name in another encoding would be written, and reported, with replacement
    // characters in place of its bytes.
    for (int i = 1; i < argc; ++i) {
        // A fresh decoder for each argument keeps an error in one from being reported against the
        // next. The number in the message counts from 1 at the command name, so a bad FILE in
        // "erpdb import PATH TABLE FILE" is argument 4.
        QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
        const QString argument = utf8(QByteArrayView(argv[i]));
        if (utf8.hasError()) {
            printError(QStringLiteral("erpdb: argument %1 (%2) is not valid UTF-8; erpdb takes "
                                      "file names in UTF-8 only.")
                           .arg(i)
                           .arg(argument));
            return 2;
        }
    }
    QStringList args = app.arguments().mid(1);
    // Asking for help succeeds with 0; giving no arguments prints the same text through printError
    // and returns 2.
    if (args.isEmpty() || args.first() == QLatin1String("--help") ||
        args.first() == QLatin1String("-h")) {
        (args.isEmpty() ? printError : printLine)(QString::fromUtf8(kUsage));
        return args.isEmpty() ? 2 : 0;
    }
    if (args.first() == QLatin1String("--version")) {
        printLine(QString::fromStdString(version::text("erpdb")));
        return 0;
    }
    const std::map<QString, std::function<int(const QStringList&)>> commands{
        {QStringLiteral("create"), erpdb::tool::createCommand},
        {QStringLiteral("seed"), erpdb::tool::seedCommand},
        {QStringLiteral("import"), erpdb::tool::importCommand},
        {QStringLiteral("sql"), erpdb::tool::sqlCommand},
        {QStringLiteral("user"), erpdb::tool::userCommand},
        {QStringLiteral("role-password"), erpdb::tool::rolePasswordCommand},
    };
    // The name is taken off the list, so a command sees only its own arguments. The lookup is
    // exact: "Import" is an unknown command.
    const QString name = args.takeFirst();
    const auto command = commands.find(name);
    if (command == commands.end()) {
        printError(QStringLiteral("erpdb: unknown command '%1'.\n\n%2")
                       .arg(name, QString::fromUtf8(kUsage)));
        return 2;
    }
    // Commands throw for bad option values and failed work instead of printing. This turns each
    // std::exception into one line with the command's name in front and exit code 1.
    try {
        return command->second(args);
    } catch (const std::exception& e) {
        printError(QStringLiteral("erpdb %1: %2").arg(name, core::messageOf(e)));
        return 1;
    }
}
