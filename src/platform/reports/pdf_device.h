#pragma once
// The PDF file device.

#include <QString>
#include <climits>

namespace reports {

class Report;

/// The pages of a production to keep, by page number, both ends included.
struct PageRange {
    int from = 1;
    int to = INT_MAX;
};

/// Produces the report into a PDF file, page by page, keeping the pages of `range`. The file is
/// replaced only once the whole report was written; on any error the previous file stays as it was.
/// A target that is write-protected or not a regular file is refused. Errors are in the user's
/// words (Portuguese). Returns the number of pages written; when the range holds none of the
/// report's pages, no file is written and the target stays as it was.
int printToPdf(Report& report, const QString& fileName, PageRange range = {});

} // namespace reports
