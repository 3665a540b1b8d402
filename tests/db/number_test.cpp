// NUMBER arithmetic and formats as Oracle gives them.

#include "platform/db/oracle_number.h"

#include <gtest/gtest.h>

namespace {

using namespace db::detail;

TEST(OracleNumber, ArithmeticGivesTheDecimalResult) {
    EXPECT_EQ(subtractDecimal(1102.1, 1102), 0.1);
    EXPECT_EQ(truncDecimal(subtractDecimal(1102.1, 1102), 1), 0.1);
    EXPECT_EQ(addDecimal(0.1, 0.2), 0.3);
    EXPECT_EQ(multiplyDecimal(1.1, 1.1), 1.21);
    EXPECT_EQ(divideDecimal(0.3, 0.1), 3.0);
    EXPECT_EQ(addDecimal(1e20, 1), 1e20 + 1);
}

TEST(OracleNumber, TruncAndRound) {
    struct Case {
        double value;
        int places;
        double trunc;
        double round;
    } cases[] = {
        {1102.19, 1, 1102.1, 1102.2},
        {-1.55, 1, -1.5, -1.6},
        {2.675, 2, 2.67, 2.68},
        {1234.5, -2, 1200, 1200},
        {0.5, 0, 0, 1},
        {9.99, 1, 9.9, 10},
        {-0.4, 0, 0, 0},
        {5, 3, 5, 5},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(truncDecimal(c.value, c.places), c.trunc) << c.value << " " << c.places;
        EXPECT_EQ(roundDecimal(c.value, c.places), c.round) << c.value << " " << c.places;
    }
}

TEST(OracleNumber, TextOfNumbers) {
    EXPECT_EQ(numberText(1.0, u','), QStringLiteral("1"));
    EXPECT_EQ(numberText(0.5, u','), QStringLiteral(",5"));
    EXPECT_EQ(numberText(-0.5, u'.'), QStringLiteral("-.5"));
    EXPECT_EQ(numberText(1102.1, u','), QStringLiteral("1102,1"));
    EXPECT_EQ(parseNumber(QStringLiteral(" 10,5 "), u','), 10.5);
    EXPECT_EQ(parseNumber(QStringLiteral("10.5"), u','), 10.5);
    EXPECT_EQ(parseNumber(QStringLiteral("-1e3"), u','), -1000);
    EXPECT_FALSE(parseNumber(QStringLiteral("1,2,3"), u','));
    EXPECT_FALSE(parseNumber(QStringLiteral("abc"), u','));
    EXPECT_FALSE(parseNumber(QStringLiteral(""), u','));
}

TEST(OracleNumber, FormatModels) {
    struct Case {
        double value;
        const char* format;
        const char* text;
    } cases[] = {
        {5, "09", " 05"},
        {5, "fm09", "05"},
        {13, "fm09", "13"},
        {-5, "09", "-05"},
        {123, "09", "###"},
        {0, "999", "   0"},
        {1234.5, "9G999D99", " 1.234,50"},
        {0.5, "990.99", "   0.50"},
        {7, "999", "   7"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(formatNumber(c.value, QString::fromLatin1(c.format), u',', u'.'),
                  QString::fromLatin1(c.text))
            << c.value << " " << c.format;
    EXPECT_FALSE(formatNumber(1, QStringLiteral("XYZ"), u',', u'.'));
}

} // namespace
