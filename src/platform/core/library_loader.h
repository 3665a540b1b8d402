#pragma once
// Libraries loaded on first use (dlopen), so a process that never needs one never maps it nor
// what it pulls in. Each loader keeps its own table of functions and its own error texts; the
// loading and resolving are these.

#include <QString>

namespace core {

/// Opens `soname` with every symbol bound at once (a missing dependency fails here, not at a
/// later call) and private to its users. nullptr, with the system loader's `reason`, when it
/// cannot be loaded.
void* openLibrary(const char* soname, QString& reason);

/// Closes a library whose table could not be completed.
void closeLibrary(void* library);

/// The address of `name` in an opened library; nullptr, with the loader's `reason`, when it
/// has none.
void* librarySymbol(void* library, const char* name, QString& reason);

/// Sets `function` to `name` of the library; false, with `reason`, when the library lacks it.
template <typename Function>
bool resolveFunction(void* library, const char* name, Function& function, QString& reason) {
    void* symbol = librarySymbol(library, name, reason);
    if (symbol)
        function = reinterpret_cast<Function>(symbol);
    return symbol != nullptr;
}

} // namespace core
