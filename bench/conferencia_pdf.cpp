// The real report ("Conferência Analítica das Entradas") to PDF over a seeded month, against the
// work no production can avoid: running Q_Relatorio, one Q_ResumoCFOP per note and CFOP footer
// and Q_ResumoGeral through the database layer, and drawing the same text runs with QPainter
// into a PDF. The goal: production within 1.5x that work, peak memory growth within 150 MB,
// and time per detail row flat across sizes.
//
// Usage: bench_conferencia_pdf [NOTES...]   (default: 10000; each size seeds one month)
#include "demo_database.h"
#include "platform/core/format_settings.h"
#include "platform/db/statistics.h"
#include "platform/db/translate.h"
#include "platform/reports/filler.h"
#include "platform/reports/page_layout.h"
#include "platform/reports/painter_renderer.h"
#include "platform/reports/pdf_device.h"
#include "platform/reports/text_metrics.h"
#include "report/data/report_bands.h"
#include "report/data/report_layout.h"

#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QPainter>
#include <QPdfWriter>
#include <QTemporaryDir>
#include <algorithm>
#include <cstdio>

namespace {

using bench::Stopwatch;

report::FilterValues january() {
    report::FilterValues v;
    v.dataInicial = core::DateTime::fromDate(2026, 1, 1);
    v.dataFinal = core::DateTime::fromDate(2026, 1, 31);
    v.dataCriacao = core::DateTime::fromDate(2026, 1, 4);
    return v;
}

// Resident set now and its high-water mark, in MB; resetPeak starts a new high-water mark.
double statusMegabytes(const char* key) {
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return 0;
    for (const QByteArray& line : status.readAll().split('\n'))
        if (line.startsWith(key))
            return line.mid(static_cast<int>(qstrlen(key)))
                       .trimmed()
                       .split(' ')
                       .value(0)
                       .toDouble() /
                   1024.0;
    return 0;
}
void resetPeak() {
    QFile clear(QStringLiteral("/proc/self/clear_refs"));
    if (clear.open(QIODevice::WriteOnly))
        clear.write("5");
}

void openReport(report::ConferenciaReport& r, const report::FilterValues& filters) {
    r.Q_Relatorio.close();
    report::bindFilterParams(r.Q_Relatorio, filters);
    r.Q_Relatorio.open();
}

struct Timing {
    double wall = 0;
    double cpu = 0;
};

// Every query the production runs, read to its end; returns the number of footers.
int runQueries(report::ConferenciaReport& r, const report::FilterValues& filters, int& rows) {
    openReport(r, filters);
    int footers = 0;
    rows = 0;
    double note = -1;
    QString cfop;
    for (; !r.Q_Relatorio.eof(); r.Q_Relatorio.next()) {
        ++rows;
        const double n =
            r.Q_Relatorio.fieldByName(QStringLiteral("SEQUENCIAL_NOTA_ENTRADA")).asFloat();
        const QString c =
            r.Q_Relatorio.fieldByName(QStringLiteral("CODIGO_NATUREZA_OPERACAO")).asString();
        if (n == note && c == cfop)
            continue;
        note = n;
        cfop = c;
        ++footers;
        r.Q_ResumoCFOP.close();
        report::bindResumoCfopParams(r.Q_ResumoCFOP, n, c);
        r.Q_ResumoCFOP.open();
        for (; !r.Q_ResumoCFOP.eof(); r.Q_ResumoCFOP.next())
            r.Q_ResumoCFOP.fieldByName(QStringLiteral("BASE_CALCULO")).asFloat();
    }
    r.Q_ResumoGeral.close();
    report::bindFilterParams(r.Q_ResumoGeral, filters);
    r.Q_ResumoGeral.open();
    r.Q_ResumoGeral.last();
    return footers;
}

// The text runs of the pages, drawn with nothing but QPainter.
void drawTexts(const std::vector<reports::Page>& pages, const reports::PageSetup& setup,
               const QString& fileName) {
    QFile file(fileName);
    file.open(QIODevice::WriteOnly);
    QPdfWriter writer(&file);
    writer.setResolution(1200);
    writer.setPageLayout(reports::pageLayoutOf(setup));
    QPainter painter(&writer);
    reports::useMillimetres(painter);
    painter.scale(1.0 / reports::unitsPerMm, 1.0 / reports::unitsPerMm);
    for (std::size_t i = 0; i < pages.size(); ++i) {
        if (i > 0)
            writer.newPage();
        for (const reports::TextRun* run : pages[i].texts()) {
            painter.setFont(reports::qtFont(run->font));
            const QRectF& r = run->rect;
            painter.drawText(QRectF(r.x() * reports::unitsPerMm, r.y() * reports::unitsPerMm,
                                    r.width() * reports::unitsPerMm,
                                    r.height() * reports::unitsPerMm),
                             Qt::AlignTop | Qt::TextSingleLine, run->text);
        }
    }
}

void printStatistics(const char* what, const db::CacheStatistics& s) {
    std::printf("  %s: translations %lld, translation cache hits %lld, prepares %lld, "
                "prepared statements reused %lld\n",
                what, static_cast<long long>(s.translations),
                static_cast<long long>(s.translationHits), static_cast<long long>(s.prepares),
                static_cast<long long>(s.statementReuses));
}

struct PerRow {
    qint64 notes = 0;
    int rows = 0;
    double wallUs = 0;
    double cpuUs = 0;
};

PerRow measure(qint64 notes, const QString& folder) {
    erpdb::SeedOptions options;
    options.notes = notes;
    options.from = QDate(2026, 1, 1);
    options.to = QDate(2026, 1, 31);
    std::printf("== %lld notes in January 2026\n", static_cast<long long>(notes));
    bench::DemoDatabase demo(options);
    demo.connect();
    const report::FilterValues filters = january();

    report::ConferenciaReport r;
    r.inputs.filters = filters;
    report::bindBandHandlers(r, [] { return QImage(); });

    // Translation: a statement seen before is a cache hit. Under load a single call can be
    // preempted, so the repeat is the fastest of several.
    for (db::Query* q : {&r.Q_Relatorio, &r.Q_ResumoCFOP}) {
        const QString sql = q->sqlText();
        const QMap<QString, db::BindType> types{
            {QStringLiteral("CODIGO_EMPRESA"), db::BindType::Number}};
        const Stopwatch first;
        db::translate(demo.connection().sqlite(), sql, types);
        const double firstUs = first.cpuSeconds() * 1e6;
        double repeatUs = 1e9;
        for (int i = 0; i < 50; ++i) {
            const Stopwatch again;
            db::translate(demo.connection().sqlite(), sql, types);
            repeatUs = std::min(repeatUs, again.cpuSeconds() * 1e6);
        }
        std::printf("translate %s (%lld characters): first %.0f us CPU, repeat (cache hit) %.1f "
                    "us CPU\n",
                    qPrintable(q->objectName()), static_cast<long long>(sql.size()), firstUs,
                    repeatUs);
    }

    // Memory counts from before the first run of the queries: the rows Q_Relatorio keeps are
    // part of what a production needs, and the warm-up below reads the same ones.
    const double before = statusMegabytes("VmRSS:");
    resetPeak();

    // Warm-up: every statement translated and the file in the page cache once.
    int rows = 0;
    runQueries(r, filters, rows);

    const QString pdf = folder + QStringLiteral("/report.pdf");
    db::resetCacheStatistics();
    Timing production;
    int pages = 0;
    {
        const Stopwatch clock;
        report::runningValues() = {};
        openReport(r, filters);
        pages = reports::printToPdf(r.ppReport1, pdf);
        production = {clock.wallSeconds(), clock.cpuSeconds()};
    }
    const double peakGrowth = statusMegabytes("VmHWM:") - before;
    const db::CacheStatistics productionStats = db::cacheStatistics();

    // What the baseline draws: the production's own text runs (made outside the clock).
    Timing fill;
    std::vector<reports::Page> produced;
    {
        const Stopwatch clock;
        openReport(r, filters);
        report::runningValues() = {};
        produced = reports::producePages(r.ppReport1);
        fill = {clock.wallSeconds(), clock.cpuSeconds()};
    }
    std::size_t textRuns = 0;
    for (const reports::Page& page : produced)
        textRuns += page.texts().size();

    db::resetCacheStatistics();
    Timing queries;
    int footers = 0;
    {
        const Stopwatch clock;
        footers = runQueries(r, filters, rows);
        queries = {clock.wallSeconds(), clock.cpuSeconds()};
    }
    const db::CacheStatistics queryStats = db::cacheStatistics();
    Timing drawing;
    {
        const Stopwatch clock;
        drawTexts(produced, r.ppReport1.page, folder + QStringLiteral("/texts.pdf"));
        drawing = {clock.wallSeconds(), clock.cpuSeconds()};
    }
    const Timing unavoidable{queries.wall + drawing.wall, queries.cpu + drawing.cpu};

    std::printf("detail rows %d, note/CFOP footers %d, pages %d, text runs %zu, PDF %.1f MB\n",
                rows, footers, pages, textRuns, QFileInfo(pdf).size() / 1e6);
    std::printf("production:  %.2f s wall, %.2f s CPU; %.1f us wall per detail row\n",
                production.wall, production.cpu, production.wall / rows * 1e6);
    std::printf(
        "  for comparison, filling alone (queries and layout, pages kept in memory, no drawing): "
        "%.2f s wall, %.2f s CPU\n",
        fill.wall, fill.cpu);
    std::printf(
        "unavoidable: %.2f s wall, %.2f s CPU (queries %.2f/%.2f, drawing texts %.2f/%.2f)\n",
        unavoidable.wall, unavoidable.cpu, queries.wall, queries.cpu, drawing.wall, drawing.cpu);
    std::printf("ratio (goal <= 1.5): %.2f wall, %.2f CPU\n", production.wall / unavoidable.wall,
                production.cpu / unavoidable.cpu);
    std::printf("peak memory growth, queries and production (goal <= 150 MB): %.1f MB (RSS before "
                "%.1f MB)\n",
                peakGrowth, before);
    printStatistics("production", productionStats);
    printStatistics("queries alone", queryStats);
    std::fflush(stdout);
    return {notes, rows, production.wall / rows * 1e6, production.cpu / rows * 1e6};
}

// Time per detail row against the mean over every size: the goal is within 30% either way.
void printScaling(const QList<PerRow>& sizes) {
    double wallMean = 0, cpuMean = 0;
    for (const PerRow& s : sizes) {
        wallMean += s.wallUs / sizes.size();
        cpuMean += s.cpuUs / sizes.size();
    }
    std::printf("== time per detail row by size (goal: within +-30%% of the mean)\n");
    for (const PerRow& s : sizes)
        std::printf("%8lld notes %8d rows: %7.1f us wall (%+5.1f%%), %7.1f us CPU (%+5.1f%%)\n",
                    static_cast<long long>(s.notes), s.rows, s.wallUs,
                    (s.wallUs / wallMean - 1) * 100, s.cpuUs, (s.cpuUs / cpuMean - 1) * 100);
}

} // namespace

int main(int argc, char** argv) {
    if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    core::formatSettings() = core::FormatSettings::brazilian();
    QList<qint64> sizes;
    for (const QString& arg : app.arguments().mid(1))
        sizes << arg.toLongLong();
    if (sizes.isEmpty())
        sizes = {10000};
    QTemporaryDir folder;
    QList<PerRow> perRow;
    for (const qint64 notes : sizes)
        perRow << measure(notes, folder.path());
    if (perRow.size() > 1)
        printScaling(perRow);
    return 0;
}
