// NUMBER arithmetic and formats as Oracle gives them.

#include "platform/db/oracle_number.h"

#include <cstdlib>
#include <gtest/gtest.h>
#include <optional>
#include <string>
#include <string_view>

namespace {

using namespace db::detail;

// The double that reading the decimal text of `units` / 10^places gives.
double decimal(long long units, int places) {
    // The sign is set aside so that padding works on digits alone. For decimal(-5, 2) the digits
    // "5" are padded to "005", the point makes them "0.05", and the text read is "-0.05".
    const bool negative = units < 0;
    std::string digits = std::to_string(negative ? -units : units);
    // Padding to places + 1 digits leaves at least one digit before the point.
    if (static_cast<int>(digits.size()) <= places)
        digits.insert(0, places + 1 - digits.size(), '0');
    digits.insert(digits.size() - places, ".");
    return std::strtod(((negative ? "-" : "") + digits).c_str(), nullptr);
}

TEST(OracleNumber, ArithmeticGivesTheDecimalResult) {
    // Plain binary subtraction gives 0.09999999999990905 here, and truncating that to one place,
    // as the next line does, would give 0 instead of 0.1.
    EXPECT_EQ(subtractDecimal(1102.1, 1102), 0.1);
    EXPECT_EQ(truncDecimal(subtractDecimal(1102.1, 1102), 1), 0.1);
    EXPECT_EQ(addDecimal(0.1, 0.2), 0.3);
    EXPECT_EQ(multiplyDecimal(1.1, 1.1), 1.21);
    EXPECT_EQ(divideDecimal(0.3, 0.1), 3.0);
    // Neighbouring doubles near 1e20 are 16384 apart, so the added 1 is lost on both sides and the
    // results still agree.
    EXPECT_EQ(addDecimal(1e20, 1), 1e20 + 1);
}

// Amounts in cents and rates in ten-thousandths: every sum, difference and product is the
// double nearest to the exact decimal result, as reading its text gives.
TEST(OracleNumber, ArithmeticOnAmountsIsExactDecimal) {
    const long long cents[] = {0,       1,        5,         10,         99,          101,
                               12345,   -1999,    33333,     100000007,  -98765432,   999999999,
                               1234567, 70000001, -50000050, 4503599627, 123456789012};
    for (const long long a : cents)
        for (const long long b : cents) {
            const double x = decimal(a, 2);
            const double y = decimal(b, 2);
            // The expected value comes from whole-number arithmetic: -1999 and 101 cents add up to
            // -1898, which decimal turns into -18.98 with no rounding in between.
            EXPECT_EQ(addDecimal(x, y), decimal(a + b, 2)) << x << " + " << y;
            EXPECT_EQ(subtractDecimal(x, y), decimal(a - b, 2)) << x << " - " << y;
            // The limits keep a product below 10^14, which fits a long long and the decimal digits
            // a double can hold. Two places times four give six: 12345 cents by 101
            // ten-thousandths is 1246845 millionths, that is 123.45 * 0.0101 = 1.246845.
            if (std::llabs(a) < 100000000 && std::llabs(b) < 1000000) {
                EXPECT_EQ(multiplyDecimal(x, decimal(b, 4)), decimal(a * b, 6))
                    << x << " * " << decimal(b, 4);
            }
        }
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

// Values of up to six decimals, truncated and rounded to each number of places, against the
// decimal text of the expected result.
TEST(OracleNumber, TruncAndRoundOfFewDecimalsGiveTheDecimalResult) {
    const long long millionths[] = {0,         1,          4,          5,         9,
                                    15,        123456,     499999,     500000,    -500000,
                                    -1500001,  2675000,    -2675000,   999999999, 999999999999,
                                    -12345678, 1102100000, 3000000001, 45000005};
    // The number of millionths in one unit of the last place kept: 1 at six places, 10 at five, up
    // to 1000000 at none.
    long long scale = 1;
    for (int places = 6; places >= 0; --places, scale *= 10)
        for (const long long units : millionths) {
            const double value = decimal(units, 6);
            // Working on the magnitude makes a negative value mirror the positive one; the sign is
            // put back at the comparison.
            const long long magnitude = units < 0 ? -units : units;
            const long long truncated = magnitude / scale;
            // For -2675000 at two places the scale is 10000: the quotient is 267 and the remainder
            // 5000, whose double reaches the scale, so the result is 268 and the value -2.68. At
            // scale 1 the remainder is 0 and nothing is added.
            const long long rounded = truncated + ((magnitude % scale) * 2 >= scale ? 1 : 0);
            const double sign = units < 0 ? -1 : 1;
            // Adding 0.0 turns a negative zero, such as -1 * 0.0, into plain zero. The comparison
            // holds for either, but a failure message then shows 0.
            EXPECT_EQ(truncDecimal(value, places), sign * decimal(truncated, places) + 0.0)
                << value << " " << places;
            EXPECT_EQ(roundDecimal(value, places), sign * decimal(rounded, places) + 0.0)
                << value << " " << places;
        }
}

// Text read straight from the database's bytes reads as the same text through QString does.
TEST(OracleNumber, NumbersReadFromBytes) {
    // A point is accepted even where the decimal character is a comma, but not the reverse. A
    // value too large for a double is no number, while one too small becomes 0. Blanks at the ends
    // may be Unicode ones, such as the no-break space; digits outside ASCII are refused.
    struct Case {
        const char* utf8;
        QChar decimal;
        std::optional<double> number;
    } cases[] = {
        {" 10,5 ", u',', 10.5},
        {"10.5", u',', 10.5},
        {"10,5", u'.', std::nullopt},
        {"\t-1e3\n", u',', -1000},
        {"+.5", u'.', 0.5},
        {"1.", u'.', 1},
        {"-0", u'.', -0.0},
        {".", u'.', std::nullopt},
        {"1e", u'.', std::nullopt},
        {"1e400", u'.', std::nullopt},
        {"1e-400", u'.', 0},
        {"1,2,3", u',', std::nullopt},
        {"12abc", u'.', std::nullopt},
        {"\u00a0"
         "7,25\u2003",
         u',', 7.25},
        {"\u0667", u'.', std::nullopt},
    };
    for (const Case& c : cases) {
        const std::string_view bytes(c.utf8);
        const auto fromBytes = parseNumber(bytes, c.decimal);
        EXPECT_EQ(fromBytes, c.number) << c.utf8;
        // Both overloads must agree on refusals as well as on values, so a rule changed in one has
        // to be changed in the other.
        EXPECT_EQ(fromBytes, parseNumber(QString::fromUtf8(c.utf8), c.decimal)) << c.utf8;
    }
}

TEST(OracleNumber, TextOfNumbers) {
    EXPECT_EQ(numberText(1.0, u','), QStringLiteral("1"));
    // The zero before the decimal character is left out, after a minus sign too.
    EXPECT_EQ(numberText(0.5, u','), QStringLiteral(",5"));
    EXPECT_EQ(numberText(-0.5, u'.'), QStringLiteral("-.5"));
    EXPECT_EQ(numberText(1102.1, u','), QStringLiteral("1102,1"));
    EXPECT_EQ(parseNumber(QStringLiteral(" 10,5 "), u','), 10.5);
    EXPECT_EQ(parseNumber(QStringLiteral("10.5"), u','), 10.5);
    EXPECT_EQ(parseNumber(QStringLiteral("-1e3"), u','), -1000);
    EXPECT_FALSE(parseNumber(QStringLiteral("1,2,3"), u','));
    EXPECT_FALSE(parseNumber(QStringLiteral("abc"), u','));
    // Empty text gives no number rather than zero.
    EXPECT_FALSE(parseNumber(QStringLiteral(""), u','));
}

// A place is kept for the sign, so 5 in "09" gives a leading blank, which fm removes. A value with
// too many digits fills the whole width with #: 123 in "09" gives three. G and D print the
// separators passed in, while a written comma or point prints as it stands. The sign is decided
// after rounding, so -0.004 in "990.99" shows no minus.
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
        {-0.5, "990.99", "  -0.50"},
        {0.004, "fm990.99", "0.00"},
        {-0.004, "990.99", "   0.00"},
        {1234567, "9G999G999", " 1.234.567"},
        {1234, "9,999.9", " 1,234.0"},
        {-12, "$999", " -$12"},
        {0, "fm9", "0"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(formatNumber(c.value, QString::fromLatin1(c.format), u',', u'.'),
                  QString::fromLatin1(c.text))
            << c.value << " " << c.format;
    // A text that is no format model gives an empty optional, not an exception.
    EXPECT_FALSE(formatNumber(1, QStringLiteral("XYZ"), u',', u'.'));
}

} // namespace
