// Numbers in page contents: the shortest form with at most the decimals asked, rounded half
// away from zero, never "-0".
#include "platform/reports/pdf_file.h"

#include <gtest/gtest.h>
#include <limits>

namespace reports::test {
namespace {

// Feeds pairs of value and decimals to pdf::appendNumber and compares the text it adds to a byte
// array. The "x " already in the array shows that existing bytes are kept.
struct NumberCase {
    double value;
    int decimals;
    const char* text;
};

// The limits matter most: -0.004 rounds to plain 0, -0.005 to -0.01, 100.0999 loses its trailing
// zeros, and 1e20 exceeds 64-bit integers.
const NumberCase numberCases[] = {
    {12, 2, "12"},
    {3.5, 2, "3.5"},
    {-0.125, 3, "-0.125"},
    {544.915000001, 2, "544.92"},
    {0.004, 2, "0"},
    {-0.004, 2, "0"},
    {-0.005, 2, "-0.01"},
    {0.1, 3, "0.1"},
    {-12.3456, 0, "-12"},
    {100.0999, 3, "100.1"},
    {841.8897637795275, 2, "841.89"},
    {999999.996, 2, "1000000"},
    {1e20, 2, "100000000000000000000"},
    {-2.5e14, 1, "-250000000000000"},
    {1.25, 8, "1.25"},
};

class PdfNumbers : public testing::TestWithParam<NumberCase> {};

TEST_P(PdfNumbers, ShortestRoundedForm) {
    QByteArray out = "x ";
    pdf::appendNumber(out, GetParam().value, GetParam().decimals);
    EXPECT_EQ(out, QByteArray("x ") + GetParam().text);
}

INSTANTIATE_TEST_SUITE_P(Table, PdfNumbers, testing::ValuesIn(numberCases));

// Infinity counts as not a number here too.
TEST(PdfNumbers, NotANumberWritesZero) {
    QByteArray out;
    pdf::appendNumber(out, std::numeric_limits<double>::quiet_NaN(), 2);
    pdf::appendNumber(out += ' ', std::numeric_limits<double>::infinity(), 2);
    EXPECT_EQ(out, "0 0");
}

} // namespace
} // namespace reports::test
