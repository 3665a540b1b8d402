// erpdb sql: Oracle-dialect statements run in order in one session, through the database
// layer's translation, as the product runs them.
#include "commands.h"
#include "common.h"
#include "erpdb/erpdb.h"
#include "platform/core/datetime.h"
#include "platform/core/errors.h"
#include "platform/core/format_settings.h"
#include "platform/db/connection.h"
#include "platform/db/database.h"
#include "platform/db/driver.h"
#include "platform/db/errors.h"
#include "platform/db/query.h"
#include "platform/db/translate.h"

#include <QFile>
#include <QRegularExpression>
#include <QTextStream>
#include <algorithm>
#include <cstdio>
#include <vector>

namespace erpdb::tool {

namespace {

// One --bind option after parsing. The text stays unconverted until apply() puts it into a
// parameter, and the same list serves each statement of the run.
struct Bind {
    QString name; // upper case
    db::BindType type;
    QString text;
};

// Splits NAME=TYPE:VALUE. A leading colon is optional and the name is upper-cased, so ":id=int:3"
// gives the name ID. Anything of another form throws before the database is opened.
Bind parseBind(const QString& option) {
    // The value group takes everything after the first colon behind the type, line breaks
    // included, so a text value may itself hold colons: "T=text:a:b" gives "a:b".
    static const QRegularExpression form(
        QStringLiteral(R"(^:?([A-Za-z0-9_]+)=(num|int|text|date|null)(?::(.*))?$)"),
        QRegularExpression::DotMatchesEverythingOption);
    const auto m = form.match(option);
    // Only null may come without a value. "N=text:" is valid and gives an empty text, because the
    // group took part in the match, while "N=text" is refused.
    if (!m.hasMatch() || (m.captured(2) != QLatin1String("null") && !m.hasCaptured(3)))
        throw core::Error(
            QStringLiteral("--bind '%1': write NAME=num:1,5, NAME=int:3, NAME=text:abc, "
                           "NAME=date:dd/mm/yyyy or NAME=null.")
                .arg(option));
    const QString kind = m.captured(2);
    const db::BindType type = kind == QLatin1String("null")   ? db::BindType::Null
                              : kind == QLatin1String("text") ? db::BindType::Text
                              : kind == QLatin1String("date") ? db::BindType::Date
                                                              : db::BindType::Number;
    // int and num share BindType::Number, so the "int:" prefix stays in the text to tell apply()
    // which one was meant: "N=int:3" is kept as "int:3" and "N=num:3" as "3".
    return {m.captured(1).toUpper(), type,
            kind == QLatin1String("int") ? QStringLiteral("int:") + m.captured(3) : m.captured(3)};
}

// Converts the text by its type and stores it in the parameter. Whole numbers and decimals take
// separate paths, so an int value never goes through a double, which would lose digits beyond
// 2^53.
void apply(const Bind& bind, db::Param& param) {
    switch (bind.type) {
    case db::BindType::Null:
        param.clear();
        return;
    case db::BindType::Text:
        param.setAsString(bind.text);
        return;
    case db::BindType::Date:
        param.setAsDate(core::DateTime::fromShortText(bind.text));
        return;
    case db::BindType::Number:
        break;
    }
    // The prefix set by parseBind is four characters long, hence mid(4) for both the number and
    // the message.
    if (bind.text.startsWith(QLatin1String("int:"))) {
        bool ok = false;
        const qint64 value = bind.text.mid(4).toLongLong(&ok);
        if (!ok)
            throw core::Error(QStringLiteral("--bind %1: '%2' is not a whole number.")
                                  .arg(bind.name, bind.text.mid(4)));
        param.setAsInteger(value);
        return;
    }
    // Works on a copy so that the message can show the text as typed. A decimal comma becomes a
    // point, "1,5" giving 1.5; with a thousands separator, "1.234,5" turns into "1.234.5" and is
    // refused.
    QString number = bind.text;
    number.replace(QLatin1Char(','), QLatin1Char('.'));
    bool ok = false;
    const double value = number.toDouble(&ok);
    if (!ok)
        throw core::Error(
            QStringLiteral("--bind %1: '%2' is not a number.").arg(bind.name, bind.text));
    param.setAsFloat(value);
}

/// Statements of a file: a line holding only "/" ends each one.
QStringList statementsOfFile(const QString& path) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly | QIODevice::Text))
        throw core::Error(QStringLiteral("%1: %2").arg(path, file.errorString()));
    QStringList statements;
    QString current;
    QTextStream in(&file);
    while (!in.atEnd()) {
        const QString line = in.readLine();
        // The line is compared without its surrounding blanks, so an indented "/" ends a statement
        // too, while a division inside a line does not. Semicolons mean nothing here, which keeps
        // a PL/SQL block in one piece.
        if (line.trimmed() == QLatin1String("/")) {
            // Two separators in a row, or one at the top of the file, add no empty statement.
            if (!current.trimmed().isEmpty())
                statements << current;
            current.clear();
        } else {
            current += line + QLatin1Char('\n');
        }
    }
    // The last statement does not need a closing "/".
    if (!current.trimmed().isEmpty())
        statements << current;
    return statements;
}

