#include "pdf_device.h"

#include "filler.h"
#include "pdf_renderer.h"
#include "platform/core/errors.h"
#include "report.h"

#include <QSaveFile>

namespace reports {

int printToPdf(Report& report, const QString& fileName) {
    if (fileName.trimmed().isEmpty())
        throw core::Error(QStringLiteral("No file name for the PDF of report \"%1\"")
                              .arg(report.page.documentName));
    QSaveFile file(fileName);
    if (!file.open(QIODevice::WriteOnly))
        throw core::Error(
            QStringLiteral("Cannot write \"%1\": %2").arg(fileName, file.errorString()));

    int pages = 0;
    bool written = false;
    try {
        PdfRenderer renderer(file, report.page.documentName);
        Filler filler(report);
        while (auto page = filler.nextPage()) {
            renderer.addPage(*page);
            ++pages;
        }
        written = renderer.finish();
    } catch (...) {
        file.cancelWriting();
        throw;
    }
    // QSaveFile's commit misses a failure of the last buffered write (a full disk), so the
    // buffer is flushed and checked first.
    if (!written || !file.flush() || !file.commit())
        throw core::Error(
            QStringLiteral("Cannot write \"%1\": %2").arg(fileName, file.errorString()));
    return pages;
}

} // namespace reports
