#include "dispatch.h"

#include "errors.h"

#include <cstdio>

namespace core {

namespace {

ExceptionHandler& installedHandler() {
    static ExceptionHandler handler;
    return handler;
}

void printError(const QString& text) {
    std::fprintf(stderr, "%s\n", qPrintable(text));
}

PlainErrorReporter plainErrorReporter = printError;

// The window framework's own error report: the message, ended by a period.
void showPlainError(QString text) {
    if (!text.isEmpty() && !text.endsWith(QLatin1Char('.')))
        text += QLatin1Char('.');
    plainErrorReporter(text);
}

} // namespace

void setExceptionHandler(ExceptionHandler handler) {
    installedHandler() = std::move(handler);
}

bool hasExceptionHandler() {
    return static_cast<bool>(installedHandler());
}

void setPlainErrorReporter(PlainErrorReporter reporter) {
    plainErrorReporter = reporter ? reporter : printError;
}

void handleException(std::exception_ptr error) noexcept {
    try {
        try {
            std::rethrow_exception(error);
        } catch (const Abort&) {
        } catch (const std::exception& e) {
            // A copy: the handler may replace itself while it runs.
            const ExceptionHandler handler = installedHandler();
            if (!handler) {
                showPlainError(messageOf(e));
                return;
            }
            // When the handler fails, the error that stopped the user's work is still shown,
            // followed by the handler's own failure.
            try {
                handler(e);
            } catch (const Abort&) {
            } catch (const std::exception& inner) {
                showPlainError(messageOf(e) + QStringLiteral("\n\n") + messageOf(inner));
            } catch (...) {
                showPlainError(messageOf(e));
            }
        } catch (...) {
            showPlainError(QStringLiteral("Unknown exception"));
        }
    } catch (...) {
        // Showing the error failed too; nothing may cross into Qt.
    }
}

void dispatch(const std::function<void()>& handler) noexcept {
    try {
        handler();
    } catch (...) {
        handleException(std::current_exception());
    }
}

} // namespace core
