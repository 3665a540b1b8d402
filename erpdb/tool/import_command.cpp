/*
 * Runs the import subcommand: it checks the arguments, opens the target and hands the CSV file to
 * importCsvFile, then reports the row count. PATH decides the route, a server name going through
 * the administration session and anything else through openExisting, and both routes end in the
 * same import call. Wrong usage returns 2, while a failure leaves as an exception and no success
 * line is printed.
 */
#include "commands.h"
#include "common.h"
#include "erpdb/csv_import.h"
#include "platform/db/connection.h"
#include "platform/db/driver.h"

namespace erpdb::tool {

int importCommand(const QStringList& args) {
    QCommandLineParser parser;
    parser.setApplicationDescription(QStringLiteral(
        "Imports the rows of a CSV file into a table of the ERP schema, all or nothing.\n"
        "The header row names the columns (any subset; the others take their defaults). Fields "
        "are\n"
        "comma-separated, optionally in double quotes (\"\" for a quote, line breaks allowed "
        "inside).\n"
        "An empty field is NULL; dates read dd/mm/yyyy [hh:mm:ss]; numbers use '.' or ',' as the\n"
        "decimal mark; BLOB fields are base64."));
    parser.addPositionalArgument(QStringLiteral("PATH"), QString::fromLatin1(kTargetHelp));
    parser.addPositionalArgument(QStringLiteral("TABLE"),
                                 QStringLiteral("The table, e.g. VAREK_MAT.FORNECEDOR."));
    parser.addPositionalArgument(QStringLiteral("FILE"), QStringLiteral("The CSV file."));
    int exitCode = 0;
    if (!parseArguments(parser, args, QStringLiteral("import"), exitCode))
        return exitCode;
    const QStringList positional = parser.positionalArguments();
    if (positional.size() != 3) {
        printError(parser.helpText());
        return 2;
    }
    int rows = 0;
    // The session or connection stays in scope until importCsvFile returns, since the import works
    // through it.
    if (db::isServerName(positional[0])) {
        const auto admin = openServerAdministrationChecked(positional[0]);
        rows = importCsvFile(admin->postgres(), positional[1], positional[2]);
    } else {
        auto connection = openExisting(positional[0]);
        rows = importCsvFile(connection.get(), positional[1], positional[2]);
    }
    // Only the message upper-cases the table name; the import received it as typed.
    printLine(QStringLiteral("%1 rows imported into %2.").arg(rows).arg(positional[1].toUpper()));
    return 0;
}

} // namespace erpdb::tool
