#include "pdf_device.h"

#include "filler.h"
#include "page_layout.h"
#include "painter_renderer.h"
#include "platform/core/errors.h"
#include "report.h"

#include <QPainter>
#include <QPdfWriter>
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
    {
        QPdfWriter writer(&file);
        writer.setTitle(report.page.documentName);
        writer.setCreator(report.page.documentName);
        writer.setResolution(1200);
        writer.setPageLayout(pageLayoutOf(report.page));
        QPainter painter;
        Filler filler(report);
        try {
            while (auto page = filler.nextPage()) {
                if (pages == 0) {
                    if (!painter.begin(&writer))
                        throw core::Error(QStringLiteral("Cannot write \"%1\"").arg(fileName));
                    useMillimetres(painter);
                } else {
                    writer.newPage();
                }
                drawPage(painter, *page);
                ++pages;
            }
        } catch (...) {
            if (painter.isActive())
                painter.end();
            file.cancelWriting();
            throw;
        }
        painter.end();
    }
    // QSaveFile's commit misses a failure of the last buffered write (a full disk), so the
    // buffer is flushed and checked first.
    if (!file.flush() || !file.commit())
        throw core::Error(
            QStringLiteral("Cannot write \"%1\": %2").arg(fileName, file.errorString()));
    return pages;
}

} // namespace reports
