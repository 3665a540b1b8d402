#include "pdf_device.h"

#include "filler.h"
#include "page_layout.h"
#include "painter_renderer.h"
#include "platform/core/errors.h"
#include "platform/core/file_access.h"
#include "report.h"

#include <QPainter>
#include <QPdfWriter>
#include <QSaveFile>
#include <cerrno>

namespace reports {

namespace {

[[noreturn]] void cannotWrite(const QString& fileName, int errnum) {
    throw core::Error(QStringLiteral("Não foi possível gravar o arquivo \"%1\": %2.")
                          .arg(fileName, core::fileErrorText(errnum)));
}

} // namespace

int printToPdf(Report& report, const QString& fileName) {
    if (fileName.trimmed().isEmpty())
        throw core::Error(QStringLiteral("Não foi informado o arquivo do PDF do relatório \"%1\".")
                              .arg(report.page.documentName));
    // The saved file replaces the target by renaming: a protected target is refused first.
    core::requireReplaceable(fileName);
    QSaveFile file(fileName);
    errno = 0;
    if (!file.open(QIODevice::WriteOnly))
        cannotWrite(fileName, errno);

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
                        cannotWrite(fileName, 0);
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
    errno = 0;
    if (!file.flush() || !file.commit())
        cannotWrite(fileName, errno);
    return pages;
}

} // namespace reports
