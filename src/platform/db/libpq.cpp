#include "libpq.h"

#include "errors.h"

#include <dlfcn.h>

namespace db {

namespace {

QString lastDlError() {
    const char* reason = dlerror();
    return reason ? QString::fromLocal8Bit(reason) : QStringLiteral("unknown reason");
}

template <typename Function>
void resolve(void* handle, const char* soname, const char* name, Function& function) {
    dlerror();
    void* symbol = dlsym(handle, name);
    if (!symbol) {
        const QString reason = lastDlError();
        dlclose(handle);
        throw DatabaseError(
            QStringLiteral("ORA-06521: error mapping function %1 of %2 (%3)")
                .arg(QString::fromLatin1(name), QString::fromLocal8Bit(soname), reason));
    }
    function = reinterpret_cast<Function>(symbol);
}

} // namespace

Libpq loadLibpq(const char* soname) {
    // RTLD_NOW: a missing dependency of libpq fails here, not at some later call.
    void* handle = dlopen(soname, RTLD_NOW | RTLD_LOCAL);
    if (!handle)
        throw DatabaseError(
            QStringLiteral("ORA-06520: error loading external library %1, the PostgreSQL client "
                           "library needed to open a server database (Debian package libpq5): %2")
                .arg(QString::fromLocal8Bit(soname), lastDlError()));
    Libpq table;
#define VAREK_LIBPQ_RESOLVE(name) resolve(handle, soname, #name, table.name);
    VAREK_LIBPQ_FUNCTIONS(VAREK_LIBPQ_RESOLVE)
#undef VAREK_LIBPQ_RESOLVE
    return table;
}

const Libpq& libpq() {
    // A throwing initialiser leaves the static uninitialised: the next call loads again.
    static const Libpq table = loadLibpq(kLibpqSoname);
    return table;
}

} // namespace db
