#include "printer_device.h"

#include "filler.h"
#include "page_layout.h"
#include "painter_renderer.h"
#include "pdf_device.h"
#include "platform/core/errors.h"
#include "platform/ui/printer_output.h"
#include "platform/ui/ui.h"
#include "report.h"

#include <QPainter>
#include <QPrinter>

namespace reports {

namespace {

// The paper bins Qt can name; any other bin name leaves the printer's own choice.
void choosePaperSource(QPrinter& printer, const QString& bin) {
    static const std::pair<const char*, QPrinter::PaperSource> bins[] = {
        {"Auto", QPrinter::Auto},
        {"Upper", QPrinter::Upper},
        {"Lower", QPrinter::Lower},
        {"Middle", QPrinter::Middle},
        {"Manual", QPrinter::Manual},
        {"Envelope", QPrinter::Envelope},
        {"Cassette", QPrinter::Cassette},
        {"Tractor", QPrinter::Tractor},
        {"Large Capacity", QPrinter::LargeCapacity}};
    for (const auto& [name, source] : bins)
        if (bin.compare(QLatin1String(name), Qt::CaseInsensitive) == 0)
            printer.setPaperSource(source);
}

// The document's name as a file name: the print dialog offers "NAME.pdf" in the current folder
// for printing to a file, cutting the name at its last dot.
QString fileNameOf(const QString& documentName) {
    QString name = documentName;
    for (QChar& c : name) {
        if (c == u'/' || c == u'\\' || c == u'.' || c == u':' ||
            c.category() == QChar::Other_Control)
            c = u'-';
    }
    return name;
}

} // namespace

void setPrinterPdfFile(const QString& file) {
    ui::setPrinterPdfFile(file);
}

int printToPrinter(Report& report) {
    // Printer output sent to a file is the same PDF as the PDF device writes.
    const QString redirect = ui::printerPdfFile();
    if (!redirect.isEmpty())
        return printToPdf(report, redirect);

    QPrinter printer(QPrinter::HighResolution);
    if (report.page.printerName.compare(QStringLiteral("Default"), Qt::CaseInsensitive) != 0) {
        printer.setPrinterName(report.page.printerName);
    }
    choosePaperSource(printer, report.page.binName);
    printer.setDocName(fileNameOf(report.page.documentName));
    printer.setDuplex(report.page.duplex ? QPrinter::DuplexAuto : QPrinter::DuplexNone);
    printer.setFullPage(true);
    printer.setPageLayout(pageLayoutOf(report.page));
    if (report.showPrintDialog && !ui::printDialog(printer))
        return 0;

    const bool ranged = printer.printRange() == QPrinter::PageRange && printer.fromPage() > 0;
    const int from = ranged ? printer.fromPage() : 1;
    const int to = ranged && printer.toPage() > 0 ? printer.toPage() : INT_MAX;
    // A file chosen in the dialog gets the PDF device's file, fonts embedded as subsets,
    // instead of Qt's PDF engine, which embeds them whole.
    if (printer.outputFormat() == QPrinter::PdfFormat && !printer.outputFileName().isEmpty())
        return printToPdf(report, printer.outputFileName(), {from, to});

    QPainter painter;
    Filler filler(report);
    int printed = 0;
    try {
        while (auto page = filler.nextPage()) {
            if (page->number < from)
                continue;
            if (page->number > to)
                break;
            if (printed == 0) {
                if (!painter.begin(&printer))
                    throw core::Error(
                        QStringLiteral("Cannot print \"%1\"").arg(report.page.documentName));
                useMillimetres(painter);
            } else {
                printer.newPage();
            }
            drawPage(painter, *page);
            ++printed;
        }
    } catch (...) {
        if (painter.isActive()) {
            printer.abort();
            painter.end();
        }
        throw;
    }
    if (painter.isActive())
        painter.end();
    return printed;
}

int print(Report& report) {
    switch (report.deviceType) {
    case DeviceType::Printer:
        return printToPrinter(report);
    case DeviceType::PdfFile:
        return printToPdf(report, report.textFileName);
    case DeviceType::Screen:
        break;
    }
    throw core::Error(QStringLiteral("The \"Screen\" device shows a report in a viewer"));
}

} // namespace reports
