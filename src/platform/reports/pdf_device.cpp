#include "pdf_device.h"

#include "filler.h"
#include "pdf_renderer.h"
#include "platform/core/errors.h"
#include "platform/core/file_access.h"
#include "report.h"

#include <QSaveFile>
#include <cerrno>

namespace reports {

namespace {

[[noreturn]] void cannotWrite(const QString& fileName, int errnum) {
    throw core::Error(QStringLiteral("Não foi possível gravar o arquivo \"%1\": %2.")
                          .arg(fileName, core::fileErrorText(errnum)));
}

} // namespace

int printToPdf(Report& report, const QString& fileName, PageRange range) {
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
    bool outOfRange = false;
    bool written = false;
    int writeError = 0;
    try {
        PdfRenderer renderer(file, report.page.documentName);
        Filler filler(report);
        while (auto page = filler.nextPage()) {
            if (page->number < range.from || page->number > range.to) {
                outOfRange = true;
                if (page->number > range.to)
                    break;
                continue;
            }
            renderer.addPage(*page);
            ++pages;
        }
        written = renderer.finish();
        writeError = renderer.writeError();
    } catch (...) {
        file.cancelWriting();
        throw;
    }
    // A range that holds none of the pages writes nothing, as the printer prints nothing.
    if (pages == 0 && outOfRange) {
        file.cancelWriting();
        return 0;
    }
    // QSaveFile's commit misses a failure of the last buffered write (a full disk), so the
    // buffer is flushed and checked first.
    if (!written) {
        file.cancelWriting();
        cannotWrite(fileName, writeError);
    }
    errno = 0;
    if (!file.flush() || !file.commit())
        cannotWrite(fileName, errno);
    return pages;
}

} // namespace reports
