#pragma once
// Dates as the original keeps them: a day-based double, whole days since 30/12/1899 and the
// fraction the time of day.

#include <QDateTime>
#include <QString>
#include <optional>

namespace core {

class DateTime {
public:
    constexpr DateTime() = default;
    constexpr explicit DateTime(double days) : days_(days) {}

    constexpr double days() const { return days_; }

    static DateTime fromDate(int year, int month, int day);
    static DateTime fromDateTime(int year, int month, int day, int hour, int minute, int second,
                                 int msec = 0);
    static DateTime fromQDateTime(const QDateTime& dt);
    static DateTime fromQDate(const QDate& d);
    /// The computer's local date and time.
    static DateTime now();
    /// Today at midnight.
    static DateTime today();

    /// Reads "YYYY-MM-DD" or "YYYY-MM-DD HH:MM:SS" (the database's storage form).
    /// Raises ConversionError on anything else.
    static DateTime fromIso(const QString& text);
    /// Reads text in the short date format ("dd/mm/yyyy"), optionally followed by a time
    /// "hh:nn" or "hh:nn:ss". Partly typed or impossible dates raise ConversionError.
    static DateTime fromShortText(const QString& text);

    /// The same wall-clock date and time as a UTC QDateTime (no time-zone shift).
    QDateTime toQDateTime() const;
    QDate date() const;
    QTime time() const;
    /// "YYYY-MM-DD HH:MM:SS".
    QString toIso() const;
    /// The short date format, with " hh:nn:ss" appended when the time is not midnight.
    QString toString() const;

    bool hasTime() const;
    /// The date part only (midnight).
    DateTime dateOnly() const;

    friend constexpr bool operator==(DateTime a, DateTime b) { return a.days_ == b.days_; }
    friend constexpr auto operator<=>(DateTime a, DateTime b) { return a.days_ <=> b.days_; }

private:
    double days_ = 0.0;
};

/// Fixes the clock that DateTime::now() and DateTime::today() read, for the life of the
/// object, and restores the previous clock after (tests of clock comparisons).
class ScopedClock {
public:
    explicit ScopedClock(DateTime fixed);
    ~ScopedClock();
    ScopedClock(const ScopedClock&) = delete;
    ScopedClock& operator=(const ScopedClock&) = delete;

private:
    std::optional<DateTime> saved_;
};

} // namespace core
