/*
 * Fills an ERP database with generated demo data, on a server or in a file. The options are
 * converted and checked into one SeedOptions before the target is opened, so a mistyped value
 * costs no connection. The same seed function then does the work on either kind of connection and
 * returns the counts for the closing line. When stderr is a terminal it also gets drawProgress as
 * a callback, which redraws a single line.
 */
#include "commands.h"
#include "common.h"
#include "erpdb/seed.h"
#include "platform/core/errors.h"
#include "platform/db/connection.h"
#include "platform/db/driver.h"

#include <QElapsedTimer>
#include <cstdio>
#include <unistd.h>

namespace erpdb::tool {

namespace {

// Redraws the bar in place: the carriage return goes back to the start of the line and the fixed
// bar width covers the previous drawing. With 500 of 2000 notes done, 500 * 40 / 2000 gives 10
// marks and 25%. A total of 0 counts as finished, which also avoids dividing by zero.
void drawProgress(std::int64_t done, std::int64_t total) {
    constexpr int kWidth = 40;
    const int filled = total > 0 ? static_cast<int>(done * kWidth / total) : kWidth;
    // The temporary QByteArrays live until the end of this call, so their constData pointers stay
    // valid. The casts match %lld whatever type std::int64_t is on the platform.
    std::fprintf(stderr, "\r[%s%s] %3d%% %lld/%lld notes", QByteArray(filled, '#').constData(),
                 QByteArray(kWidth - filled, ' ').constData(),
                 total > 0 ? static_cast<int>(done * 100 / total) : 100,
                 static_cast<long long>(done), static_cast<long long>(total));
    // The newline comes only with the last update, so that later output starts on a line of its
    // own.
    if (done == total)
        std::fputc('\n', stderr);
    std::fflush(stderr);
}

} // namespace

int seedCommand(const QStringList& args) {
    QCommandLineParser parser;
    parser.setApplicationDescription(QStringLiteral(
        "Fills a new ERP database with deterministic demo data: companies with logos, suppliers,\n"
        "customers, categories, CFOPs, tax types, configuration and the inbound notes with their "
        "tax lines."));
    parser.addPositionalArgument(QStringLiteral("PATH"), QString::fromLatin1(kTargetHelp));
    const QCommandLineOption notes(QStringLiteral("notes"),
                                   QStringLiteral("Inbound notes to generate (default 2000)."),
                                   QStringLiteral("N"), QStringLiteral("2000"));
    // The default 0 means that no count was chosen. It passes the check below and reaches seed()
    // as it is.
    const QCommandLineOption suppliers(
        QStringLiteral("suppliers"),
        QStringLiteral("Suppliers to generate (default: one per 20 notes, 50 to 20000)."),
        QStringLiteral("N"), QStringLiteral("0"));
    const QCommandLineOption seedOption(QStringLiteral("seed"),
                                        QStringLiteral("Seed of the generator (default 1)."),
                                        QStringLiteral("S"), QStringLiteral("1"));
    const QCommandLineOption from(QStringLiteral("from"),
                                  QStringLiteral("First book date (default 01/01/2026)."),
                                  QStringLiteral("dd/mm/yyyy"), QStringLiteral("01/01/2026"));
    const QCommandLineOption to(QStringLiteral("to"),
                                QStringLiteral("Last book date (default 31/01/2026)."),
                                QStringLiteral("dd/mm/yyyy"), QStringLiteral("31/01/2026"));
    parser.addOptions({notes, suppliers, seedOption, from, to});
    int exitCode = 0;
    if (!parseArguments(parser, args, QStringLiteral("seed"), exitCode))
        return exitCode;
    if (parser.positionalArguments().size() != 1) {
        printError(parser.helpText());
        return 2;
    }
    SeedOptions options;
    bool ok = false;
    // Text that is not a whole number, such as "2.5" or "abc", clears ok; 0 is accepted. Each
    // conversion sets ok afresh, so it must be tested before the next one.
    options.notes = parser.value(notes).toLongLong(&ok);
    if (!ok || options.notes < 0)
        throw core::Error(
            QStringLiteral("--notes: '%1' is not a count of notes.").arg(parser.value(notes)));
    options.suppliers = parser.value(suppliers).toLongLong(&ok);
    if (!ok || options.suppliers < 0)
        throw core::Error(QStringLiteral("--suppliers: '%1' is not a count of suppliers.")
                              .arg(parser.value(suppliers)));
    // Unsigned, unlike the counts, so the seed can use the full 64-bit range.
    options.seed = parser.value(seedOption).toULongLong(&ok);
    if (!ok)
        throw core::Error(
            QStringLiteral("--seed: '%1' is not a whole number.").arg(parser.value(seedOption)));
    options.from = parseDate(parser.value(from), QStringLiteral("from"));
    options.to = parseDate(parser.value(to), QStringLiteral("to"));
    // With stderr sent to a log or a pipe the callback stays unset, and no carriage returns end up
    // there.
    if (isatty(fileno(stderr)))
        options.progress = drawProgress;
    const QString target = parser.positionalArguments().first();
    QElapsedTimer timer;
    SeedCounts counts;
    if (db::isServerName(target)) {
        const auto admin = openServerAdministrationChecked(target);
        // Started after the target is open, so the time spent connecting is not counted.
        timer.start();
        counts = seed(admin->postgres(), options);
    } else {
        auto connection = openExisting(target);
        timer.start();
        counts = seed(connection.get(), options);
    }
    // Milliseconds become seconds with one decimal: 12345 is printed as 12.3.
    printLine(QStringLiteral("Seeded %1 notes and %2 tax lines in %3 s.")
                  .arg(counts.notes)
                  .arg(counts.taxLines)
                  .arg(timer.elapsed() / 1000.0, 0, 'f', 1));
    return 0;
}

} // namespace erpdb::tool
