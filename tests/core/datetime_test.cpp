/*
 * Checks how DateTime converts between day numbers, calendar values and text, and how its clock
 * can be fixed. Tests that depend on regional formats or on the current time install a scoped
 * object, which restores the earlier state when its block ends. The time zone test changes the
 * process environment and has to put it back itself.
 */
#include "platform/core/datetime.h"
#include "platform/core/errors.h"
#include "platform/core/format_settings.h"

#include <ctime>
#include <gtest/gtest.h>

using namespace core;

namespace {

TEST(DateTime, DayNumbersFollowTheOriginalEpoch) {
    // Day 0 is 30 December 1899, which makes 1 January 1900 day 2. The time is the fraction of a
    // day: 3 hours are 3/24 = 0.125, and 0.75 is 18:00.
    EXPECT_EQ(DateTime::fromDate(1899, 12, 30).days(), 0.0);
    EXPECT_EQ(DateTime::fromDate(1900, 1, 1).days(), 2.0);
    EXPECT_EQ(DateTime::fromDate(2026, 1, 1).days(), 46023.0);
    EXPECT_DOUBLE_EQ(DateTime::fromDateTime(2026, 1, 1, 3, 0, 0).days(), 46023.125);
    EXPECT_EQ(DateTime(46023.75).toQDateTime(),
              QDateTime(QDate(2026, 1, 1), QTime(18, 0), Qt::UTC));
    // Before the epoch the time is the absolute fraction.
    EXPECT_EQ(DateTime(-1.25).toQDateTime(), QDateTime(QDate(1899, 12, 29), QTime(6, 0), Qt::UTC));
}

TEST(DateTime, IsoTextRoundTrips) {
    const DateTime dt = DateTime::fromDateTime(2026, 12, 15, 23, 59, 59);
    EXPECT_EQ(dt.toIso(), QStringLiteral("2026-12-15 23:59:59"));
    EXPECT_EQ(DateTime::fromIso(dt.toIso()), dt);
    EXPECT_EQ(DateTime::fromIso(QStringLiteral("2026-12-15")), DateTime::fromDate(2026, 12, 15));
    // Blanks around the text and a T between date and time are accepted as well.
    EXPECT_EQ(DateTime::fromIso(QStringLiteral(" 2026-12-15T23:59:59 ")), dt);
    // In turn: wrong order of parts, a day that does not exist, hour 24, missing seconds, and
    // letters in the year.
    for (const char* bad :
         {"15/12/2026", "2026-02-30", "2026-12-15 24:00:00", "2026-12-15 23:59", "abcd-12-15"})
        EXPECT_THROW(DateTime::fromIso(QString::fromLatin1(bad)), ConversionError) << bad;
}

// In Brazil daylight saving time began at midnight until 2018: local midnight did not exist on
// those days, but the stored wall-clock values did.
TEST(DateTime, WallClockValuesIgnoreTheLocalTimeZone) {
    // A null array records that TZ was not set at all, which differs from an empty value; the end
    // of the test relies on this to choose between unsetting and restoring.
    const QByteArray savedTz = qgetenv("TZ");
    qputenv("TZ", "America/Sao_Paulo");
    // The C library rereads TZ only when told to, so the change needs this call, and the restored
    // value needs the one at the end.
    tzset();
    const DateTime midnight = DateTime::fromDate(2018, 11, 4);
    EXPECT_EQ(DateTime::fromIso(QStringLiteral("2018-11-04 00:00:00")), midnight);
    EXPECT_EQ(DateTime::fromIso(QStringLiteral("2018-11-04")), midnight);
    // Half an hour is 0.5/24 of a day. A conversion through local time would shift this value,
    // since 00:30 was skipped on that day too.
    EXPECT_DOUBLE_EQ(DateTime::fromDateTime(2018, 11, 4, 0, 30, 0).days(),
                     midnight.days() + 0.5 / 24);
    {
        ScopedFormatSettings pt(FormatSettings::brazilian());
        EXPECT_EQ(DateTime::fromShortText(QStringLiteral("04/11/2018")), midnight);
    }
    EXPECT_EQ(midnight.date(), QDate(2018, 11, 4));
    EXPECT_EQ(midnight.time(), QTime(0, 0));
    EXPECT_EQ(midnight.toIso(), QStringLiteral("2018-11-04 00:00:00"));
    if (savedTz.isNull())
        qunsetenv("TZ");
    else
        qputenv("TZ", savedTz);
    tzset();
}

TEST(DateTime, ShortTextReadsCompleteDatesOnly) {
    ScopedFormatSettings pt(FormatSettings::brazilian());
    EXPECT_EQ(DateTime::fromShortText(QStringLiteral("15/12/2026")),
              DateTime::fromDate(2026, 12, 15));
    // The day comes first, so 1/2 is 1 February, and leading zeros may be left out.
    EXPECT_EQ(DateTime::fromShortText(QStringLiteral("1/2/2026")), DateTime::fromDate(2026, 2, 1));
    // Seconds may be missing here and count as 0, whereas fromIso rejects a time without them.
    EXPECT_EQ(DateTime::fromShortText(QStringLiteral("15/12/2026 10:30")),
              DateTime::fromDateTime(2026, 12, 15, 10, 30, 0));
    for (const char* bad : {"31/02/2026", "  /12/2026", "  /  /    ", "15/12/", "15-12-2026",
                            "15/13/2026", "15/12/2026 25:00", "15/12/2026x", ""}) {
        // Caught by hand because the message matters too: it must quote the input exactly as
        // given, blanks included. ADD_FAILURE is reached only when no exception came.
        try {
            DateTime::fromShortText(QString::fromUtf8(bad));
            ADD_FAILURE() << "accepted '" << bad << "'";
        } catch (const ConversionError& e) {
            EXPECT_EQ(e.message(),
                      QStringLiteral("'%1' is not a valid date").arg(QString::fromUtf8(bad)));
        }
    }
}

TEST(DateTime, TextShowsTheTimeOnlyWhenNotMidnight) {
    ScopedFormatSettings pt(FormatSettings::brazilian());
    EXPECT_EQ(DateTime::fromDate(2026, 3, 7).toString(), QStringLiteral("07/03/2026"));
    EXPECT_EQ(DateTime::fromDateTime(2026, 3, 7, 14, 5, 9).toString(),
              QStringLiteral("07/03/2026 14:05:09"));
    EXPECT_EQ(DateTime::fromDateTime(2026, 3, 7, 14, 5, 9).dateOnly(),
              DateTime::fromDate(2026, 3, 7));
}

TEST(DateTime, ScopedClockFixesNowAndTodayAndNests) {
    const DateTime outer = DateTime::fromDateTime(2026, 1, 1, 3, 0, 0);
    const DateTime inner = DateTime::fromDateTime(2026, 2, 2, 23, 59, 59);
    {
        ScopedClock fixed(outer);
        EXPECT_EQ(DateTime::now(), outer);
        // today() drops the 03:00 of the fixed time.
        EXPECT_EQ(DateTime::today(), DateTime::fromDate(2026, 1, 1));
        {
            ScopedClock nested(inner);
            EXPECT_EQ(DateTime::now(), inner);
        }
        // The end of the inner scope brings back the outer fixed time, not the real clock.
        EXPECT_EQ(DateTime::now(), outer);
    }
    // With both scopes gone the real clock answers, so this expects a machine date after 2
    // February 2026.
    EXPECT_GT(DateTime::now(), inner);
}

} // namespace