// Quotes a field only when it holds a comma, a quote or a line break, doubling the quotes inside:
// a"b,c becomes "a""b,c". Other text passes through unchanged.
QString csvField(const QString& text) {
    if (!text.contains(QLatin1Char(',')) && !text.contains(QLatin1Char('"')) &&
        !text.contains(QLatin1Char('\n')) && !text.contains(QLatin1Char('\r')))
        return text;
    QString quoted = text;
    quoted.replace(QLatin1String("\""), QLatin1String("\"\""));
    return QLatin1Char('"') + quoted + QLatin1Char('"');
}

enum class Output { Table, Csv, CsvWithoutHeader };

// Prints the whole result set of an open query. CSV rows go out one at a time as they are fetched;
// the table form has to hold them all first, because a column's width is known only after its last
// row.
void printRows(db::Query& query, Output output) {
    const bool csv = output != Output::Table;
    QStringList header;
    for (int i = 0; i < query.fieldCount(); ++i)
        header << query.field(i).fieldName();
    // The header is printed before any row is fetched, so an empty result still gives its column
    // names.
    if (output == Output::Csv) {
        QStringList names = header;
        std::transform(names.begin(), names.end(), names.begin(), csvField);
        printLine(names.join(QLatin1Char(',')));
    }
    std::vector<QStringList> rows;
    for (query.first(); !query.eof(); query.next()) {
        QStringList row;
        // NULL becomes an empty string and so looks the same as an empty text in either form.
        for (int i = 0; i < query.fieldCount(); ++i)
            row << (query.field(i).isNull() ? QString() : query.field(i).asString());
        if (csv) {
            std::transform(row.begin(), row.end(), row.begin(), csvField);
            printLine(row.join(QLatin1Char(',')));
        } else {
            rows.push_back(row);
        }
    }
    if (csv)
        return;
    std::vector<qsizetype> widths;
    for (const QString& name : header)
        widths.push_back(name.size());
    // Widths start from the column names and grow to the longest cell: a column ID holding 7 and
    // 1234 ends up 4 wide. Each row has one cell per field, so the index stays inside widths.
    for (const QStringList& row : rows)
        for (qsizetype i = 0; i < row.size(); ++i)
            widths[i] = std::max(widths[i], row[i].size());
    auto line = [&](const QStringList& cells) {
        QStringList padded;
        for (qsizetype i = 0; i < cells.size(); ++i)
            padded << cells[i].leftJustified(widths[i]);
        printLine(padded.join(QStringLiteral(" | ")).trimmed());
    };
    line(header);
    QStringList rule;
    for (const qsizetype w : widths)
        rule << QString(w, QLatin1Char('-'));
    // The joint is as long as the " | " between cells, which puts each plus sign under a bar.
    printLine(rule.join(QStringLiteral("-+-")));
    for (const QStringList& row : rows)
        line(row);
    printLine(QStringLiteral("(%1 row%2)").arg(rows.size()).arg(rows.size() == 1 ? "" : "s"));
}

