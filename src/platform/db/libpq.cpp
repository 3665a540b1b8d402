/*
 * Loads the PostgreSQL client library on first use and fills a table of function pointers, one for
 * each name in DB_LIBPQ_FUNCTIONS. Callers get either a complete table or a DatabaseError.
 */
#include "libpq.h"

#include "errors.h"
#include "platform/core/library_loader.h"

namespace db {

Libpq loadLibpq(const char* soname) {
    const QString library = QString::fromLocal8Bit(soname);
    QString reason;
    void* handle = core::openLibrary(soname, reason);
    if (!handle)
        throw DatabaseError(
            QStringLiteral("ORA-06520: error loading external library %1, the PostgreSQL client "
                           "library needed to open a server database (Debian package libpq5): %2")
                .arg(library, reason));
    Libpq table;
    // The first name that fails stops further lookups, so this and reason describe the same
    // function.
    const char* missing = nullptr;
#define DB_LIBPQ_RESOLVE(name)                                                                     \
    if (!missing && !core::resolveFunction(handle, #name, table.name, reason))                     \
        missing = #name;
    DB_LIBPQ_FUNCTIONS(DB_LIBPQ_RESOLVE)
#undef DB_LIBPQ_RESOLVE
    if (missing) {
        core::closeLibrary(handle);
        throw DatabaseError(QStringLiteral("ORA-06521: error mapping function %1 of %2 (%3)")
                                .arg(QString::fromLatin1(missing), library, reason));
    }
    // The handle is not closed on this path, because the pointers in the table are valid only
    // while the library stays loaded.
    return table;
}

const Libpq& libpq() {
    // A throwing initialiser leaves the static uninitialised: the next call loads again.
    static const Libpq table = loadLibpq(kLibpqSoname);
    return table;
}

} // namespace db
