/*
 * Copies a locale's two separators into the process-wide format settings and the driver's session
 * state, then passes them on to the server when the driver is a PgDriver.
 */
#include "number_format.h"

#include "platform/core/format_settings.h"
#include "platform/db/connection.h"
#include "platform/db/driver.h"
#include "platform/db/pg_driver.h"
#include "platform/db/session_state.h"

namespace host {

void useOneNumberFormat(db::Connection& session, const QLocale& locale) {
    const core::FormatSettings numbers = core::FormatSettings::fromLocale(locale);
    core::FormatSettings& settings = core::formatSettings();
    settings.decimalSeparator = numbers.decimalSeparator;
    settings.thousandSeparator = numbers.thousandSeparator;
    session.driver().state().nlsNumericCharacters =
        QString(numbers.decimalSeparator) + numbers.thousandSeparator;
    applyNumericCharacters(session);
}

void applyNumericCharacters(db::Connection& session) {
    // A server converts numbers to text itself too, by its session's own setting.
    auto* server = dynamic_cast<db::PgDriver*>(&session.driver());
    if (!server)
        return;
    QString characters = server->state().nlsNumericCharacters;
    // With false as its last argument set_config lasts for the session, not just the transaction.
    // Quotes are doubled for the SQL literal: the pair .' is sent as '.'''.
    server->execute(QStringLiteral("SELECT set_config('varek.nls_numeric_characters', '%1', false)")
                        .arg(characters.replace(QLatin1Char('\''), QStringLiteral("''"))));
}

} // namespace host
