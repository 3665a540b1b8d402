// The PDF file and printer devices, read back with pdftotext.
#include "fixtures.h"
#include "platform/reports/pdf_device.h"
#include "platform/reports/printer_device.h"
#include "platform/ui/ui.h"

#include <QFile>
#include <QPrinter>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <csignal>
#include <gtest/gtest.h>
#include <sys/resource.h>

namespace reports::test {
namespace {

// What a poppler tool prints about the file.
QString poppler(const QString& tool, const QStringList& arguments) {
    // A tool that cannot start, runs past 30 seconds or exits with a nonzero code gives a marker
    // such as "<pdftotext failed>" instead of output, so the text a test looks for is missing and
    // the marker names the tool.
    QProcess process;
    process.start(tool, arguments);
    if (!process.waitForFinished(30000) || process.exitCode() != 0)
        return QStringLiteral("<%1 failed>").arg(tool);
    return QString::fromUtf8(process.readAllStandardOutput());
}

QString pdfText(const QString& file) {
    // With -layout the texts of one printed row stay on one line, and "-" sends the result to
    // standard output, where poppler() reads it.
    return poppler("pdftotext", {"-layout", file, "-"});
}

// A missing or unreadable file gives an empty array, the same as an empty file.
QByteArray contentsOf(const QString& file) {
    QFile f(file);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// Each test gets 120 rows with the same key, laid out with a title band on top, which makes three
// pages. The member order matters: the pipeline reads the rows by reference, so it is declared
// after them and destroyed before them.
class PdfTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(dir.isValid());
        rows = keyedRows(QStringList(120, "k"));
        pipeline = std::make_unique<DataPipeline>(*rows);
        report.page.documentName = "Conferência";
        basicLayout(report, *pipeline);
        report.addBand(BandKind::Title, "title", 10)
            .add<Label>("title", QRectF(0, 0, 150, 8), "Conferência Analítica - Entradas")
            .font = Font{"Arial", 18, true};
    }

    // The expected "72.600,00" needs the Brazilian separators, so these settings stay in force for
    // the fixture's whole life.
    core::ScopedFormatSettings settings{core::FormatSettings::brazilian()};
    QTemporaryDir dir;
    std::unique_ptr<MemoryRowSource> rows;
    std::unique_ptr<DataPipeline> pipeline;
    Report report;
};

TEST_F(PdfTest, TextsComeBackInPageOrder) {
    const QString file = dir.filePath("report.pdf");

    EXPECT_EQ(printToPdf(report, file), 3);

    // pdftotext ends each page with a form feed, so the split leaves an empty tail that has to be
    // skipped.
    const QStringList pages = pdfText(file).split('\f', Qt::SkipEmptyParts);
    ASSERT_GE(pages.size(), 3);
    EXPECT_TRUE(pages[0].contains("Conferência Analítica - Entradas"));
    for (int i = 0; i < 3; ++i) {
        SCOPED_TRACE(i);
        const QString& text = pages[i];
        EXPECT_LT(text.indexOf("HEAD"), text.indexOf("FOOT"));
        EXPECT_TRUE(text.contains(QRegularExpression(QStringLiteral("FOOT\\s+%1").arg(i + 1))));
    }
    // Rows 1..48 on page 1 (the title takes two rows' room), in order.
    const QString& first = pages[0];
    // The pattern wants a line holding nothing but the number, so the 1 in "10" or in an amount
    // does not match.
    const qsizetype row1 = first.indexOf(QRegularExpression("\\n\\s*1\\n"));
    EXPECT_GT(row1, 0);
    // This also proves that row 48 is there: a missing one gives -1, which is never above row1.
    EXPECT_LT(row1, first.indexOf(QRegularExpression("\\n\\s*48\\n")));
    EXPECT_FALSE(first.contains(QRegularExpression("\\n\\s*49\\n")));
    EXPECT_TRUE(pages[2].contains("72.600,00"));
    EXPECT_FALSE(pages[1].contains("72.600,00"));
}

TEST_F(PdfTest, FailedProductionLeavesTheOldFileAlone) {
    const QString file = dir.filePath("report.pdf");
    {
        QFile good(file);
        ASSERT_TRUE(good.open(QIODevice::WriteOnly));
        good.write("previous report");
    }
    // Row 90 lies beyond the 48 rows of page 1, so the error comes when part of the report has
    // already been produced.
    report.band(BandKind::Detail)->beforePrint = [this] {
        if (pipeline->value("ID").toInt() == 90)
            throw core::Error("ORA-01722: invalid number");
    };

    EXPECT_THROW(printToPdf(report, file), core::Error);

    QFile kept(file);
    ASSERT_TRUE(kept.open(QIODevice::ReadOnly));
    EXPECT_EQ(kept.readAll(), "previous report");
    // The old file is the only one listed, so the failed run has left no partial output beside it.
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files), QStringList{"report.pdf"});
}

