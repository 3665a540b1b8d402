#pragma once
// erp-host's command line.

#include <QString>
#include <QStringList>
#include <optional>

namespace host {

struct Options {
    /// The ERP database file; empty: the demo database in the user's data folder.
    QString database;
    /// The login; empty: VAREK_DB_USER, else the demo database's account.
    QString user;
    int language = 1;
    int company = 1;
    bool modeless = false;
    /// The plug-in; empty: libR50217_QX40661.so beside erp-host.
    QString plugin;
};

/// What parsing the arguments (arguments[0] is the program) came to: options to run with, or
/// an exit code with the text to print (usage on --help, the error otherwise).
struct ParseResult {
    std::optional<Options> options;
    int exitCode = 0;
    QString text;
};

ParseResult parseOptions(const QStringList& arguments);

} // namespace host
