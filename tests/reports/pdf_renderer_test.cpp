// The lean PDF renderer against the QPainter one: the same page written both ways must hold the
// same words at the same places, embed its fonts as subsets, and look the same when rasterised.
#include "platform/reports/page.h"
#include "platform/reports/painter_renderer.h"
#include "platform/reports/pdf_renderer.h"

#include <QBuffer>
#include <QFile>
#include <QImage>
#include <QPageLayout>
#include <QPageSize>
#include <QPainter>
#include <QPdfWriter>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <utility>
#include <vector>

namespace reports {
namespace {

// Writes pages with PdfRenderer and examines the files through the Poppler command line tools,
// which run starts and whose output it returns as text. The fixture writes one sample page twice,
// with PdfRenderer and with QPainter on a QPdfWriter, and its tests compare word boxes, embedded
// fonts and pixels. The other tests write their own documents, to check content shared between
// pages and a device that refuses writes. Files must be closed before a tool opens them. A tool
// that fails or takes over 30 seconds yields a marker text instead of output.
QString run(const QString& program, const QStringList& arguments) {
    QProcess process;
    process.start(program, arguments);
    // waitForFinished also returns false when the program could not be started, so a tool that is
    // not installed ends here as well.
    if (!process.waitForFinished(30000) || process.exitCode() != 0)
        return QStringLiteral("<%1 failed>").arg(program);
    return QString::fromUtf8(process.readAllStandardOutput());
}

struct Word {
    QString text;
    QRectF box; // points
};

// pdftotext -bbox: every word of the first page with its box.
std::vector<Word> words(const QString& file) {
    static const QRegularExpression pattern(QStringLiteral(
        R"re(<word xMin="([\d.]+)" yMin="([\d.]+)" xMax="([\d.]+)" yMax="([\d.]+)">([^<]*)</word>)re"));
    std::vector<Word> out;
    // The options limit the output to the first page and send it to standard output. A failed run
    // gives text without any match, hence an empty list.
    auto matches = pattern.globalMatch(run("pdftotext", {"-bbox", "-l", "1", file, "-"}));
    while (matches.hasNext()) {
        const auto m = matches.next();
        // Group 5 is the word; groups 1 to 4 are the left, top, right and bottom edges, passed as
        // two corner points.
        out.push_back(
            {m.captured(5), QRectF(QPointF(m.captured(1).toDouble(), m.captured(2).toDouble()),
                                   QPointF(m.captured(3).toDouble(), m.captured(4).toDouble()))});
    }
    return out;
}

// The content is the same on every call, which the test of pages that start alike needs. It uses
// three faces in four sizes, all three alignments, and lines, boxes, check marks and a partly
// transparent picture.
Page samplePage() {
    Page page;
    page.number = 1;
    page.size = QSizeF(297, 210);
    const Font regular{QStringLiteral("Arial"), 8};
    const Font bold{QStringLiteral("Arial"), 7, true};
    const Font italic{QStringLiteral("Arial"), 12, false, true, QColor(200, 0, 0)};
    const Font large{QStringLiteral("Arial"), 18, true};
    page.items.push_back(TextRun{QRectF(10, 10, 150, 8),
                                 QStringLiteral("Conferência Analítica - Entradas"),
                                 large,
                                 Align::Left,
                                 {}});
    page.items.push_back(
        TextRun{QRectF(10, 30, 40, 4), QStringLiteral("Esquerda ção"), regular, Align::Left, {}});
    page.items.push_back(
        TextRun{QRectF(60, 30, 40, 4), QStringLiteral("1.234.567,89"), regular, Align::Right, {}});
    page.items.push_back(
        TextRun{QRectF(110, 30, 40, 4), QStringLiteral("Centro"), bold, Align::Center, {}});
    page.items.push_back(TextRun{
        QRectF(160, 30, 60, 6), QStringLiteral("Itálico vermelho"), italic, Align::Left, {}});
    // Glyph indices that need escaping in a PDF string ("E" and "F" are 0x28 and 0x29 in
    // Liberation Sans).
    page.items.push_back(TextRun{
        QRectF(10, 38, 60, 4), QStringLiteral("FIM (E) \\ FEITO"), regular, Align::Left, {}});
    // A fitted value wider than its box: drawn whole, as given.
    page.items.push_back(TextRun{
        QRectF(230, 30, 10, 4), QStringLiteral("99.999.999,99"), regular, Align::Right, {}, true});
    // A name wider than its box: cut at the box's edge.
    page.items.push_back(TextRun{QRectF(250, 38, 12, 4),
                                 QStringLiteral("FORNECEDOR DE NOME LONGO"),
                                 regular,
                                 Align::Left,
                                 {}});
    for (int row = 0; row < 20; ++row)
        page.items.push_back(
            TextRun{QRectF(10, 50 + row * 3.5, 30, 3.2),
                    QStringLiteral("%1,%2").arg(row * 1234).arg(row % 100, 2, 10, QLatin1Char('0')),
                    regular,
                    Align::Right,
                    {}});
    // More than 255 glyphs in one face: the later ones take the three-byte codes.
    QString many;
    // The ranges hold 192 + 17 + 7 + 25 + 64 = 305 characters. The Greek capitals come in two
    // parts because U+03A2 is unassigned.
    for (const auto& [from, to] : std::vector<std::pair<char16_t, char16_t>>{
             {0xC0, 0x17F}, {0x391, 0x3A1}, {0x3A3, 0x3A9}, {0x3B1, 0x3C9}, {0x410, 0x44F}})
        for (char16_t c = from; c <= to; ++c)
            many += QChar(c);
    // Forty characters to a line make eight lines, the last with 25; mid stops at the end of the
    // text.
    for (qsizetype at = 0, line = 0; at < many.size(); at += 40, ++line)
        page.items.push_back(TextRun{
            QRectF(10, 125 + line * 4.0, 120, 4), many.mid(at, 40), regular, Align::Left, {}});
    page.items.push_back(LineRun{QPointF(10, 45), QPointF(280, 45), 1.0, Qt::black});
    page.items.push_back(LineRun{QPointF(45, 48), QPointF(45, 60), 0.5, Qt::black});
    // Carries on from the rule above, which ends at (45, 60), with the same weight and colour.
    page.items.push_back(LineRun{QPointF(45, 60), QPointF(45, 120), 0.5, Qt::black});
    page.items.push_back(BoxRun{QRectF(60, 50, 50, 20), 1.0, Qt::black, QColor(220, 220, 220)});
    page.items.push_back(BoxRun{QRectF(120, 50, 50, 20), 2.0, Qt::blue, QColor()});
    page.items.push_back(CheckBoxRun{QRectF(180, 50, 6, 6), true, Qt::black, {}});
    page.items.push_back(CheckBoxRun{QRectF(190, 50, 6, 6), false, Qt::black, {}});
    QImage logo(40, 20, QImage::Format_ARGB32);
    // A new image has undefined pixels, so it is cleared first. The border left transparent around
    // the green area also puts the alpha channel to use.
    logo.fill(Qt::transparent);
    QPainter paint(&logo);
    paint.fillRect(QRect(5, 5, 30, 10), QColor(0, 128, 0));
    // Painting must be over before the image is copied into the run.
    paint.end();
    page.items.push_back(ImageRun{QRectF(220, 50, 40, 20), logo});
    return page;
}

class PdfRendererTest : public ::testing::Test {
protected:
    // Runs before each test, so each gets fresh files. A failed ASSERT here keeps the test body
    // from running.
    void SetUp() override {
        ASSERT_TRUE(dir.isValid());
        page = samplePage();
        lean = dir.filePath("lean.pdf");
        painted = dir.filePath("painted.pdf");
        {
            // The inner block closes the file before any tool reads it.
            QFile file(lean);
            ASSERT_TRUE(file.open(QIODevice::WriteOnly));
            PdfRenderer renderer(file, QStringLiteral("Conferência"));
            renderer.addPage(page);
            ASSERT_TRUE(renderer.finish());
        }
        QPdfWriter writer(painted);
        // At 1200 dots per inch a step is 72 / 1200 = 0.06 points, below the 0.1 points by which
        // word positions may differ.
        writer.setResolution(1200);
        // The size is already wider than high, so Portrait leaves it unturned. Zero margins put
        // the origin at the paper's corner.
        writer.setPageLayout(QPageLayout(QPageSize(QSizeF(297, 210), QPageSize::Millimeter),
                                         QPageLayout::Portrait, QMarginsF()));
        // Declared after the writer, the painter is destroyed first when SetUp returns, which
        // completes the PDF before a test opens it.
        QPainter painter(&writer);
        useMillimetres(painter);
        drawPage(painter, page);
    }

