#pragma once
// Small report layouts and row sets shared by the report engine tests.

#include "platform/core/errors.h"
#include "platform/core/format_settings.h"
#include "platform/reports/filler.h"
#include "platform/reports/pipeline.h"
#include "platform/reports/report.h"

#include <QStringList>
#include <memory>
#include <vector>

namespace reports::test {

/// Rows of (ID, KEY, AMOUNT): KEY values as given, ID counting from 1, AMOUNT = ID * 10.
inline std::unique_ptr<MemoryRowSource> keyedRows(const QStringList& keys) {
    auto rows = std::make_unique<MemoryRowSource>(QStringList{"ID", "KEY", "AMOUNT"});
    int id = 0;
    for (const QString& key : keys) {
        ++id;
        rows->append({core::Variant(id), core::Variant(key), core::Variant(id * 10.0)});
    }
    return rows;
}

/// A portrait A4 report: header 20 mm ("HEAD" and the page number), detail 5 mm (the ID),
/// footer 10 mm ("FOOT" and the page number), summary 8 mm (sum of AMOUNT).
inline void basicLayout(Report& report, DataPipeline& pipeline) {
    report.pipeline = &pipeline;
    Band& header = report.addBand(BandKind::Header, "header", 20);
    header.add<Label>("headLabel", QRectF(0, 0, 40, 4), "HEAD");
    header.add<SystemVariable>("headPage", QRectF(100, 0, 20, 4),
                               SystemVariable::Variable::PageNumber);
    Band& detail = report.addBand(BandKind::Detail, "detail", 5);
    detail.add<DBText>("id", QRectF(0, 0, 20, 4), "ID");
    Band& footer = report.addBand(BandKind::Footer, "footer", 10);
    footer.add<Label>("footLabel", QRectF(0, 0, 40, 4), "FOOT");
    footer.add<SystemVariable>("footPage", QRectF(100, 0, 20, 4),
                               SystemVariable::Variable::PageNumber);
    Band& summary = report.addBand(BandKind::Summary, "summary", 8);
    auto& total = summary.add<DBCalc>("total", QRectF(0, 0, 40, 4), "AMOUNT");
    total.displayFormat = "#,0.00;-#,0.00";
}

/// Every text of the pages, in print order.
inline QStringList allTexts(const std::vector<Page>& pages) {
    QStringList texts;
    for (const Page& page : pages)
        for (const TextRun* run : page.texts())
            texts << run->text;
    return texts;
}

/// The first run printed by an item on a page, or null.
inline const TextRun* runOf(const Page& page, const QString& source) {
    for (const TextRun* run : page.texts())
        if (run->source == source)
            return run;
    return nullptr;
}

} // namespace reports::test
