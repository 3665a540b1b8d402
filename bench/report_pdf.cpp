// Produces a 20,000-row banded report to a PDF file and prints the time to the first page,
// pages per second and peak memory. Layout: landscape A4, a header with title and column
// heads, twenty columns per row with grid rules, a footer per note and CFOP with an inline
// subreport of rate lines, totals and a page footer.
//
// Usage: bench_report_pdf [rows] [output.pdf]
#include "platform/core/format_settings.h"
#include "platform/reports/filler.h"
#include "platform/reports/pdf_device.h"
#include "platform/reports/pipeline.h"
#include "platform/reports/report.h"

#include <QElapsedTimer>
#include <QFileInfo>
#include <QGuiApplication>
#include <QTemporaryDir>
#include <cstdio>
#include <ctime>
#include <sys/resource.h>

using namespace reports;

namespace {

const QString money = QStringLiteral("#,0.00;-#,0.00");
constexpr int columns = 20;

std::unique_ptr<MemoryRowSource> makeRows(int count) {
    // Four named fields and sixteen V fields make up the twenty columns.
    QStringList fields{"NOTE", "CFOP", "SUPPLIER", "BOOK_DATE"};
    for (int c = 0; c < columns - 4; ++c)
        fields << QStringLiteral("V%1").arg(c);
    auto rows = std::make_unique<MemoryRowSource>(fields);
    for (int i = 0; i < count; ++i) {
        // Two consecutive rows share a note but alternate between CFOP 1102 and 5102. Neighbouring
        // rows therefore always differ in CFOP, so the CFOP footer is exercised as heavily as
        // possible: 20,000 rows make 10,000 notes with two CFOPs each. The day cycles through 1 to
        // 28, which is valid in any month.
        std::vector<core::Variant> row{
            core::Variant(i / 2 + 1), core::Variant(i % 2 ? 5102 : 1102),
            core::Variant(QStringLiteral("FORNECEDOR DE TESTE %1 LTDA").arg(i % 97)),
            core::Variant(core::DateTime::fromDate(2024, 1, 1 + i % 28))};
        for (int c = 0; c < columns - 4; ++c)
            row.emplace_back(c % 5 == 4 ? 0.0 : (i * 37 % 100000) / 100.0 + c);
        rows->append(std::move(row));
    }
    return rows;
}

void addGrid(Band& band, double height) {
    // Runs to c == columns inclusive, because twenty columns need twenty-one rules; the last one
    // stands at 20 * 14.2 = 284 mm.
    for (int c = 0; c <= columns; ++c) {
        auto& rule = band.add<Line>(QStringLiteral("rule%1").arg(c), QRectF(c * 14.2, 0, 0, height),
                                    Line::Orientation::Vertical);
        // The height passed in is the designed one; bands marked dynamic can print at another
        // height, and the rules have to follow it.
        rule.stretchWithParent = true;
    }
}

// The report keeps a pointer to pipeline, and its handlers capture pipeline, ratePipeline and
// rates by reference, so all three must outlive every production of the report.
void buildLayout(Report& report, DataPipeline& pipeline, DataPipeline& ratePipeline,
                 MemoryRowSource& rates) {
    report.pipeline = &pipeline;
    // Given in portrait form; the landscape orientation provides the 297 mm width that the 284 mm
    // grid needs.
    report.page.paperSize = QSizeF(210, 297);
    report.page.orientation = Orientation::Landscape;

    Band& header = report.addBand(BandKind::Header, "header", 47.361);
    auto& title = header.add<Label>("title", QRectF(186, 12.965, 97.631, 8),
                                    "Conferência Analítica - Entradas");
    title.font = Font{"Arial", 18, true};
    title.alignment = Align::Right;
    header.add<Line>("line1", QRectF(0, 20.902, 284.692, 0), Line::Orientation::Horizontal);
    for (int c = 0; c < columns; ++c) {
        auto& head =
            header.add<Label>(QStringLiteral("head%1").arg(c), QRectF(c * 14.2, 42.069, 14.2, 3),
                              QStringLiteral("Coluna %1").arg(c));
        head.font = Font{"Arial", 7, true};
        head.alignment = Align::Center;
    }

    Band& detail = report.addBand(BandKind::Detail, "detail", 3.175);
    const QStringList fields = pipeline.source().fieldNames();
    for (int c = 0; c < columns; ++c) {
        auto& text = detail.add<DBText>(QStringLiteral("col%1").arg(c),
                                        QRectF(c * 14.2 + 0.5, 0, 13.2, 2.91), fields[c]);
        // The supplier name, column 2, gets a smaller font because it is long for a cell 13.2 mm
        // wide.
        text.font = Font{"Arial", c == 2 ? 5.0 : 7.0};
        // Columns from 4 on hold the V amounts. With blankWhenZero the constant zeros of V4, V9
        // and V14 leave columns 8, 13 and 18 empty.
        if (c >= 4) {
            text.displayFormat = money;
            text.alignment = Align::Right;
            text.blankWhenZero = true;
        }
        if (c == 3)
            text.displayFormat = "dd/mm/yyyy";
    }
    addGrid(detail, 3.175);

    report.addGroup("notes", "NOTE");
    Group& cfops = report.addGroup("cfops", "CFOP");
    Band& footer = cfops.footer();
    footer.height = 6.085;
    footer.dynamic = true;
    auto& sub = footer.add<SubReport>("rates", QRectF(0, 0, 284.3, 4.498));
    Report& child = sub.child();
    child.pipeline = &ratePipeline;
    addGrid(child.addBand(BandKind::Title, "childTitle", 2.117), 2.117);
    // Has no height and no elements, so it draws nothing; it is there for its beforePrint handler,
    // which composes the memo from the current rate row.
    child.addBand(BandKind::Detail, "childDetail", 0).dynamic = true;
    Band& childSummary = child.addBand(BandKind::Summary, "childSummary", 3.969);
    childSummary.dynamic = true;
    auto& memo = childSummary.add<Memo>("memoICMS", QRectF(102.923, 0.265, 56.886, 3.175));
    memo.font = Font{"Arial", 7, false, true};
    addGrid(childSummary, 3.969);
    // Assigns the text instead of appending to it, so with several rate rows the last would win;
    // the footer handler supplies exactly one. The memo sits in the summary band, which prints
    // after the detail, so the text is ready in time. The 12,00 rate is fixed text.
    child.band(BandKind::Detail)->beforePrint = [&ratePipeline, &memo] {
        memo.text =
            QStringLiteral(" Base: %1 Aliq.: 12,00 Imp.: %2")
                .arg(ratePipeline.value("BASE").toString(), ratePipeline.value("TAX").toString());
    };
    // Prepares the subreport's data before the footer prints. The memo is cleared so that no text
    // carries over from the previous footer, and rates is assigned in place because ratePipeline
    // was constructed on that very object.
    footer.beforePrint = [&pipeline, &rates, &memo] {
        memo.text.clear();
        rates = MemoryRowSource({"BASE", "TAX"});
        rates.append({pipeline.value("V0"), pipeline.value("V1")});
    };

    Band& pageFooter = report.addBand(BandKind::Footer, "footer", 5.027);
    pageFooter.add<Line>("top", QRectF(0, 0, 284.692, 0), Line::Orientation::Horizontal);
    pageFooter.add<Label>("producer", QRectF(1.058, 0.529, 26.374, 3.175), "QUIBRELL Software");
    auto& stamp = pageFooter.add<SystemVariable>("stamp", QRectF(194.469, 0.529, 21.96, 3.175),
                                                 SystemVariable::Variable::PrintDateTime);
    // In this format style "nn" stands for minutes, as "mm" is already the month.
    stamp.displayFormat = "dd/mm/yyyy hh:nn";
    pageFooter.add<SystemVariable>("page", QRectF(279.93, 0.529, 1.588, 3.175),
                                   SystemVariable::Variable::PageNumber);

    Band& summary = report.addBand(BandKind::Summary, "summary", 15.081);
    // Totals start at column 4, since the first four columns hold the note, CFOP, supplier and
    // date, which have no meaningful sum.
    for (int c = 4; c < columns; ++c) {
        auto& total = summary.add<DBCalc>(QStringLiteral("total%1").arg(c),
                                          QRectF(c * 14.2, 2.646, 14.2, 3), fields[c]);
        total.displayFormat = money;
        total.font = Font{"Arial", 6, true};
    }
}

long peakKilobytes() {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    // Linux gives this in kilobytes. It is a high-water mark that never falls, so the reading
    // taken before production is itself a peak.
    return usage.ru_maxrss;
}

} // namespace

