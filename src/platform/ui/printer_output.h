#pragma once
// Where printer output goes in this process: the printers, or one PDF file for a process
// without printers. Kept in this shared library because every module links its own copy of
// the report engine: what the host sets here is what the plug-in's reports print to.

#include <QString>

namespace ui {

/// The PDF file that takes the place of every printer; empty for the printers.
QString printerPdfFile();
/// Sends printer output to `file` (no print dialog is shown then); empty restores printers.
void setPrinterPdfFile(const QString& file);

} // namespace ui