TEST_F(PdfTest, BadFileNamesAreClearErrors) {
    EXPECT_THROW(printToPdf(report, dir.filePath("missing/folder/report.pdf")), core::Error);
    EXPECT_THROW(printToPdf(report, ""), core::Error);
}

// A write the system refuses half-way (here the file size limit, as a full disk would) is
// named with the system's reason, and the old file stays.
TEST_F(PdfTest, ARefusedWriteSaysWhy) {
    const QString file = dir.filePath("report.pdf");
    {
        QFile good(file);
        ASSERT_TRUE(good.open(QIODevice::WriteOnly));
        good.write("previous report");
    }
    // The limit holds for the whole process, so the old value is kept here and put back before the
    // checks below run.
    rlimit saved{};
    ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &saved), 0);
    // By default SIGXFSZ ends the process. When it is ignored, the write past the limit fails with
    // an error code that the device can report.
    const auto oldHandler = std::signal(SIGXFSZ, SIG_IGN);
    rlimit small = saved;
    // Only the soft limit drops to 4096 bytes. The hard limit stays, so an unprivileged process
    // may raise the soft one again.
    small.rlim_cur = 4096;
    ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &small), 0);
    QString message;
    // Caught by hand because the message is compared later, after the limit is restored. If
    // nothing is thrown, the message stays empty and that comparison fails.
    try {
        printToPdf(report, file);
    } catch (const core::Error& e) {
        message = e.message();
    }
    setrlimit(RLIMIT_FSIZE, &saved);
    std::signal(SIGXFSZ, oldHandler);

    EXPECT_EQ(message,
              QStringLiteral("Não foi possível gravar o arquivo \"%1\": o arquivo excede o "
                             "tamanho permitido.")
                  .arg(file));
    QFile kept(file);
    ASSERT_TRUE(kept.open(QIODevice::ReadOnly));
    EXPECT_EQ(kept.readAll(), "previous report");
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files), QStringList{"report.pdf"});
}

TEST_F(PdfTest, PrintGoesToTheReportsDevice) {
    report.deviceType = DeviceType::PdfFile;
    report.textFileName = dir.filePath("device.pdf");
    EXPECT_EQ(print(report), 3);
    EXPECT_TRUE(pdfText(report.textFileName).contains("72.600,00"));

    // The screen is no target for print(), which throws instead of returning 0 pages.
    report.deviceType = DeviceType::Screen;
    EXPECT_THROW(print(report), core::Error);
}

