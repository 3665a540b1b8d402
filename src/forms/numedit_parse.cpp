#include "numedit_parse.h"

#include "platform/core/format_settings.h"
#include "platform/core/formatting.h"

namespace forms {

long double parseNumEditText(const QString& text, const QString& componentName) {
    if (text == componentName)
        return 0;
    const QChar separator = core::formatSettings().decimalSeparator;
    QString accumulator(QLatin1Char('0'));
    bool appended = false;
    bool hasSeparator = false;
    for (const QChar c : text) {
        if (c >= QLatin1Char('0') && c <= QLatin1Char('9')) {
            accumulator += c;
            appended = true;
        } else if (c == separator && !hasSeparator) {
            accumulator += c;
            hasSeparator = true;
            appended = true;
        }
    }
    // A trailing separator adds nothing to the number; dropping it keeps the conversion to
    // plain "digits[,digits]" texts.
    if (accumulator.endsWith(separator))
        accumulator.chop(1);
    const long double value = core::textToFloat(accumulator);
    // "-0" reads plain 0, so no "-0" ever comes back from the fixed form.
    return appended && value != 0 && text.startsWith(QLatin1Char('-')) ? -value : value;
}

} // namespace forms
