#pragma once
// The process-wide format settings that number and date texts use.

#include <QChar>
#include <QLocale>
#include <QString>

namespace core {

struct FormatSettings {
    /// Date pattern in the original's notation: d, dd, m, mm, yy, yyyy, h, hh, n, nn, s, ss.
    QString shortDateFormat = QStringLiteral("dd/mm/yyyy");
    QString longTimeFormat = QStringLiteral("hh:nn:ss");
    QChar dateSeparator = QLatin1Char('/');
    QChar timeSeparator = QLatin1Char(':');
    QChar decimalSeparator = QLatin1Char(',');
    QChar thousandSeparator = QLatin1Char('.');

    /// Separators taken from a locale; the date format stays "dd/mm/yyyy". The C/POSIX
    /// locale gives Brazilian Portuguese.
    static FormatSettings fromLocale(const QLocale& locale);
    /// Brazilian Portuguese: ',' decimal, '.' thousands, "dd/mm/yyyy".
    static FormatSettings brazilian();
};

/// The one process-wide object. Its default comes from the process locale (see fromLocale).
FormatSettings& formatSettings();

/// Sets the settings for the life of the object and restores the previous ones after.
class ScopedFormatSettings {
public:
    explicit ScopedFormatSettings(const FormatSettings& settings);
    ~ScopedFormatSettings();
    ScopedFormatSettings(const ScopedFormatSettings&) = delete;
    ScopedFormatSettings& operator=(const ScopedFormatSettings&) = delete;

private:
    FormatSettings saved_;
};

} // namespace core
