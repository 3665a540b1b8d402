#pragma once
// What the product tells the database layer about itself: its schemas, the names of the
// server settings the layer's SQL functions read, how a server connection names the program,
// and where the read timeout is set. The layer knows no product of its own.

#include <QByteArray>
#include <QString>
#include <QStringList>

namespace db {

struct LayerSettings {
    /// The schemas of the stored objects: a FROM item SCHEMA.OBJECT with SCHEMA among these
    /// (upper case) is the stored object "SCHEMA.OBJECT" on both backends; any other name of
    /// two parts goes to the backend as written.
    QStringList schemas;
    /// The prefix of the server session settings the layer keeps and its functions read:
    /// PREFIX.nls_date_format, PREFIX.nls_numeric_characters, PREFIX.clock_offset_seconds.
    QString serverSettingsPrefix = QStringLiteral("ora");
    /// The program's name on a server connection (the server's application_name).
    QString applicationName;
    /// The environment variable that sets the server read timeout in seconds; the default
    /// applies when empty or unset.
    QByteArray readTimeoutVariable;
};

/// Replaces the settings of the process. Kept in this shared library, so the settings the
/// host makes reach the plug-in's statements too. Set before the first connection.
void configureLayer(const LayerSettings& settings);
const LayerSettings& layerSettings();

} // namespace db
