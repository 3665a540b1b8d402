/*
 * Keeps one settings object for the process, built from the system locale on first use, and lets a
 * scoped object replace it for a while. Scoped objects must end in reverse order of creation,
 * since each puts back the settings it found.
 */
#include "format_settings.h"

namespace core {

FormatSettings FormatSettings::fromLocale(const QLocale& locale) {
    // The product speaks Portuguese: a locale that names no language gets Brazil's numbers.
    if (locale.language() == QLocale::C)
        return brazilian();
    FormatSettings s;
    s.decimalSeparator = locale.decimalPoint().at(0);
    s.thousandSeparator =
        locale.groupSeparator().isEmpty() ? QChar(QLatin1Char(' ')) : locale.groupSeparator().at(0);
    // The two separators must differ. The thousands one gives way: '.' beside a decimal ',', and
    // ',' beside any other.
    if (s.thousandSeparator == s.decimalSeparator)
        s.thousandSeparator =
            s.decimalSeparator == QLatin1Char(',') ? QLatin1Char('.') : QLatin1Char(',');
    return s;
}

FormatSettings FormatSettings::brazilian() {
    return FormatSettings{};
}

FormatSettings& formatSettings() {
    static FormatSettings settings = FormatSettings::fromLocale(QLocale::system());
    return settings;
}

ScopedFormatSettings::ScopedFormatSettings(const FormatSettings& settings)
    : saved_(formatSettings()) {
    formatSettings() = settings;
}

ScopedFormatSettings::~ScopedFormatSettings() {
    formatSettings() = saved_;
}

} // namespace core
