/*
 * Turns the argument vector into Options to run with, or into an exit code and a text to print.
 * parseCommandLine decodes the arguments strictly and hands the list to parseOptions, which
 * registers the options, answers help and version requests, checks the general values and then,
 * when --pdf or --xlsx is given, lets batchRequest fill the batch part. A bad value returns at
 * once through refusal, so just the first problem found is reported. Nothing is printed here and
 * the process is not ended; the caller does both from the ParseResult.
 */
#include "options.h"

#include "version/version.h"

#include <QCommandLineParser>
#include <QDate>
#include <QRegularExpression>
#include <QStringDecoder>
#include <variant>

namespace host {

namespace {

// Accepts 1 up to the largest int. An empty text, trailing letters or an overflow make toInt clear
// ok; 0 and negative numbers parse but fall to the range test.
std::optional<int> positiveNumber(const QString& text) {
    bool ok = false;
    const int value = text.toInt(&ok);
    if (!ok || value < 1)
        return std::nullopt;
    return value;
}

// Leaves options unset, which tells the caller not to run, and uses exit code 2, apart from the 0
// of help and version.
ParseResult refusal(const QString& text) {
    ParseResult result;
    result.exitCode = 2;
    result.text = text + QStringLiteral("\nerp-host --help lists the options.");
    return result;
}

// The batch options: the files to write, and the report window's filters.
struct BatchOptions {
    QCommandLineOption pdf{QStringLiteral("pdf"),
                           QStringLiteral("Batch mode: fills the report window from the options "
                                          "below, prints the report to this PDF file and ends; "
                                          "a refusal goes to stderr with a non-zero exit."),
                           QStringLiteral("FILE")};
    QCommandLineOption xlsx{QStringLiteral("xlsx"),
                            QStringLiteral("Batch mode: as --pdf, the report's rows exported to "
                                           "this workbook file (with --pdf or instead of it)."),
                            QStringLiteral("FILE")};
    QCommandLineOption from{QStringLiteral("from"),
                            QStringLiteral("Batch: first book date of the period (dd/mm/yyyy)."),
                            QStringLiteral("DATE")};
    QCommandLineOption to{QStringLiteral("to"),
                          QStringLiteral("Batch: last book date of the period (dd/mm/yyyy)."),
                          QStringLiteral("DATE")};
    QCommandLineOption supplier{QStringLiteral("supplier"),
                                QStringLiteral("Batch: supplier or customer code."),
                                QStringLiteral("N")};
    QCommandLineOption category{QStringLiteral("category"),
                                QStringLiteral("Batch: category of the notes."),
                                QStringLiteral("N")};
    QCommandLineOption note{QStringLiteral("note"), QStringLiteral("Batch: note number."),
                            QStringLiteral("N")};
    QCommandLineOption cfop{QStringLiteral("cfop"),
                            QStringLiteral("Batch: CFOP codes separated by commas (5102,1102)."),
                            QStringLiteral("LIST")};
    QCommandLineOption created{
        QStringLiteral("created"),
        QStringLiteral("Batch: only notes created on this date (ticks \"Filtrar Data "
                       "Criação\")."),
        QStringLiteral("DATE")};
    QCommandLineOption allCategories{
        QStringLiteral("all-categories"),
        QStringLiteral("Batch: also categories that generate no fiscal books (unticks the "
                       "fiscal-books option).")};

