#pragma once
// What an Oracle session carries besides its data: the login, the enabled roles, the NLS
// settings and the package state. One per SQLite connection.

#include <QMap>
#include <QSet>
#include <QString>
#include <QVariant>

struct sqlite3;

namespace db {

struct SessionState {
    /// The login name; USER returns it.
    QString userName;
    /// Enabled roles, upper case.
    QSet<QString> roles;
    /// NLS_DATE_FORMAT in Oracle's notation ("DD/MM/YYYY", "DD/MM/YYYY HH24:MI:SS", ...): text
    /// converted to DATE and DATE converted to text without a format use it.
    QString nlsDateFormat = QStringLiteral("DD/MM/YYYY");
    /// NLS_NUMERIC_CHARACTERS: the decimal character, then the group character.
    QString nlsNumericCharacters = QStringLiteral(",.");
    /// Package state (for example the current company), by the package's own keys.
    QMap<QString, QVariant> packageState;

    QChar decimalCharacter() const;
};

/// The state of the session that runs on `connection`. Created with the defaults on first use
/// and destroyed with the connection.
SessionState& sessionState(sqlite3* connection);

} // namespace db
