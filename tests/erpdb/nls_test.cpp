/*
 * Checks the conversions of text typed under a session's format settings: dates to one ISO form
 * with a time, and numbers to a QVariant. Both functions return an optional, so refused input is
 * an empty result and not an exception.
 */
#include "nls.h"

#include <gtest/gtest.h>

namespace {

struct DateCase {
    const char* text;
    const char* format;
    const char* expected; // nullptr: refused
};

class NlsDate : public testing::TestWithParam<DateCase> {};

TEST_P(NlsDate, ConvertsUnderTheFormat) {
    const DateCase& c = GetParam();
    const auto iso = erpdb::nls::toIsoDate(QString::fromUtf8(c.text), QString::fromUtf8(c.format));
    // value_or lets an unexpected refusal fail as a readable comparison instead of reading an
    // empty optional.
    if (c.expected)
        EXPECT_EQ(iso.value_or(QStringLiteral("<refused>")), QString::fromUtf8(c.expected));
    else
        EXPECT_FALSE(iso.has_value()) << iso->toStdString();
}

// A missing time becomes midnight, and the two-digit year 26 under RR becomes 2026. ISO text is
// accepted under DD/MM/YYYY too. Refused are a day the month does not have (31/02), a month 13, a
// time the format does not mention, and a mask left blank.
INSTANTIATE_TEST_SUITE_P(
    Cases, NlsDate,
    testing::Values(DateCase{"05/01/2026", "DD/MM/YYYY", "2026-01-05 00:00:00"},
                    DateCase{" 05/01/2026 ", "DD/MM/YYYY", "2026-01-05 00:00:00"},
                    DateCase{"5/1/2026", "DD/MM/YYYY", "2026-01-05 00:00:00"},
                    DateCase{"05/01/2026 13:45:10", "DD/MM/YYYY HH24:MI:SS", "2026-01-05 13:45:10"},
                    DateCase{"05/01/2026", "DD/MM/YYYY HH24:MI:SS", "2026-01-05 00:00:00"},
                    DateCase{"2026-01-05 08:00:00", "DD/MM/YYYY", "2026-01-05 08:00:00"},
                    DateCase{"05/01/26", "DD/MM/RR", "2026-01-05 00:00:00"},
                    DateCase{"31/02/2026", "DD/MM/YYYY", nullptr},
                    DateCase{"05/13/2026", "DD/MM/YYYY", nullptr},
                    DateCase{"05/01/2026 10:00", "DD/MM/YYYY", nullptr},
                    DateCase{"  /  /    ", "DD/MM/YYYY", nullptr},
                    DateCase{"abc", "DD/MM/YYYY", nullptr}),
    [](const auto& info) { return "case" + std::to_string(info.index); });

TEST(NlsNumber, ReadsTheDecimalCharacterOfTheSession) {
    EXPECT_EQ(erpdb::nls::toNumber(QStringLiteral("1102,5"), QLatin1Char(',')), QVariant(1102.5));
    EXPECT_EQ(erpdb::nls::toNumber(QStringLiteral("-0,25"), QLatin1Char(',')), QVariant(-0.25));
    EXPECT_EQ(erpdb::nls::toNumber(QStringLiteral(",5"), QLatin1Char(',')), QVariant(0.5));
    // A whole number comes back as qint64 and not as a double; surrounding spaces are ignored.
    EXPECT_EQ(erpdb::nls::toNumber(QStringLiteral(" 5102 "), QLatin1Char(',')),
              QVariant(qint64(5102)));
    EXPECT_EQ(erpdb::nls::toNumber(QStringLiteral("1102.5"), QLatin1Char('.')), QVariant(1102.5));
    EXPECT_FALSE(erpdb::nls::toNumber(QStringLiteral("1102.5"), QLatin1Char(',')));
    // The point is refused as a thousands separator too, so 1.102,5 is not read as 1102.5.
    EXPECT_FALSE(erpdb::nls::toNumber(QStringLiteral("1.102,5"), QLatin1Char(',')));
    EXPECT_FALSE(erpdb::nls::toNumber(QStringLiteral(""), QLatin1Char(',')));
    EXPECT_FALSE(erpdb::nls::toNumber(QStringLiteral("-"), QLatin1Char(',')));
    EXPECT_FALSE(erpdb::nls::toNumber(QStringLiteral("12a"), QLatin1Char(',')));
}

} // namespace
