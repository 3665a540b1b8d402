// The drawn pages of a small fixed report compared with images kept beside this file: the
// first page, a page with wrapped rate lines and the last page with the summary. To accept an
// intended change, run the test with VAREK_UPDATE_GOLDEN=1 (see golden/README.md).
#include "platform/reports/text_metrics.h"
#include "printed_report.h"
#include "reports/drawn_checks.h"

#include <QDir>
#include <QFontInfo>

namespace report::test {
namespace {

// 4 pixels a millimetre: 1188 x 840 for the landscape page.
constexpr double kPixelsPerMm = 4;
// A pixel differs when its grey moves by more than this; a page may have this many such.
constexpr int kGreyTolerance = 96;
constexpr int kDifferingPixels = 150;

// 16 notes of 21/01/2026; notes 3012 to 3015 carry bases large enough to wrap their rate
// lines, and 3013 a second ICMS rate and an IPI line.
void addFixedPeriod(ReportDatabase& base) {
    QStringList notes;
    QStringList lines;
    int line = 3000000;
    for (int key = 3000; key < 3016; ++key) {
        const bool large = key >= 3012 && key <= 3015;
        const QString value = large ? QStringLiteral("123456789") : QString::number(key - 2900);
        notes << QStringLiteral("(%1, %1, 1, 1, 10, '2026-01-21 00:00:00', '2026-01-21 00:00:00', "
                                "'2026-01-21 00:00:00', %2)")
                     .arg(key)
                     .arg(value);
        lines << QStringLiteral("(%1, %2, 1102, 1, 1, %3, 12, %3 * 0.12)")
                     .arg(++line)
                     .arg(key)
                     .arg(value);
        if (key == 3013) {
            const int second = ++line;
            const int ipi = ++line;
            lines << QStringLiteral("(%1, %2, 1102, 1, 1, 98765432.1, 4, 3950617.28), "
                                    "(%3, %2, 1102, 2, 1, 87654321, 15, 13148148.15)")
                         .arg(second)
                         .arg(key)
                         .arg(ipi);
        }
    }
    base.addNotes(notes, lines);
}

QString goldenFolder() {
    return QStringLiteral(VAREK_GOLDEN_DIR);
}

// Pixels whose grey differs by more than the tolerance; a page of another size differs whole.
int differingPixels(const QImage& drawn, const QImage& kept) {
    if (drawn.size() != kept.size())
        return drawn.width() * drawn.height();
    int differing = 0;
    for (int y = 0; y < drawn.height(); ++y)
        for (int x = 0; x < drawn.width(); ++x)
            if (std::abs(qGray(drawn.pixel(x, y)) - qGray(kept.pixel(x, y))) > kGreyTolerance)
                ++differing;
    return differing;
}

class GoldenPages : public PrintedReport {};

TEST_P(GoldenPages, DrawnPagesMatchTheKeptImages) {
    const QFontInfo font(reports::qtFont(reports::Font{}));
    ASSERT_TRUE(font.family().startsWith(QStringLiteral("Liberation Sans")))
        << "Arial resolves to " << font.family().toStdString()
        << "; the kept images are drawn with Liberation Sans (fonts-liberation2)";
    addFixedPeriod(base);
    auto pages = produce();
    ASSERT_EQ(pages.size(), 3u);
    const bool update = qEnvironmentVariableIntValue("VAREK_UPDATE_GOLDEN") == 1;
    for (reports::Page& page : pages) {
        // The print time is the only text that changes from run to run.
        for (auto& item : page.items)
            if (auto* run = std::get_if<reports::TextRun>(&item);
                run && run->source == QStringLiteral("ppSystemVariable1"))
                run->text = QStringLiteral("21/01/2026 10:00");
        const QImage drawn = reports::test::renderPage(page, kPixelsPerMm);
        const QString file = QStringLiteral("%1/page%2.png").arg(goldenFolder()).arg(page.number);
        if (update) {
            QDir().mkpath(goldenFolder());
            ASSERT_TRUE(drawn.save(file)) << file.toStdString();
            continue;
        }
        const QImage kept(file);
        ASSERT_FALSE(kept.isNull()) << "missing " << file.toStdString();
        const int differing = differingPixels(drawn.convertToFormat(QImage::Format_RGB32),
                                              kept.convertToFormat(QImage::Format_RGB32));
        if (differing > kDifferingPixels) {
            const QString saved = QDir::current().filePath(
                QStringLiteral("golden-page%1-drawn.png").arg(page.number));
            drawn.save(saved);
            ADD_FAILURE() << "page " << page.number << ": " << differing << " pixels differ from "
                          << file.toStdString() << "; drawn page in " << saved.toStdString();
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Backends, GoldenPages, testpg::backends(), testpg::backendName);

} // namespace
} // namespace report::test