TEST_F(PdfTest, PrinterDialogChoosesThePagesAndCancelPrintsNothing) {
    int dialogs = 0;
    bool accept = false;
    int from = 2;
    int to = 2;
    const QString file = dir.filePath("printer.pdf");
    ui::Responders responders;
    // The lambda captures by reference, so changing accept, from or to below alters the answer to
    // the next dialog. It sets the file name even when it refuses, which shows that a cancelled
    // job does not touch the file.
    responders.printDialog = [&](QPrinter& printer) {
        ++dialogs;
        printer.setOutputFormat(QPrinter::PdfFormat);
        printer.setOutputFileName(file);
        printer.setPrintRange(QPrinter::PageRange);
        printer.setFromTo(from, to);
        return accept;
    };
    ui::ScopedResponders scoped(responders);
    report.deviceType = DeviceType::Printer;

    EXPECT_EQ(print(report), 0);
    EXPECT_FALSE(QFile::exists(file));

    accept = true;
    // The result counts the pages printed, not those produced: the range 2 to 2 of a three-page
    // report gives 1.
    EXPECT_EQ(print(report), 1);
    EXPECT_EQ(dialogs, 2);
    const QString text = pdfText(file);
    EXPECT_TRUE(text.contains(QRegularExpression("FOOT\\s+2")));
    // The title is printed on page 1 only, so its absence shows that page 1 was left out.
    EXPECT_FALSE(text.contains("Conferência Analítica"));

    // A range past the last page prints nothing and leaves the file as it was.
    const QByteArray before = contentsOf(file);
    from = 7;
    to = 9;
    EXPECT_EQ(print(report), 0);
    EXPECT_EQ(contentsOf(file), before);
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files), QStringList{"printer.pdf"});
}

// Printing to a file from the print dialog writes what the PDF device writes: each font a
// subset, the document named after the report; the dialog's job (and the file it suggests)
// take that name with dashes where a file name cannot hold the characters.
TEST_F(PdfTest, AFileChosenInThePrintDialogIsTheLeanPdf) {
    report.page.documentName = "Conferência 01/01/2026 a 31/01/2026";
    const QString lean = dir.filePath("device.pdf");
    ASSERT_EQ(printToPdf(report, lean), 3);

    const QString file = dir.filePath("dialog.pdf");
    QString docName;
    ui::Responders responders;
    responders.printDialog = [&](QPrinter& printer) {
        // Read before the responder changes anything, so this is the name the job had when the
        // dialog opened.
        docName = printer.docName();
        // No output format is set here: QPrinter switches to PDF by itself when the file name ends
        // in .pdf.
        printer.setOutputFileName(file);
        return true;
    };
    ui::ScopedResponders scoped(responders);
    EXPECT_EQ(printToPrinter(report), 3);

    EXPECT_EQ(docName.toStdString(), "Conferência 01-01-2026 a 31-01-2026");
    const QByteArray written = contentsOf(file);
    // Byte equality means the content may not depend on the file's own name. Comparing inside
    // EXPECT_TRUE keeps a failure from dumping two whole PDFs.
    EXPECT_TRUE(written == contentsOf(lean)) << written.size() << " bytes";
    EXPECT_TRUE(
        poppler("pdfinfo", {file})
            .contains(QRegularExpression("Title:\\s+Conferência 01/01/2026 a 31/01/2026\n")));
    // pdffonts: name type encoding emb sub uni ...; every font embedded as a subset.
    const QStringList fonts = poppler("pdffonts", {file}).split('\n', Qt::SkipEmptyParts).mid(2);
    // The two heading lines are already dropped. Without this check an empty list would pass the
    // loop below, and a failed tool, whose marker is a single line, ends here too.
    ASSERT_FALSE(fonts.isEmpty());
    // A subset font's name starts with six capitals and a plus sign, as in ABCDEF+Arial; the two
    // "yes" are the emb and sub columns.
    for (const QString& font : fonts)
        EXPECT_TRUE(font.contains(QRegularExpression("^[A-Z]{6}\\+\\S+.*\\byes\\s+yes\\b")))
            << font.toStdString();
}

TEST_F(PdfTest, PrinterSettingSendsOutputToAFileWithoutDialog) {
    const QString file = dir.filePath("headless.pdf");
    reports::setPrinterPdfFile(file);
    ui::Responders responders;
    responders.printDialog = [](QPrinter&) -> bool {
        // If the dialog were asked for after all, this exception would fail the test.
        throw std::logic_error("no dialog expected");
    };
    ui::ScopedResponders scoped(responders);

    const int pages = printToPrinter(report);
    // The setting lives outside the report and would redirect later printer tests, so it is
    // cleared before the checks.
    reports::setPrinterPdfFile({});

    EXPECT_EQ(pages, 3);
    EXPECT_TRUE(pdfText(file).contains("Conferência Analítica - Entradas"));
}

} // namespace
} // namespace reports::test
