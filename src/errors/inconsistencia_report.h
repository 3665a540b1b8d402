#pragma once
// Internal: the printed layout of the accounting inconsistency list.

#include <memory>

namespace reports {
class DataPipeline;
class Report;
} // namespace reports

namespace errors {

/// "Relação Inconsistências Contabilização": A4 portrait; the header with the company
/// (pplbEmpresa) and period (pplbPeriodo) captions and the column titles; one detail row per
/// inconsistency with the whole description wrapped in a memo that stretches the band; the
/// footer with the emission date and the page number. Reads `pipeline`.
std::unique_ptr<reports::Report> buildRelatorio(reports::DataPipeline& pipeline);

} // namespace errors