// Runs one statement: binds its parameters, asks the driver's translation whether it returns rows,
// then opens or executes the query accordingly. A parameter left without a value throws before
// anything is sent to run.
void run(db::Database& database, const QString& sql, const std::vector<Bind>& binds,
         Output output) {
    db::Query query;
    query.setDatabaseName(database.databaseName());
    query.setSqlText(sql);
    QMap<QString, db::BindType> types;
    for (const Bind& bind : binds) {
        // Binds the statement does not mention are skipped, because one list serves all
        // statements. If a name was given twice, the later value and type replace the earlier
        // ones.
        if (db::Param* param = query.findParam(bind.name)) {
            apply(bind, *param);
            types.insert(bind.name, bind.type);
        }
    }
    // A NULL has to be asked for with NAME=null; a forgotten parameter is reported by name. The
    // upper-casing matches the keys, which come from parseBind.
    for (int i = 0; i < query.paramCount(); ++i)
        if (!types.contains(query.param(i).name().toUpper()))
            throw core::Error(QStringLiteral("the statement needs a value for :%1 (--bind).")
                                  .arg(query.param(i).name()));
    // This translation is only inspected; the query runs from its own SQL text. One source
    // statement can yield several translated ones, and a single one that returns rows is enough to
    // choose open().
    const db::Translation translation = database.handle()->driver().translate(sql, types);
    const bool returnsRows =
        std::any_of(translation.statements.begin(), translation.statements.end(),
                    [](const db::TranslatedStatement& s) { return s.returnsRows; });
    if (returnsRows) {
        query.open();
        printRows(query, output);
    } else {
        query.execSql();
        // CSV output carries rows only, so the count is left out there.
        if (output == Output::Table)
            printLine(QStringLiteral("(%1 row%2 affected)")
                          .arg(query.rowsAffected())
                          .arg(query.rowsAffected() == 1 ? "" : "s"));
    }
}

// The role's password goes into the statement text, as Oracle's SET ROLE has it: only a
// plain identifier may.
QString rolePassword() {
    const QString password = qEnvironmentVariable(kRolePasswordVar);
    // The message offers --raw because a raw session never asks for this password.
    if (!isValidRolePassword(password))
        throw core::Error(
            QStringLiteral("set %1 (letters, digits and '_') in the environment, or use --raw.")
                .arg(QString::fromLatin1(kRolePasswordVar)));
    return password;
}

// For the session's preparation: unlike run(), it takes no binds and prints nothing.
void runStatement(db::Database& database, const QString& sql) {
    db::Query query;
    query.setDatabaseName(database.databaseName());
    query.setSqlText(sql);
    query.execSql();
}

} // namespace

