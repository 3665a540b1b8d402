// How SQLite runs the report's statements over January 2026: the SQLite text each one
// translates to, its EXPLAIN QUERY PLAN, and the CPU time of reading it whole (Q_ResumoCFOP:
// once per note and CFOP footer, as the report runs it), first as seeded, then after ANALYZE.
// With --months M the database holds M months up to January at NOTES a month, as a company's
// years of history would.
//
// Usage: bench_report_plans [NOTES] [--months M] [--sql]
//        (default 10000 notes, one month; --sql prints the texts)
#include "demo_database.h"
#include "platform/core/format_settings.h"
#include "platform/db/query.h"
#include "platform/db/translate.h"
#include "report/data/report_layout.h"
#include "report/data/report_statements.h"

#include <QCoreApplication>
#include <algorithm>
#include <cstdio>
#include <sqlite3.h>

namespace {

// Only the two dates are set; the other filters keep their defaults. The range is the last month
// main seeds, so with --months 12 the report still selects one month out of twelve.
report::FilterValues january() {
    report::FilterValues v;
    v.dataInicial = core::DateTime::fromDate(2026, 1, 1);
    v.dataFinal = core::DateTime::fromDate(2026, 1, 31);
    return v;
}

// The query's parameters must be bound before the call, since the translation depends on their
// types. The first translated statement is the one explained; it is prepared but never given
// values.
void explain(sqlite3* connection, const char* name, db::Query& query, bool printSql) {
    const db::Translation t = db::translate(connection, query.sqlText(), query.bindTypes());
    const QByteArray sql = t.statements.front().sql.toUtf8();
    std::printf("-- %s\n", name);
    if (printSql)
        std::printf("%s\n", sql.constData());
    sqlite3_stmt* plan = nullptr;
    if (sqlite3_prepare_v2(connection, ("EXPLAIN QUERY PLAN " + sql).constData(), -1, &plan,
                           nullptr) != SQLITE_OK) {
        std::printf("  (no plan: %s)\n", sqlite3_errmsg(connection));
        return;
    }
    // Each plan row carries its id and its parent's id. A parent not seen yet reads as -1, so a
    // top row gets level 0 and its child level 1, indented by two spaces.
    QMap<int, int> depth;
    while (sqlite3_step(plan) == SQLITE_ROW) {
        const int id = sqlite3_column_int(plan, 0);
        const int level = depth.value(sqlite3_column_int(plan, 1), -1) + 1;
        depth.insert(id, level);
        std::printf("  %*s%s\n", level * 2, "",
                    reinterpret_cast<const char*>(sqlite3_column_text(plan, 3)));
    }
    sqlite3_finalize(plan);
}

// Replays the report's reading pattern: the main query row by row, the footer query inside that
// loop, then the grand summary. Each query is closed before it is bound and opened again.
void measure(report::ConferenciaReport& r) {
    const report::FilterValues filters = january();
    bench::Stopwatch relatorio;
    r.Q_Relatorio.close();
    report::bindFilterParams(r.Q_Relatorio, filters);
    r.Q_Relatorio.open();
    int rows = 0;
    double resumoCpu = 0;
    int footers = 0;
    double note = -1;
    QString cfop;
    for (; !r.Q_Relatorio.eof(); r.Q_Relatorio.next()) {
        ++rows;
        const double n =
            r.Q_Relatorio.fieldByName(QStringLiteral("SEQUENCIAL_NOTA_ENTRADA")).asFloat();
        const QString c =
            r.Q_Relatorio.fieldByName(QStringLiteral("CODIGO_NATUREZA_OPERACAO")).asString();
        // A footer runs when the pair differs from the previous row's, so the count depends on the
        // order of the rows. Notes and CFOPs 7/1102, 7/1102, 7/2102 make three rows and two
        // footers.
        if (n == note && c == cfop)
            continue;
        note = n;
        cfop = c;
        ++footers;
        bench::Stopwatch resumo;
        r.Q_ResumoCFOP.close();
        report::bindResumoCfopParams(r.Q_ResumoCFOP, n, c);
        r.Q_ResumoCFOP.open();
        // The loop fetches a value from each row, so the time covers reading the result and not
        // just opening it.
        for (; !r.Q_ResumoCFOP.eof(); r.Q_ResumoCFOP.next())
            r.Q_ResumoCFOP.fieldByName(QStringLiteral("BASE_CALCULO")).asFloat();
        resumoCpu += resumo.cpuSeconds();
    }
    // The outer stopwatch also ran during the footers. With 1.5 s in total and 0.9 s in the
    // footers, the main query is charged 0.6 s.
    const double relatorioCpu = relatorio.cpuSeconds() - resumoCpu;
    bench::Stopwatch geral;
    r.Q_ResumoGeral.close();
    report::bindFilterParams(r.Q_ResumoGeral, filters);
    r.Q_ResumoGeral.open();
    r.Q_ResumoGeral.last();
    std::printf("  CPU: Q_Relatorio %.3f s (%d rows), Q_ResumoCFOP %.3f s (%d runs), "
                "Q_ResumoGeral %.3f s\n",
                relatorioCpu, rows, resumoCpu, footers, geral.cpuSeconds());
}

} // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments().mid(1);
    const bool printSql = args.contains(QStringLiteral("--sql"));
    int notes = 10000;
    int months = 1;
    // A count that is not a number reads as 0: months then becomes 1, while notes keeps its value.
    // The option --sql passes through here without effect for the same reason.
    for (qsizetype i = 0; i < args.size(); ++i) {
        if (args[i] == QStringLiteral("--months") && i + 1 < args.size())
            months = std::max(1, args[++i].toInt());
        else if (args[i].toInt() > 0)
            notes = args[i].toInt();
    }
    core::ScopedFormatSettings settings{core::FormatSettings::brazilian()};

    erpdb::SeedOptions options;
    // The product is widened first, so it cannot overflow int. For 10000 notes and 12 months it is
    // 120000, spread from 1 February 2025 (January 2026 less 11 months) to 31 January 2026.
    options.notes = static_cast<qint64>(notes) * months;
    options.from = QDate(2026, 1, 1).addMonths(1 - months);
    options.to = QDate(2026, 1, 31);
    bench::DemoDatabase demo(options);
    demo.connect();
    sqlite3* connection = demo.connection().sqlite();

    for (const bool analyzed : {false, true}) {
        if (analyzed)
            sqlite3_exec(demo.admin(), "ANALYZE", nullptr, nullptr, nullptr);
        // ANALYZE creates sqlite_stat1, so finding the table on the first pass means the seeded
        // database already had statistics.
        sqlite3_stmt* stats = nullptr;
        sqlite3_prepare_v2(demo.admin(),
                           "SELECT count(*) FROM sqlite_master WHERE name = "
                           "'sqlite_stat1'",
                           -1, &stats, nullptr);
        const bool hasStats = sqlite3_step(stats) == SQLITE_ROW && sqlite3_column_int(stats, 0);
        sqlite3_finalize(stats);
        std::printf("== %d notes a month, %d months, %s\n", notes, months,
                    analyzed   ? "after ANALYZE"
                    : hasStats ? "as seeded (with statistics)"
                               : "as seeded (no statistics)");
        // Built anew on each pass, so no query object carries over from before ANALYZE.
        report::ConferenciaReport r;
        const report::FilterValues filters = january();
        report::bindFilterParams(r.Q_Relatorio, filters);
        report::bindFilterParams(r.Q_ResumoGeral, filters);
        // Sample values that supply the parameter types explain needs; measure binds the real ones
        // for each footer.
        report::bindResumoCfopParams(r.Q_ResumoCFOP, 1, QStringLiteral("1102"));
        explain(connection, "Q_Relatorio", r.Q_Relatorio, printSql);
        explain(connection, "Q_ResumoCFOP", r.Q_ResumoCFOP, printSql);
        explain(connection, "Q_ResumoGeral", r.Q_ResumoGeral, printSql);
        measure(r);
    }
    return 0;
}
