/*
 * Loads the plug-in's shared object and looks up its entry points once, in the constructor; the
 * calls then go through the stored pointers. Those pointers hold only while the object lives,
 * because its destructor unloads the library.
 */
#include "plugin.h"

#include "platform/core/errors.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <dlfcn.h>

namespace host {

namespace {

template <class Fn> Fn entryPoint(void* handle, const char* name, const QString& path) {
    void* symbol = dlsym(handle, name);
    if (!symbol)
        throw core::Error(
            QStringLiteral("The plug-in %1 has no entry point %2.").arg(path, QLatin1String(name)));
    return reinterpret_cast<Fn>(symbol);
}

} // namespace

Plugin::Plugin(const QString& path) {
    if (!QFileInfo::exists(path))
        throw core::Error(QStringLiteral("The plug-in %1 does not exist.").arg(path));
    // RTLD_NOW makes an unresolved symbol fail here, with a message, rather than in the middle of
    // a later call; RTLD_LOCAL keeps the plug-in's symbols from resolving references in libraries
    // loaded later.
    handle_ = dlopen(QFile::encodeName(path).constData(), RTLD_NOW | RTLD_LOCAL);
    if (!handle_)
        throw core::Error(QStringLiteral("Cannot load the plug-in %1: %2")
                              .arg(path, QString::fromLocal8Bit(dlerror())));
    // A constructor that throws gets no destructor call, so the handle has to be closed here.
    try {
        dbSync_ = entryPoint<DBSyncFn>(handle_, "DBSync", path);
        report_ = entryPoint<ReportFn>(handle_, "Ex_F_RConferenciaAnaliticaEntradas", path);
        libExit_ = entryPoint<LibExitFn>(handle_, "LibExit", path);
    } catch (...) {
        dlclose(handle_);
        throw;
    }
}

Plugin::~Plugin() {
    dlclose(handle_);
}

QString Plugin::defaultPath() {
    const QString name = QStringLiteral("libR50217_QX40661.so");
    const QDir programFolder(QCoreApplication::applicationDirPath());
    // Beside the program in the build folder; installed, in the private library folder.
    const QString installed =
        programFolder.filePath(QStringLiteral(VAREK_PLUGIN_DIR_FROM_PROGRAM "/") + name);
    // With neither file present the path beside the program is returned, and the constructor's
    // error names it.
    if (!QFileInfo::exists(programFolder.filePath(name)) && QFileInfo::exists(installed))
        return QDir::cleanPath(installed);
    return programFolder.filePath(name);
}

} // namespace host