// Checks everything on the command line first, then opens one database, prepares its session
// unless --raw, and runs the statements in order on it. Nothing is connected until the options,
// the statement file and the binds have been read.
int sqlCommand(const QStringList& args) {
    QCommandLineParser parser;
    parser.setApplicationDescription(QStringLiteral(
        "Runs Oracle-dialect statements through the product's translation, in order, in one "
        "session\n"
        "(rows staged in session tables are seen by the statements after them). Unless --raw, the\n"
        "session is prepared as the host prepares it: SET ROLE VAREK_USER (password from\n"
        "VAREK_ROLE_PASSWORD), VAREK.SET_NLS_PARAMETERS and the current company. The login's "
        "password\n"
        "comes from VAREK_DB_PASSWORD only (never PGPASSWORD or ~/.pgpass). Errors are printed "
        "as the product raises them."));
    parser.addPositionalArgument(QStringLiteral("PATH"), QString::fromLatin1(kTargetHelp));
    parser.addPositionalArgument(QStringLiteral("STATEMENT"),
                                 QStringLiteral("Statements to run, in order."),
                                 QStringLiteral("[STATEMENT...]"));
    const QCommandLineOption user(
        QStringLiteral("user"),
        QStringLiteral("Login name, upper-cased unless in double quotes (default VAREK_DB_USER, "
                       "else the server address's login, else VAREK)."),
        QStringLiteral("U"));
    const QCommandLineOption bind(
        QStringLiteral("bind"),
        QStringLiteral(
            "A parameter value: NAME=num:1,5 | int:3 | text:abc | date:dd/mm/yyyy | null."),
        QStringLiteral("NAME=TYPE:VALUE"));
    const QCommandLineOption csv(QStringLiteral("csv"),
                                 QStringLiteral("Print rows as CSV, the column names first."));
    const QCommandLineOption noHeader(QStringLiteral("no-header"),
                                      QStringLiteral("With --csv: leave out the column names."));
    const QCommandLineOption raw(QStringLiteral("raw"),
                                 QStringLiteral("Do not prepare the session (no role)."));
    const QCommandLineOption company(QStringLiteral("company"),
                                     QStringLiteral("Current company (default 1)."),
                                     QStringLiteral("N"), QStringLiteral("1"));
    const QCommandLineOption file(QStringLiteral("file"),
                                  QStringLiteral("Read the statements from a file; a line "
                                                 "holding only / ends each one."),
                                  QStringLiteral("F"));
    parser.addOptions({user, bind, csv, noHeader, raw, company, file});
    int exitCode = 0;
    if (!parseArguments(parser, args, QStringLiteral("sql"), exitCode))
        return exitCode;
    QStringList positional = parser.positionalArguments();
    // Statements come either from the command line or from --file, never both. PATH alone without
    // --file compares true with false and is refused; PATH alone with --file passes; PATH and a
    // statement together with --file are refused again.
    if (positional.isEmpty() || (positional.size() == 1) != parser.isSet(file)) {
        printError(parser.helpText());
        return 2;
    }
    if (parser.isSet(noHeader) && !parser.isSet(csv)) {
        printError(QStringLiteral("--no-header goes with --csv."));
        return 2;
    }
    const Output output = !parser.isSet(csv)       ? Output::Table
                          : parser.isSet(noHeader) ? Output::CsvWithoutHeader
                                                   : Output::Csv;
    const QString path = positional.takeFirst();
    const QStringList statements =
        parser.isSet(file) ? statementsOfFile(parser.value(file)) : positional;
    std::vector<Bind> binds;
    // Parsed once here, so a malformed bind stops the command before the first statement; the
    // conversion to a number or date waits for apply().
    for (const QString& option : parser.values(bind))
        binds.push_back(parseBind(option));
    bool ok = false;
    const int companyCode = parser.value(company).toInt(&ok);
    if (!ok)
        throw core::Error(
            QStringLiteral("--company: '%1' is not a company code.").arg(parser.value(company)));
    if (db::isServerName(path))
        refusePasswordInAddress(path);
    else
        requireErpDatabaseFile(path); // a clear error for a missing file or another kind

    // Set before any value is converted or printed: date binds are still plain text at this point
    // and are parsed inside run().
    core::formatSettings() = core::FormatSettings::brazilian();
    installConnectionHook();
    db::Database database;
    // The queries in run() and runStatement() find this connection by its name, so it must be set
    // before they are used.
    database.setDatabaseName(QStringLiteral("Data_Base"));
    // --user takes precedence over the environment variable, even when its value is empty.
    // sessionLogin also gets the path.
    const QString login = sessionLogin(path, parser.isSet(user) ? parser.value(user)
                                                                : qEnvironmentVariable(kUserVar));
    database.setParams({QStringLiteral("SERVER NAME=") + path, QStringLiteral("USER NAME=") + login,
                        QStringLiteral("PASSWORD=") + qEnvironmentVariable(kPasswordVar)});
    try {
        database.open();
        if (!parser.isSet(raw)) {
            // The role, the NLS parameters and the company are set in this order before any
            // statement of the user. If one step fails, none of those statements runs.
            runStatement(database,
                         QStringLiteral("SET ROLE VAREK_USER IDENTIFIED BY ") + rolePassword());
            runStatement(database, QStringLiteral("BEGIN VAREK.SET_NLS_PARAMETERS; END;"));
            // companyCode was converted to an int above, so only a number can enter the statement
            // text.
            runStatement(
                database,
                QStringLiteral("BEGIN VAREK.PKG_VAREK.SET_EMPRESA(%1); END;").arg(companyCode));
        }
        // The first failure ends the loop, and what earlier statements printed stays printed. With
        // --csv each result set has its own header line.
        for (const QString& statement : statements)
            run(database, statement, binds, output);
    } catch (const db::DatabaseError& e) {
        // Database errors are printed bare and return 1. Other exceptions, such as a missing bind
        // value, pass on to main, which adds the command's name.
        printError(e.message());
        return 1;
    }
    return 0;
}

} // namespace erpdb::tool
