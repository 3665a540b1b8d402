#pragma once
// The values computed while `ppReport1` prints: the logo, the creation-date echo, the CFOP
// caption, the note total counted once per note, the rate lines under each CFOP and the
// summary by CFOP.

#include "report_statements.h"

#include <QImage>
#include <QStringList>
#include <functional>

namespace report {

class ConferenciaReport;

/// The running values shared by every report window of the library.
struct RunningValues {
    /// Note key of the last detail row whose note value was counted.
    double UltimaNota = 0;
    /// The note values counted once per note.
    double TotalValorContabil = 0;
};
RunningValues& runningValues();

/// What the handlers read from the report window, read again at every call.
struct ReportInputs {
    /// The ten filter values as the controls hold them (FiltraCFOP included).
    std::function<FilterValues()> filters;
    /// The lines of the CFOP memo.
    std::function<QStringList()> cfopLines;
    /// The current company's logo; a null image when it has none. May raise.
    std::function<QImage()> logo;
};

/// Binds the six before-print handlers of the report to its bands. The report, its queries
/// and the inputs must outlive every production.
void bindBandHandlers(ConferenciaReport& report, ReportInputs inputs);

/// The caption of the CFOP echo for the memo's lines: the non-blank lines joined by ",",
/// "< Todos >" for a memo without lines.
QString cfopCaption(const QStringList& lines);

} // namespace report
