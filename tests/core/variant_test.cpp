#include "platform/core/errors.h"
#include "platform/core/format_settings.h"
#include "platform/core/variant.h"

#include <gtest/gtest.h>

using namespace core;

namespace {

TEST(Variant, KindsCarryTheOriginalTypeCodes) {
    const struct {
        Variant value;
        int code;
    } cases[] = {
        {Variant(), 0},
        {Variant::null(), 1},
        {Variant::fromSmallInt(7), 2},
        {Variant(7), 3},
        {Variant::fromSingle(1.5f), 4},
        {Variant(1.5), 5},
        {Variant::fromCurrency(1.5), 6},
        {Variant(DateTime::fromDate(2026, 1, 1)), 7},
        {Variant(true), 11},
        {Variant::fromByte(200), 17},
        {Variant(qint64(1) << 40), 20},
        {Variant::fromAnsiString(QStringLiteral("abc")), 256},
        {Variant(QStringLiteral("abc")), 258},
    };
    for (const auto& c : cases)
        EXPECT_EQ(c.value.typeCode(), c.code) << c.value.toString().toStdString();
}

TEST(Variant, TextConversion) {
    ScopedFormatSettings pt(FormatSettings::brazilian());
    EXPECT_EQ(Variant(123).toString(), QStringLiteral("123"));
    EXPECT_EQ(Variant(123.0).toString(), QStringLiteral("123"));
    EXPECT_EQ(Variant(-12.5).toString(), QStringLiteral("-12,5"));
    EXPECT_EQ(Variant(qint64(9007199254740993)).toString(), QStringLiteral("9007199254740993"));
    EXPECT_EQ(Variant(DateTime::fromDate(2026, 2, 28)).toString(), QStringLiteral("28/02/2026"));
    EXPECT_EQ(Variant(DateTime::fromDateTime(2026, 2, 28, 8, 0, 1)).toString(),
              QStringLiteral("28/02/2026 08:00:01"));
    EXPECT_EQ(Variant::null().toString(), QString());
    EXPECT_EQ(Variant(true).toString(), QStringLiteral("True"));
}

TEST(Variant, NumberAndDateConversions) {
    ScopedFormatSettings pt(FormatSettings::brazilian());
    EXPECT_EQ(Variant(QStringLiteral("12,25")).toDouble(), 12.25);
    EXPECT_EQ(Variant(QStringLiteral("42")).toInt(), 42);
    EXPECT_EQ(Variant(2.0).toInt(), 2);
    EXPECT_EQ(Variant(QStringLiteral("01/03/2026")).toDateTime(), DateTime::fromDate(2026, 3, 1));
    EXPECT_EQ(Variant(46023.5).toDateTime(), DateTime(46023.5));
}

TEST(Variant, FailedConversionsNameTheValue) {
    ScopedFormatSettings pt(FormatSettings::brazilian());
    const auto messageOfFailure = [](auto&& convert) {
        try {
            convert();
        } catch (const ConversionError& e) {
            return e.message();
        }
        return QStringLiteral("<no error>");
    };
    EXPECT_EQ(messageOfFailure([] { Variant(QStringLiteral("12a")).toDouble(); }),
              QStringLiteral("'12a' is not a valid floating point value"));
    EXPECT_EQ(messageOfFailure([] { Variant(QStringLiteral("x")).toInt(); }),
              QStringLiteral("'x' is not a valid integer value"));
    EXPECT_EQ(messageOfFailure([] { Variant(QStringLiteral("31/02/2026")).toDateTime(); }),
              QStringLiteral("'31/02/2026' is not a valid date"));
    EXPECT_EQ(messageOfFailure([] { Variant::null().toDouble(); }),
              QStringLiteral("Could not convert variant of type (Null) into type (Double)"));
}

} // namespace
