#pragma once
// erp-host's batch mode: the plug-in's report window filled from the command line and printed
// to a PDF file, as a user would fill and print it.

#include "options.h"

#include <QStringList>

namespace host {

class Plugin;

/// What a batch run came to: the refusals and errors the window showed (empty on success).
struct BatchOutcome {
    QStringList refusals;
};

/// Refuses (core::Error) a --pdf target that the PDF must not replace: one of the names in
/// `kept` (the database, the files it keeps beside it, the plug-in), whether a file of that
/// name exists now or not; an existing path that is not a regular file (a device, a folder), a
/// write-protected file, or one of the files in `kept`, the program or a library loaded into
/// it. Names are compared with their folders resolved and files by device and inode, so a link
/// or another spelling of the path does not hide them.
void checkPdfTarget(const QString& target, const QStringList& kept);
/// The same refusals for the target of `option` ("--xlsx"), a file of `kind` ("workbook").
void checkTarget(const QString& option, const QString& kind, const QString& target,
                 const QStringList& kept);

/// Opens the report window non-modally (after DBSync), finds its controls by object name,
/// fills them from `request` (typing the code fields and leaving them, so the window's checks
/// run), clicks "Imprime" with the printer sent to a temporary file beside
/// `request.pdf`, and moves that file over `request.pdf` only when the run succeeded. With
/// `request.xlsx` it then clicks "Exportar" and saves the rows as a workbook through the export
/// dialog (which replaces the file only when whole). Message boxes and unhandled errors are
/// collected instead of shown. With stderr on a terminal, what the window is doing goes there
/// as one line that the next overwrites. Raises core::Error when the
/// window or one of its controls is missing, or the PDF cannot be put in place.
BatchOutcome runBatch(const Plugin& plugin, const BatchRequest& request);

} // namespace host
