#include "options.h"

#include <QCommandLineParser>

namespace host {

namespace {

std::optional<int> positiveNumber(const QString& text) {
    bool ok = false;
    const int value = text.toInt(&ok);
    if (!ok || value < 1)
        return std::nullopt;
    return value;
}

} // namespace

ParseResult parseOptions(const QStringList& arguments) {
    QCommandLineParser parser;
    parser.setApplicationDescription(QStringLiteral(
        "Opens the report \"Conferência Analítica das Entradas\" from the plug-in "
        "R50217_QX40661 over an ERP database session, as the ERP host does.\n"
        "Secrets come from the environment: VAREK_DB_PASSWORD (the login's password) and "
        "VAREK_ROLE_PASSWORD (the role's); the demo database keeps its own in its settings "
        "file."));
    const QCommandLineOption help({QStringLiteral("h"), QStringLiteral("help")},
                                  QStringLiteral("Shows this help."));
    const QCommandLineOption db(
        QStringLiteral("db"),
        QStringLiteral("The ERP database file (default: the demo database, created and seeded "
                       "on first run in the user's data folder)."),
        QStringLiteral("PATH"));
    const QCommandLineOption user(
        QStringLiteral("user"),
        QStringLiteral("The database login (default: VAREK_DB_USER, else the demo account)."),
        QStringLiteral("NAME"));
    const QCommandLineOption language(
        QStringLiteral("language"),
        QStringLiteral("Interface language: 1 Portuguese, 2 Spanish, 3 English (default 1)."),
        QStringLiteral("N"), QStringLiteral("1"));
    const QCommandLineOption company(QStringLiteral("company"),
                                     QStringLiteral("The current company (default 1)."),
                                     QStringLiteral("N"), QStringLiteral("1"));
    const QCommandLineOption modeless(
        QStringLiteral("modeless"),
        QStringLiteral("Opens the report window non-modally; erp-host ends when it is closed."));
    const QCommandLineOption plugin(
        QStringLiteral("plugin"),
        QStringLiteral("The plug-in to load (default: libR50217_QX40661.so beside erp-host)."),
        QStringLiteral("PATH"));
    parser.addOptions({help, db, user, language, company, modeless, plugin});

    ParseResult result;
    if (!parser.parse(arguments)) {
        result.exitCode = 2;
        result.text = parser.errorText() + QStringLiteral("\nerp-host --help lists the options.");
        return result;
    }
    if (parser.isSet(help)) {
        result.text = parser.helpText();
        return result;
    }
    if (!parser.positionalArguments().isEmpty()) {
        result.exitCode = 2;
        result.text =
            QStringLiteral("Unexpected argument '%1'.\nerp-host --help lists the options.")
                .arg(parser.positionalArguments().first());
        return result;
    }
    Options options;
    options.database = parser.value(db);
    options.user = parser.value(user);
    options.modeless = parser.isSet(modeless);
    options.plugin = parser.value(plugin);
    const std::optional<int> languageNumber = positiveNumber(parser.value(language));
    const std::optional<int> companyNumber = positiveNumber(parser.value(company));
    if (!languageNumber || !companyNumber) {
        result.exitCode = 2;
        result.text =
            QStringLiteral("--%1 takes a whole number from 1 up, not '%2'.")
                .arg(languageNumber ? QStringLiteral("company") : QStringLiteral("language"),
                     parser.value(languageNumber ? company : language));
        return result;
    }
    options.language = *languageNumber;
    options.company = *companyNumber;
    result.options = options;
    return result;
}

} // namespace host
