#pragma once
// The plug-in as the host sees it: a shared object loaded with dlopen and its three entry
// points.

#include <QString>

namespace host {

class Plugin {
public:
    using DBSyncFn = void (*)(void*, void*, void*);
    using ReportFn = void (*)(void*, bool);
    using LibExitFn = void (*)();

    /// Loads the library and finds the three entry points. Raises core::Error naming the file
    /// and the missing export, or with dlopen's message.
    explicit Plugin(const QString& path);
    /// Unloads the library (dlclose).
    ~Plugin();
    Plugin(const Plugin&) = delete;
    Plugin& operator=(const Plugin&) = delete;

    void dbSync(void* handle) const { dbSync_(nullptr, handle, nullptr); }
    void openReport(bool modal) const { report_(nullptr, modal); }
    void libExit() const { libExit_(); }

    /// The default plug-in: libR50217_QX40661.so in erp-host's folder (the build folder), else
    /// in the private library folder of an installed erp-host (bin/../lib/.../erp-host).
    static QString defaultPath();

private:
    void* handle_ = nullptr;
    DBSyncFn dbSync_ = nullptr;
    ReportFn report_ = nullptr;
    LibExitFn libExit_ = nullptr;
};

} // namespace host
