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

/// Binds the six before-print handlers of the report to its bands. They print the values in
/// `report.inputs`; `logo` gives the current company's logo (a null image when it has none,
/// may raise) and is called at most once. The report and its queries must outlive every
/// production.
void bindBandHandlers(ConferenciaReport& report, std::function<QImage()> logo);

/// The caption of the CFOP echo for the memo's lines: the non-blank lines joined by ",",
/// "< Todos >" for a memo without lines.
QString cfopCaption(const QStringList& lines);

} // namespace report
