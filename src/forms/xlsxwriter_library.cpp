#include "xlsxwriter_library.h"

#include "platform/core/errors.h"

#include <dlfcn.h>

namespace forms {

namespace {

QString lastDlError() {
    const char* reason = dlerror();
    return reason ? QString::fromLocal8Bit(reason) : QStringLiteral("motivo desconhecido");
}

template <typename Function>
void resolve(void* handle, const char* soname, const char* name, Function& function) {
    dlerror();
    void* symbol = dlsym(handle, name);
    if (!symbol) {
        const QString reason = lastDlError();
        dlclose(handle);
        throw core::Error(
            QStringLiteral("A função %1 não existe em %2 (%3)")
                .arg(QString::fromLatin1(name), QString::fromLocal8Bit(soname), reason));
    }
    function = reinterpret_cast<Function>(symbol);
}

} // namespace

Xlsxwriter loadXlsxwriter(const char* soname) {
    // RTLD_NOW: a missing dependency fails here, not at some later call.
    void* handle = dlopen(soname, RTLD_NOW | RTLD_LOCAL);
    if (!handle)
        throw core::Error(QStringLiteral("Não foi possível carregar a biblioteca de planilhas %1 "
                                         "(pacote Debian libxlsxwriter4): %2")
                              .arg(QString::fromLocal8Bit(soname), lastDlError()));
    Xlsxwriter table;
#define VAREK_XLSXWRITER_RESOLVE(name) resolve(handle, soname, #name, table.name);
    VAREK_XLSXWRITER_FUNCTIONS(VAREK_XLSXWRITER_RESOLVE)
#undef VAREK_XLSXWRITER_RESOLVE
    return table;
}

const Xlsxwriter& xlsxwriter() {
    // A throwing initialiser leaves the static uninitialised: the next call loads again.
    static const Xlsxwriter table = loadXlsxwriter(kXlsxwriterSoname);
    return table;
}

} // namespace forms
