/*
 * Loads the spreadsheet library at run time and fills a table of its function pointers. The
 * function list in the header is expanded here into one lookup per entry, so table and lookups
 * cannot drift apart. xlsxwriter() keeps the loaded table in a static for later calls.
 */
#include "xlsxwriter_library.h"

#include "platform/core/errors.h"
#include "platform/core/library_loader.h"

namespace forms {

Xlsxwriter loadXlsxwriter(const char* soname) {
    const QString library = QString::fromLocal8Bit(soname);
    QString reason;
    void* handle = core::openLibrary(soname, reason);
    if (!handle)
        throw core::Error(QStringLiteral("Não foi possível carregar a biblioteca de planilhas %1 "
                                         "(pacote Debian libxlsxwriter4): %2")
                              .arg(library, reason));
    Xlsxwriter table;
    const char* missing = nullptr;
// Once a name fails, `missing` skips the remaining lookups, so the first failure and its reason
// survive for the message. If lxw_strerror is absent, the nine entries after it are not tried.
#define VAREK_XLSXWRITER_RESOLVE(name)                                                             \
    if (!missing && !core::resolveFunction(handle, #name, table.name, reason))                     \
        missing = #name;
    VAREK_XLSXWRITER_FUNCTIONS(VAREK_XLSXWRITER_RESOLVE)
#undef VAREK_XLSXWRITER_RESOLVE
    if (missing) {
        core::closeLibrary(handle);
        throw core::Error(QStringLiteral("A função %1 não existe em %2 (%3)")
                              .arg(QString::fromLatin1(missing), library, reason));
    }
    // The handle is deliberately not closed here: the pointers are valid only while the library
    // stays mapped.
    return table;
}

const Xlsxwriter& xlsxwriter() {
    // A throwing initialiser leaves the static uninitialised: the next call loads again.
    static const Xlsxwriter table = loadXlsxwriter(kXlsxwriterSoname);
    return table;
}

} // namespace forms