    QTemporaryDir dir;
    Page page;
    QString lean;
    QString painted;
};

TEST_F(PdfRendererTest, WordsSitWhereThePainterPutsThem) {
    const auto expected = words(painted);
    const auto actual = words(lean);
    // Guards against two empty lists, which would agree without comparing a single word.
    ASSERT_GE(expected.size(), 30u);
    ASSERT_EQ(actual.size(), expected.size());
    for (size_t i = 0; i < expected.size(); ++i) {
        SCOPED_TRACE(expected[i].text.toStdString());
        EXPECT_EQ(actual[i].text, expected[i].text);
        EXPECT_NEAR(actual[i].box.left(), expected[i].box.left(), 0.1);
        EXPECT_NEAR(actual[i].box.right(), expected[i].box.right(), 0.1);
        EXPECT_NEAR(actual[i].box.top(), expected[i].box.top(), 0.1);
        EXPECT_NEAR(actual[i].box.bottom(), expected[i].box.bottom(), 0.1);
    }
}

TEST_F(PdfRendererTest, FontsAreEmbeddedOnceAsSubsets) {
    const QStringList fonts =
        run("pdffonts", {lean}).split('\n', Qt::SkipEmptyParts).mid(2); // after the header
    // Sizes do not count: the bold text at 7 and at 18 points shares one embedded font.
    ASSERT_EQ(fonts.size(), 3) << fonts.join('\n').toStdString();       // regular, bold, italic
    for (const QString& font : fonts) {
        SCOPED_TRACE(font.toStdString());
        // Six capitals and a plus sign before the name are the PDF mark of a font subset.
        EXPECT_TRUE(font.contains(QRegularExpression(R"(^[A-Z]{6}\+)")));
        // The three "yes" columns stand for embedded, subset and having a Unicode map, which lets
        // text be copied and searched.
        EXPECT_TRUE(
            font.contains(QRegularExpression(R"(CID TrueType\s+Custom\s+yes\s+yes\s+yes)")));
    }
}

TEST_F(PdfRendererTest, PagesLookTheSameRasterised) {
    // With -singlefile the tool adds only ".png" to the name given, with no page number.
    run("pdftoppm", {"-png", "-r", "100", "-singlefile", lean, dir.filePath("lean")});
    run("pdftoppm", {"-png", "-r", "100", "-singlefile", painted, dir.filePath("painted")});
    const QImage a = QImage(dir.filePath("lean.png")).convertToFormat(QImage::Format_Grayscale8);
    const QImage b = QImage(dir.filePath("painted.png")).convertToFormat(QImage::Format_Grayscale8);
    ASSERT_FALSE(a.isNull());
    ASSERT_EQ(a.size(), b.size());
    // Ink (pixels darker than mid-grey) on either page, and how much of it differs.
    int ink = 0;
    int differing = 0;
    for (int y = 0; y < a.height(); ++y)
        for (int x = 0; x < a.width(); ++x) {
            // In a greyscale image the colour channels are equal, so the lowest byte is the grey
            // level.
            const int pa = a.pixel(x, y) & 0xFF;
            const int pb = b.pixel(x, y) & 0xFF;
            if (pa < 128 || pb < 128) {
                ++ink;
                // The wide threshold lets slight differences in edge smoothing pass. Under a
                // twentieth of the ink may differ by more.
                if (std::abs(pa - pb) > 96)
                    ++differing;
            }
        }
    ASSERT_GT(ink, 1000);
    EXPECT_LT(differing, ink / 20) << differing << " of " << ink;
}

TEST_F(PdfRendererTest, ANameStaysInItsBoxAndAValueIsDrawnWhole) {
    run("pdftoppm", {"-png", "-r", "100", "-singlefile", lean, dir.filePath("lean")});
    const QImage image =
        QImage(dir.filePath("lean.png")).convertToFormat(QImage::Format_Grayscale8);
    ASSERT_FALSE(image.isNull());
    // Converts millimetres to pixels at the 100 dots per inch asked for above: 250 mm becomes 984.
    const auto px = [](double mm) {
        return qRound(mm / 25.4 * 100);
    };
    const auto inkIn = [&](double left, double top, double right, double bottom) {
        int ink = 0;
        for (int y = px(top); y < px(bottom); ++y)
            for (int x = px(left); x < px(right); ++x)
                ink += (image.pixel(x, y) & 0xFF) < 128;
        return ink;
    };
    EXPECT_GT(inkIn(250, 38, 262, 42), 0);
    // The box ends at 262 mm; starting half a millimetre later, about two pixels, leaves out
    // smoothing at the cut edge.
    EXPECT_EQ(inkIn(262.5, 38, 297, 42), 0);
    // The value spills left of its 10 mm box, whole.
    EXPECT_GT(inkIn(215, 30, 229.5, 34), 0);
}

TEST(PdfRenderer, PagesThatStartAlikeDrawTheSameAsAlone) {
    // Three pages with one header: the later ones draw it through a form. Each page also
    // prints its own number and a rule that continues one of the header's.
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    std::vector<Page> pages;
    for (int number = 1; number <= 3; ++number) {
        Page page = samplePage();
        page.number = number;
        page.items.push_back(TextRun{QRectF(250, 195, 30, 4),
                                     QStringLiteral("Página %1").arg(number),
                                     Font{QStringLiteral("Arial"), 8},
                                     Align::Right,
                                     {}});
        // Starts where the sample page's long vertical rule ends, at (45, 120), and reaches 140,
        // 160 or 180 mm by page. The joint between shared and own content must not show.
        page.items.push_back(
            LineRun{QPointF(45, 120), QPointF(45, 120 + number * 20), 0.5, Qt::black});
        pages.push_back(std::move(page));
    }
    const auto write = [&](const QString& name, const std::vector<Page>& list) {
        QFile file(dir.filePath(name));
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        PdfRenderer renderer(file, QStringLiteral("x"));
        for (const Page& page : list)
            renderer.addPage(page);
        // EXPECT is used because the lambda returns a value. The file closes when the lambda
        // returns, so callers can hand the path to a tool.
        EXPECT_TRUE(renderer.finish());
        return dir.filePath(name);
    };
    const QString all = write(QStringLiteral("all.pdf"), pages);
    QFile written(all);
    ASSERT_TRUE(written.open(QIODevice::ReadOnly));
    // Makes sure that content really is shared; otherwise the comparisons below would say nothing
    // about forms.
    EXPECT_TRUE(written.readAll().contains("/Subtype /Form"));
    for (int number = 2; number <= 3; ++number) {
        SCOPED_TRACE(number);
        const QString alone = write(QStringLiteral("alone%1.pdf").arg(number), {pages[number - 1]});
        const QString page = QString::number(number);
        // The page is number 2 or 3 in the joint file but the only one in its own, so only the
        // first call needs a page range.
        EXPECT_EQ(run("pdftotext", {"-f", page, "-l", page, all, "-"}),
                  run("pdftotext", {alone, "-"}));
        run("pdftoppm",
            {"-png", "-r", "100", "-f", page, "-l", page, "-singlefile", all, dir.filePath("a")});
        run("pdftoppm", {"-png", "-r", "100", "-singlefile", alone, dir.filePath("b")});
        const QImage a = QImage(dir.filePath("a.png"));
        const QImage b = QImage(dir.filePath("b.png"));
        ASSERT_FALSE(a.isNull());
        // Both files come from the same renderer, so the pixels must match with no tolerance.
        EXPECT_EQ(a, b);
    }
}

TEST(PdfRenderer, ReportsAFailedWrite) {
    QBuffer full;
    full.open(QIODevice::ReadOnly); // refuses every write
    PdfRenderer renderer(full, QStringLiteral("x"));
    renderer.addPage(samplePage());
    // addPage is called without looking at a result; the failed writes must be remembered and
    // reported by finish.
    EXPECT_FALSE(renderer.finish());
}

} // namespace
} // namespace reports
