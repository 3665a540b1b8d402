#pragma once
// The printer device, and printing a report to the device it names.

#include <QString>

namespace reports {

class Report;

/// Sends the output of every printer of the process to the PDF file `file` instead, for hosts
/// without printers (no print dialog is shown then); an empty name restores the printers. The
/// option reaches every module's copy of this library (ui/printer_output.h).
void setPrinterPdfFile(const QString& file);

/// Produces the report on the printer named by its page set-up ("Default": the system's
/// default printer), after the print dialog when the report asks for one. Only the page range
/// chosen in the dialog is printed; output to a file chosen there is written by the PDF file
/// device. The print job, and the file the dialog suggests, are named after the report's
/// document name, with the characters a file name cannot hold as dashes. Returns the number
/// of pages printed; 0 when the dialog was cancelled.
int printToPrinter(Report& report);

/// Prints the report to its device: "Printer" or "PDFFile" (to its text file name). The
/// "Screen" device belongs to a viewer; asking to print to it raises core::Error.
int print(Report& report);

} // namespace reports
