#include "number_format.h"

#include "platform/core/format_settings.h"
#include "platform/db/connection.h"
#include "platform/db/session_state.h"

namespace host {

void useOneNumberFormat(db::Connection& session, const QLocale& locale) {
    const core::FormatSettings numbers = core::FormatSettings::fromLocale(locale);
    core::FormatSettings& settings = core::formatSettings();
    settings.decimalSeparator = numbers.decimalSeparator;
    settings.thousandSeparator = numbers.thousandSeparator;
    db::sessionState(session.sqlite()).nlsNumericCharacters =
        QString(numbers.decimalSeparator) + numbers.thousandSeparator;
}

} // namespace host