    // parseOptions uses this list twice: to register the options and to refuse them outside batch
    // mode. A new batch option has to be added here as well, or the parser does not know it.
    QList<QCommandLineOption> all() const {
        return {pdf, xlsx, from, to, supplier, category, note, cfop, created, allCategories};
    }
};

// Unlike positiveNumber this lets 0 through, because 0 is the filter value for "all", and it reads
// 64 bits to match the fields of BatchRequest.
std::optional<qint64> code(const QString& text) {
    bool ok = false;
    const qint64 value = text.toLongLong(&ok);
    if (!ok || value < 0)
        return std::nullopt;
    return value;
}

// Reads the batch request; the refusal's text when an option is wrong.
std::variant<BatchRequest, QString> batchRequest(const QCommandLineParser& parser,
                                                 const BatchOptions& o, qint64 company) {
    BatchRequest batch;
    batch.pdf = parser.value(o.pdf);
    batch.xlsx = parser.value(o.xlsx);
    batch.from = parser.value(o.from);
    batch.to = parser.value(o.to);
    // An option that was not given reads as an empty text, so a missing --from and an empty one
    // get the same answer.
    if ((batch.pdf.isEmpty() && batch.xlsx.isEmpty()) || batch.from.isEmpty() || batch.to.isEmpty())
        return QStringLiteral("The batch mode needs --pdf or --xlsx, --from and --to.");
    // Both being empty was turned away above, so equal texts here mean that one path was given
    // twice and one output would overwrite the other.
    if (batch.pdf == batch.xlsx)
        return QStringLiteral("--pdf and --xlsx name the same file.");
    // The window checks that a date exists; this only keeps other notations out of its box.
    static const QRegularExpression dateShape(QStringLiteral("^\\d\\d/\\d\\d/\\d\\d\\d\\d$"));
    // --from and --to are known to be set by now; the skip is for --created, which is optional.
    // Given with an empty value, --created still counts as set and fails the shape test.
    for (const QCommandLineOption* option : {&o.from, &o.to, &o.created}) {
        if (!parser.isSet(*option))
            continue;
        const QString value = parser.value(*option);
        if (!dateShape.match(value).hasMatch())
            return QStringLiteral("--%1 takes a date as dd/mm/yyyy, not '%2'.")
                .arg(option->names().first(), value);
        // The shape alone lets impossible days through: 31/02/2026 has the right digits and
        // slashes but gives an invalid QDate.
        if (!QDate::fromString(value, QStringLiteral("dd/MM/yyyy")).isValid())
            return QStringLiteral("--%1: %2 is not a day of the calendar (dd/mm/yyyy).")
                .arg(option->names().first(), value);
    }
    // Ties each option to the field it fills, so that the three share one check and one refusal
    // text. An option not given leaves its field at 0.
    const std::pair<const QCommandLineOption*, qint64*> codes[] = {
        {&o.supplier, &batch.supplier}, {&o.category, &batch.category}, {&o.note, &batch.note}};
    for (const auto& [option, target] : codes) {
        if (!parser.isSet(*option))
            continue;
        const std::optional<qint64> value = code(parser.value(*option));
        if (!value)
            return QStringLiteral("--%1 takes a whole number from 0 up, not '%2'.")
                .arg(option->names().first(), parser.value(*option));
        *target = *value;
    }
    // Already 0 when --company was not on the command line; parseOptions decides that, since the
    // parser's value alone cannot tell.
    batch.company = company;
    // 5102,1102 becomes a list of two codes. The isSet test matters: splitting an empty text would
    // give a list holding one empty code instead of an empty list.
    if (parser.isSet(o.cfop))
        batch.cfops = parser.value(o.cfop).split(QLatin1Char(','));
    batch.created = parser.value(o.created);
    batch.allCategories = parser.isSet(o.allCategories);
    return batch;
}

} // namespace

// The order of the checks decides what the user sees: a parse error comes before --help, --help
// before --version, and both before any complaint about values. So --help works beside a wrong
// --language, but not beside an unknown option.
ParseResult parseOptions(const QStringList& arguments) {
    QCommandLineParser parser;
    parser.setApplicationDescription(QStringLiteral(
        "Opens the report \"Conferência Analítica das Entradas\" from the plug-in "
        "R50217_QX40661 over an ERP database session, as the ERP host does.\n"
        "Secrets come from the environment: VAREK_DB_PASSWORD (the login's password; never "
        "PGPASSWORD or ~/.pgpass) and VAREK_ROLE_PASSWORD (the role's); the demo database uses "
        "only its own, kept in its settings file. On a server, a statement that gets no byte "
        "for VAREK_DB_READ_TIMEOUT seconds (default 30, 0 for no limit) fails with ORA-12609."));
    const QCommandLineOption help({QStringLiteral("h"), QStringLiteral("help")},
                                  QStringLiteral("Shows this help."));
    const QCommandLineOption version(QStringLiteral("version"),
                                     QStringLiteral("Shows the version and the commit."));
    const QCommandLineOption db(
        QStringLiteral("db"),
        QStringLiteral("The ERP database: a file, or a PostgreSQL server as a postgresql:// URI "
                       "or libpq key/value string without a password (default: "
                       "VAREK_DB_SERVER, else the demo database, created and seeded on first "
                       "run in the user's data folder)."),
        QStringLiteral("PATH|URI"));
    const QCommandLineOption user(
        QStringLiteral("user"),
        QStringLiteral("The database login, upper-cased unless in double quotes (default: "
                       "VAREK_DB_USER, else the server address's login, else VAREK; the demo "
                       "database's own account on the demo)."),
        QStringLiteral("NAME"));
    // The default of "1" is a text like a typed value, so it passes through the same
    // positiveNumber check. --company works the same way.
    const QCommandLineOption language(
        QStringLiteral("language"),
        QStringLiteral("Interface language: 1 Portuguese, 2 Spanish, 3 English (default 1)."),
        QStringLiteral("N"), QStringLiteral("1"));
    const QCommandLineOption company(
        QStringLiteral("company"),
        QStringLiteral("The current company (default 1); in batch mode also the company "
                       "filter (default: every company)."),
        QStringLiteral("N"), QStringLiteral("1"));
    const QCommandLineOption modeless(
        QStringLiteral("modeless"),
        QStringLiteral("Opens the report window non-modally; erp-host ends when it is closed."));
    const QCommandLineOption plugin(
        QStringLiteral("plugin"),
        QStringLiteral("The plug-in to load (default: libR50217_QX40661.so beside erp-host, "
                       "else in its library folder when installed)."),
        QStringLiteral("PATH"));
    parser.addOptions({help, version, db, user, language, company, modeless, plugin});
    const BatchOptions batchOptions;
    parser.addOptions(batchOptions.all());

    // parse only reports failure, whereas QCommandLineParser::process would print and end the
    // program itself; the caller needs the text and the exit code back.
    if (!parser.parse(arguments))
        return refusal(parser.errorText());
    if (parser.isSet(help)) {
        // The options are read before the application object exists, so Qt does not know the
        // program's name: the usage line gets it here.
        QString text = parser.helpText();
        const QString usage = QStringLiteral("Usage: ");
        // The search starts at position 7, just past "Usage: ", so it finds the space that ends
        // the program's name and not the one inside the label. A help text that begins differently
        // is left as it is.
        const qsizetype nameEnd = text.indexOf(QLatin1Char(' '), usage.size());
        if (text.startsWith(usage) && nameEnd > 0)
            text.replace(usage.size(), nameEnd - usage.size(), QStringLiteral("erp-host"));
        return {std::nullopt, 0, text};
    }
    if (parser.isSet(version))
        return {std::nullopt, 0, QString::fromStdString(version::text("erp-host"))};
    if (!parser.positionalArguments().isEmpty())
        return refusal(
            QStringLiteral("Unexpected argument '%1'.").arg(parser.positionalArguments().first()));
    Options options;
    // These three texts have no default, so an empty string means "not given" and is passed on for
    // later code to choose the database, login or plug-in.
    options.database = parser.value(db);
    options.user = parser.value(user);
    options.modeless = parser.isSet(modeless);
    options.plugin = parser.value(plugin);
    // Both numbers are read before either is tested, so that the refusal can tell which one is
    // wrong. If both are, --language is named: --language 0 --company x complains about the 0.
    const std::optional<int> languageNumber = positiveNumber(parser.value(language));
    const std::optional<int> companyNumber = positiveNumber(parser.value(company));
    if (!languageNumber || !companyNumber)
        return refusal(
            QStringLiteral("--%1 takes a whole number from 1 up, not '%2'.")
                .arg(languageNumber ? QStringLiteral("company") : QStringLiteral("language"),
                     parser.value(languageNumber ? company : language)));
    options.language = *languageNumber;
    options.company = *companyNumber;

    // Either output file starts batch mode. When neither is set, the loop below can only hit the
    // filter options, so --from without --pdf or --xlsx is refused rather than silently ignored.
    const bool batch = parser.isSet(batchOptions.pdf) || parser.isSet(batchOptions.xlsx);
    for (const QCommandLineOption& option : batchOptions.all())
        if (!batch && parser.isSet(option))
            return refusal(
                QStringLiteral("--%1 belongs to the batch mode, which --pdf or --xlsx starts.")
                    .arg(option.names().first()));
    if (batch) {
        if (options.modeless)
            return refusal(QStringLiteral("--modeless does not go with --pdf or --xlsx."));
        // isSet tells a typed 1 from the default 1. With --company 1 the batch filters on company
        // 1; without the option the filter is 0, every company, while options.company is still 1.
        auto request =
            batchRequest(parser, batchOptions, parser.isSet(company) ? *companyNumber : 0);
        // The variant holds either the refusal's text or the finished request, so once the text is
        // ruled out the std::get below cannot throw.
        if (const QString* text = std::get_if<QString>(&request))
            return refusal(*text);
        options.batch = std::get<BatchRequest>(request);
    }
    return {options, 0, {}};
}

// Runs on the raw bytes, before any option is looked at, so an undecodable argument is refused
// even beside --help.
ParseResult parseCommandLine(int argc, const char* const* argv) {
    QStringList arguments;
    for (int i = 0; i < argc; ++i) {
        // The program's own path only names it; every other argument must come back intact.
        if (i == 0) {
            arguments << QString::fromUtf8(argv[0]);
            continue;
        }
        // Stateless makes a multi-byte sequence cut off at the end of an argument an error,
        // instead of keeping it for a next call. A fresh decoder for each argument keeps one
        // argument's state out of the next.
        QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
        // The decoder's call operator is lazy: the conversion to QString does the decoding, so it
        // has to come before hasError. A lone byte 0xE9, é in Latin-1, is caught this way.
        const QString argument = utf8(QByteArrayView(argv[i]));
        if (utf8.hasError())
            return refusal(QStringLiteral("Argument %1 is not valid UTF-8 (%2): erp-host takes "
                                          "file names in UTF-8 only.")
                               .arg(i)
                               .arg(argument));
        arguments << argument;
    }
    return parseOptions(arguments);
}

} // namespace host
