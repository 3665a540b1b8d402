#pragma once
// erp-host's command line.

#include <QString>
#include <QStringList>
#include <optional>

namespace host {

/// Batch mode: the report window filled from the command line and printed to a PDF file,
/// its rows exported to a workbook, or both.
struct BatchRequest {
    /// Set by --pdf; empty when only a workbook is asked for.
    QString pdf;
    /// Set by --xlsx: the report's rows through the window's export dialog.
    QString xlsx;
    /// Period texts as typed into the window (dd/mm/yyyy); the window checks them.
    QString from;
    QString to;
    /// Filters; 0 is "all", as in the window.
    qint64 company = 0;
    qint64 supplier = 0;
    qint64 category = 0;
    qint64 note = 0;
    /// The CFOP memo's lines.
    QStringList cfops;
    /// Creation date text; empty leaves "Filtrar Data Criação" unticked.
    QString created;
    /// Unticks "Somente categorias que geram livros fiscais".
    bool allCategories = false;
};

struct Options {
    /// The ERP database file; empty: VAREK_DB_SERVER, else the demo database in the user's
    /// data folder.
    QString database;
    /// The login; empty: VAREK_DB_USER, else VAREK (the demo database: its own account).
    QString user;
    int language = 1;
    int company = 1;
    bool modeless = false;
    /// The plug-in; empty: host::Plugin::defaultPath().
    QString plugin;
    /// Set by --pdf or --xlsx.
    std::optional<BatchRequest> batch;
};

/// What parsing the arguments (arguments[0] is the program) came to: options to run with, or
/// an exit code with the text to print (usage on --help, the version on --version, the error
/// otherwise).
struct ParseResult {
    std::optional<Options> options;
    int exitCode = 0;
    QString text;
};

ParseResult parseOptions(const QStringList& arguments);

/// Parses the program's own argument vector. An argument that is not valid UTF-8 (a file name
/// in another encoding) is refused: it could not be given back byte for byte.
ParseResult parseCommandLine(int argc, const char* const* argv);

} // namespace host
