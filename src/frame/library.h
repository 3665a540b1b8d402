#pragma once
// The plug-in's life: the load sequence, the three entry points and the unload.

#include "application.h"
#include "platform/lang/qt_translations.h"
#include "startup.h"

#include <QString>

namespace db {
class Connection;
}

namespace frame {

class Library {
public:
    enum class State { Failed, Loaded, Synchronised, Released };

    /// The load sequence: the modules' start-up steps, then the main block (the long-lived
    /// objects in their order, owned by the application object; the short date format).
    /// Never throws: without a QApplication, or when a step fails, the library is left in
    /// state Failed with the reason, and every entry point raises it.
    Library();
    /// The unload: destroys what the application object still owns, then finalises the
    /// modules' steps in reverse order.
    ~Library();
    Library(const Library&) = delete;
    Library& operator=(const Library&) = delete;

    State state() const { return state_; }
    QString failure() const { return failure_; }

    /// Adopts the host's connection, consumes its staged parameters and sets the language, for
    /// the library's windows and for Qt's own dialogs and menus (whether or not the host
    /// installed Qt's translations itself).
    void dbSync(db::Connection* handle);
    /// Creates a report window; a modal call checks the server clock first.
    void openReport(bool modal);
    /// Frees the long-lived objects in their order and removes Qt's translations it installed.
    void libExit();

    /// The host's QApplication is going away while the library is still loaded: every window
    /// must go before it does.
    void applicationClosing();

private:
    void mainBlock();
    void requireUsable(const char* entryPoint) const;
    void releaseExceptionHandler();

    StartupSequence startup_;
    Application application_;
    State state_ = State::Failed;
    QString failure_;
    bool handlerInstalled_ = false;
    lang::QtTranslations qtTranslations_;
};

/// The plug-in's one Library, built when the plug-in is loaded (after every other static
/// object of the plug-in is initialised) and destroyed when it is unloaded, before the objects
/// its start-up steps created.
Library& library();

} // namespace frame
