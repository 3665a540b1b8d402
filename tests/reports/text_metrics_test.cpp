// Text widths: whatever shortcut measures a text, it is as wide as Qt shapes it, in every face,
// the first time and every time after.
#include "platform/reports/text_metrics.h"

#include <QFontMetricsF>
#include <gtest/gtest.h>

namespace reports::test {
namespace {

const char* const texts[] = {
    "0,00",
    "1.234.567,89",
    "(12,50)",
    "-0,01",
    "31/01/2026",
    "5102",
    "5.102,1",
    "12:34",
    "10%",
    " 7 ",
    "",
    "Fornecedor",
    "AV. TERRA, 12 - FILIAL",
    "R$ 1.000,00",
    "Ação",
    "fi fl ffi",
    "Página 1 de 3",
};

struct FaceCase {
    double size;
    bool bold;
    bool italic;
};

const FaceCase faces[] = {
    {7, false, false}, {5, false, false}, {8, true, false}, {9, false, true}, {18, true, false}};

class TextWidths : public testing::TestWithParam<FaceCase> {};

TEST_P(TextWidths, AsQtShapesThem) {
    Font font;
    font.size = GetParam().size;
    font.bold = GetParam().bold;
    font.italic = GetParam().italic;
    const QFontMetricsF shaped(qtFont(font));
    for (int round = 0; round < 2; ++round)
        for (const char* text : texts) {
            const QString s = QString::fromUtf8(text);
            EXPECT_EQ(textWidth(s, font), shaped.horizontalAdvance(s) / unitsPerMm)
                << text << " round " << round;
        }
}

INSTANTIATE_TEST_SUITE_P(Faces, TextWidths, testing::ValuesIn(faces));

} // namespace
} // namespace reports::test