int main(int argc, char** argv) {
    if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    core::formatSettings() = core::FormatSettings::brazilian();
    const int rowCount = argc > 1 ? std::atoi(argv[1]) : 20000;
    QTemporaryDir dir;
    // Without a second argument the PDF goes into the temporary folder and disappears with it when
    // main returns.
    const QString output = argc > 2 ? QString::fromLocal8Bit(argv[2]) : dir.filePath("bench.pdf");

    // The sources and pipelines are declared before the report, so they are destroyed after it and
    // its pointers stay valid.
    auto rows = makeRows(rowCount);
    DataPipeline pipeline(*rows, "main");
    MemoryRowSource rates({"BASE", "TAX"});
    DataPipeline ratePipeline(rates, "rates");
    Report report;
    buildLayout(report, pipeline, ratePipeline, rates);
    const long baseline = peakKilobytes();

    QElapsedTimer clock;
    clock.start();
    {
        // Fills one page without drawing it. The block destroys this filler before another one
        // starts on the same report and pipelines.
        Filler filler(report);
        filler.nextPage();
    }
    const double firstPageMs = clock.nsecsElapsed() / 1e6;

    clock.restart();
    {
        Filler filler(report);
        // Produces every page and discards it, which gives the cost of data and layout alone.
        while (filler.nextPage()) {
        }
    }
    const double fillSeconds = clock.nsecsElapsed() / 1e9;

    clock.restart();
    const std::clock_t cpuStart = std::clock();
    // Takes the report rather than the pages filled above, so this time covers filling as well as
    // drawing; comparing it with the fill-only time shows roughly what drawing adds.
    const int pages = printToPdf(report, output);
    const double seconds = clock.nsecsElapsed() / 1e9;
    const double cpuSeconds = double(std::clock() - cpuStart) / CLOCKS_PER_SEC;

    std::printf("rows: %d\npages: %d\nfirst page: %.1f ms\nfill only (no drawing): %.2f s\n",
                rowCount, pages, firstPageMs, fillSeconds);
    std::printf("PDF: %.2f s, %.1f pages/s, %.0f rows/s\n", seconds, pages / seconds,
                rowCount / seconds);
    std::printf("PDF CPU time: %.2f s, %.1f pages per CPU second\n", cpuSeconds,
                pages / cpuSeconds);
    // The file size is in decimal megabytes (1e6 bytes), while the memory figures divide kilobytes
    // by 1024.
    std::printf("PDF size: %.1f MB\npeak memory: %.1f MB (%.1f MB before producing)\n",
                QFileInfo(output).size() / 1e6, peakKilobytes() / 1024.0, baseline / 1024.0);
    return 0;
}
