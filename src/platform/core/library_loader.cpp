/*
 * Wraps the system's dynamic loader, turning its error state into a reason text for the caller.
 */
#include "library_loader.h"

#include <dlfcn.h>

namespace core {

namespace {

QString lastError() {
    const char* reason = dlerror();
    return reason ? QString::fromLocal8Bit(reason) : QStringLiteral("unknown reason");
}

} // namespace

void* openLibrary(const char* soname, QString& reason) {
    void* library = dlopen(soname, RTLD_NOW | RTLD_LOCAL);
    if (!library)
        reason = lastError();
    return library;
}

void closeLibrary(void* library) {
    dlclose(library);
}

void* librarySymbol(void* library, const char* name, QString& reason) {
    // Clears any earlier error, so that a failed lookup reports its own reason.
    dlerror();
    void* symbol = dlsym(library, name);
    if (!symbol)
        reason = lastError();
    return symbol;
}

} // namespace core
