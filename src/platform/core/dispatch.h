#pragma once
// The application object's exception dispatch: every handler that Qt calls runs through it,
// so no exception crosses a Qt frame.

#include <QString>
#include <exception>
#include <functional>
#include <utility>

namespace core {

/// Receives every error that no code handled, except the silent abort.
using ExceptionHandler = std::function<void(const std::exception&)>;

/// Installs the handler (for example the error window's Translate). An empty handler
/// restores the default: the plain error report.
void setExceptionHandler(ExceptionHandler handler);
bool hasExceptionHandler();

/// Shows an error that no installed handler takes. The dialog library (platform/ui) installs
/// its plain error box when it loads; without it the text goes to stderr.
using PlainErrorReporter = void (*)(const QString& text);
void setPlainErrorReporter(PlainErrorReporter reporter);

/// Hands the current exception to the installed handler; drops the silent abort. An error
/// raised by the handler itself, or an object that is not an exception, goes to the plain
/// error report. Never throws.
void handleException(std::exception_ptr error) noexcept;

/// Runs a handler under the dispatch.
void dispatch(const std::function<void()>& handler) noexcept;

/// Wraps a callable so that calling it runs under the dispatch, for connecting to Qt signals.
template <class F> auto guarded(F f) {
    return [f = std::move(f)](auto&&... args) mutable {
        dispatch([&] { f(std::forward<decltype(args)>(args)...); });
    };
}

} // namespace core
