#pragma once
// The PDF file device.

#include <QString>

namespace reports {

class Report;

/// Produces the report into a PDF file, page by page. The file is replaced only once the
/// whole report was written; on any error the previous file stays as it was. A target that is
/// write-protected or not a regular file is refused. Errors are in the user's words
/// (Portuguese). Returns the number of pages.
int printToPdf(Report& report, const QString& fileName);

} // namespace reports
