#pragma once
// The report `ppReport1` with its three queries and pipelines: the printed form of the
// analytic check of inbound entries (A4 landscape, header with the filter echo, one detail row
// per note and CFOP, the rate lines under each CFOP, totals and the summary by CFOP).

#include "platform/db/query.h"
#include "platform/reports/pipeline.h"
#include "platform/reports/query_source.h"
#include "platform/reports/report.h"
#include "report_statements.h"

#include <QStringList>

namespace report {

/// What one production prints from the report window, read once before it starts: the band
/// handlers work from these values and never read a control while the report prints.
struct ReportInputs {
    /// The ten filter values (FiltraCFOP included).
    FilterValues filters;
    /// The lines of the CFOP memo.
    QStringList cfopLines;
};

/// Queries, data sources and the layout. The queries run on the alias "Data_Base" with their
/// statements set; binding and opening them is the caller's (the window opens Q_Relatorio,
/// the band handlers the two summaries).
class ConferenciaReport {
public:
    ConferenciaReport();
    ConferenciaReport(const ConferenciaReport&) = delete;
    ConferenciaReport& operator=(const ConferenciaReport&) = delete;

    db::Query Q_Relatorio;
    db::Query Q_ResumoCFOP;
    db::Query Q_ResumoGeral;
    /// Set by the caller before each production.
    ReportInputs inputs;

private:
    reports::QueryRowSource DS_Relatorio{Q_Relatorio};
    reports::QueryRowSource DS_ResumoCFOP{Q_ResumoCFOP};
    reports::QueryRowSource DS_ResumoGeral{Q_ResumoGeral};

public:
    reports::DataPipeline ppBDEPipeline1{DS_Relatorio, QStringLiteral("BDEPipeline1")};
    reports::DataPipeline ppBDEPipeline2{DS_ResumoCFOP, QStringLiteral("BDEPipeline2")};
    reports::DataPipeline ppBDEPipeline3{DS_ResumoGeral, QStringLiteral("BDEPipeline3")};
    reports::Report ppReport1{QStringLiteral("ppReport1")};
};

} // namespace report
