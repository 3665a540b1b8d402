#include "platform/core/errors.h"
#include "platform/core/format_settings.h"
#include "platform/core/formatting.h"

#include <gtest/gtest.h>

using namespace core;

namespace {

struct FormatCase {
    const char* format;
    long double value;
    const char* expected;
};

void PrintTo(const FormatCase& c, std::ostream* os) {
    *os << '"' << c.format << "\" " << static_cast<double>(c.value);
}

class FormatFloatTest : public ::testing::TestWithParam<FormatCase> {
protected:
    ScopedFormatSettings pt{FormatSettings::brazilian()};
};

TEST_P(FormatFloatTest, FormatsWithBrazilianSeparators) {
    const FormatCase& c = GetParam();
    EXPECT_EQ(FormatFloat(QString::fromUtf8(c.format), c.value), QString::fromUtf8(c.expected))
        << c.format << " " << static_cast<double>(c.value);
}

INSTANTIATE_TEST_SUITE_P(
    ReportFormats, FormatFloatTest,
    ::testing::Values(
        FormatCase{"#,0.00;-#,0.00", 1234.5L, "1.234,50"},
        FormatCase{"#,0.00;-#,0.00", -1234.5L, "-1.234,50"},
        FormatCase{"#,0.00;(#,0.00)", -1234.5L, "(1.234,50)"},
        FormatCase{"#,0.00;(#,0.00)", 1234.5L, "1.234,50"},
        FormatCase{"#,0.00;-#,0.00", 0.0L, "0,00"}, FormatCase{"#,0.00;(#,0.00)", 0.0L, "0,00"},
        // Rounding happens at the third decimal, half away from zero, on the
        // decimal value people typed, not on its binary neighbour.
        FormatCase{"#,0.00;-#,0.00", 1.005L, "1,01"}, FormatCase{"#,0.00;-#,0.00", 2.675, "2,68"},
        FormatCase{"#,0.00;-#,0.00", 1.004L, "1,00"},
        FormatCase{"#,0.00;-#,0.00", -0.005L, "-0,01"},
        // A negative that rounds to zero shows no sign and no parentheses.
        FormatCase{"#,0.00;-#,0.00", -0.004L, "0,00"},
        FormatCase{"#,0.00;(#,0.00)", -0.004L, "0,00"},
        FormatCase{"#,0.00;-#,0.00", 999.995L, "1.000,00"},
        // Fifteen significant digits survive.
        FormatCase{"#,0.00;-#,0.00", 1234567890123.45, "1.234.567.890.123,45"},
        FormatCase{"#,0.00;-#,0.00", 123456789012345.0, "123.456.789.012.345,00"},
        FormatCase{"0.00", 0.1 + 0.2, "0,30"}, FormatCase{"#,0", 1234567.0L, "1.234.567"},
        FormatCase{"Total:,0", 1234.0L, "Total:1.234"}, FormatCase{"0000", 42.0L, "0042"},
        FormatCase{"#.##", 0.5L, ",5"}, FormatCase{"0.##", 2.0L, "2"},
        FormatCase{"#,0.00;-#,0.00;'zero'", 0.0L, "zero"}, FormatCase{"0.00", -7.25L, "-7,25"}));

TEST(FormatFloat, EmptyFormatGivesGeneralText) {
    ScopedFormatSettings pt(FormatSettings::brazilian());
    EXPECT_EQ(FormatFloat(QString(), 1.5L), QStringLiteral("1,5"));
    EXPECT_EQ(FormatFloat(QString(), 100.0L), QStringLiteral("100"));
    EXPECT_EQ(FormatFloat(QString(), 0.1), QStringLiteral("0,1"));
}

TEST(FormatFloat, FollowsTheProcessSettings) {
    FormatSettings us = FormatSettings::brazilian();
    us.decimalSeparator = QLatin1Char('.');
    us.thousandSeparator = QLatin1Char(',');
    ScopedFormatSettings scoped(us);
    EXPECT_EQ(FormatFloat(QStringLiteral("#,0.00;(#,0.00)"), -1234.5L),
              QStringLiteral("(1,234.50)"));
}

TEST(FormatSettingsFromLocale, CLocaleGivesBrazilianNumbers) {
    const struct {
        QLocale locale;
        char decimal;
        char thousands;
    } cases[] = {{QLocale::c(), ',', '.'},
                 {QLocale(QStringLiteral("pt_BR")), ',', '.'},
                 {QLocale(QStringLiteral("en_US")), '.', ','}};
    for (const auto& c : cases) {
        const FormatSettings s = FormatSettings::fromLocale(c.locale);
        EXPECT_EQ(s.decimalSeparator, QLatin1Char(c.decimal)) << c.locale.name().toStdString();
        EXPECT_EQ(s.thousandSeparator, QLatin1Char(c.thousands)) << c.locale.name().toStdString();
        EXPECT_EQ(s.shortDateFormat, QStringLiteral("dd/mm/yyyy"));
    }
}

TEST(NumberTexts, NumberFixedAndGroupedForms) {
    ScopedFormatSettings pt(FormatSettings::brazilian());
    const struct {
        long double value;
        int decimals;
        const char* number;
        const char* fixed;
        const char* grouped;
    } cases[] = {
        {1234.5L, 2, "1.234,50", "1234,50", "1.234,50"},
        {-1234.5L, 2, "-1.234,50", "-1234,50", "-1.234,50"},
        {0.0L, 2, "0,00", "0,00", "0,00"},
        {1234.0L, 0, "1.234", "1234", "1.234"},
        {0.125L, 2, "0,13", "0,13", "0,13"},
        {1234567.891L, 3, "1.234.567,891", "1234567,891", "1.234.567,891"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(numberText(c.value, c.decimals), QString::fromUtf8(c.number));
        EXPECT_EQ(fixedText(c.value, c.decimals), QString::fromUtf8(c.fixed));
        EXPECT_EQ(groupedText(c.value, c.decimals), QString::fromUtf8(c.grouped));
    }
}

TEST(NumberTexts, FixedFormKeepsEveryTypedDigit) {
    ScopedFormatSettings pt(FormatSettings::brazilian());
    const long double typed = textToFloat(QStringLiteral("12345678901234567,89"));
    EXPECT_EQ(fixedText(typed, 2), QStringLiteral("12345678901234567,89"));
    EXPECT_EQ(groupedText(typed, 2), QStringLiteral("12.345.678.901.234.567,89"));
}

TEST(TextToNumber, ReadsTheDecimalSeparatorAndRefusesTheRest) {
    ScopedFormatSettings pt(FormatSettings::brazilian());
    EXPECT_EQ(textToFloat(QStringLiteral(" 12,5 ")), 12.5L);
    EXPECT_EQ(textToFloat(QStringLiteral("-3")), -3.0L);
    EXPECT_EQ(textToInt(QStringLiteral("123")), 123);
    for (const char* bad : {"", "abc", "1.234,5", "12,5x", "1,2,3", "--1", "inf", "nan"}) {
        try {
            textToFloat(QString::fromUtf8(bad));
            ADD_FAILURE() << "accepted " << bad;
        } catch (const ConversionError& e) {
            EXPECT_TRUE(e.message().contains(QString::fromUtf8(bad))) << e.what();
        }
    }
    EXPECT_THROW(textToInt(QStringLiteral("1,5")), ConversionError);
    EXPECT_THROW(textToInt(QStringLiteral("99999999999999999999")), ConversionError);
}

TEST(FormatDateTime, ReportFormats) {
    ScopedFormatSettings pt(FormatSettings::brazilian());
    const DateTime dt = DateTime::fromDateTime(2026, 3, 7, 9, 5, 30);
    EXPECT_EQ(FormatDateTime(QStringLiteral("dd/mm/yyyy"), dt), QStringLiteral("07/03/2026"));
    EXPECT_EQ(FormatDateTime(QStringLiteral("dd/mm/yyyy hh:nn"), dt),
              QStringLiteral("07/03/2026 09:05"));
    EXPECT_EQ(FormatDateTime(QStringLiteral("d/m/yy h:nn:ss"), dt),
              QStringLiteral("7/3/26 9:05:30"));
    EXPECT_EQ(FormatDateTime(QStringLiteral("hh:mm"), dt), QStringLiteral("09:05"));
    EXPECT_EQ(FormatDateTime(QStringLiteral("'Dia' dd"), dt), QStringLiteral("Dia 07"));
}

} // namespace
