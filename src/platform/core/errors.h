#pragma once
// The error types every layer raises. Messages are kept as QString; what() gives UTF-8.

#include <QString>
#include <stdexcept>

namespace core {

/// Base of the product's own errors: carries the message exactly as raised.
class Error : public std::runtime_error {
public:
    explicit Error(const QString& message);
    QString message() const { return message_; }

private:
    QString message_;
};

/// A value that cannot be read as the requested kind ("'abc' is not a valid floating point
/// value"); the message names the value.
class ConversionError : public Error {
public:
    using Error::Error;
};

/// The silent abort: ends a user action after its message was shown. The dispatch drops it.
class Abort : public std::exception {
public:
    const char* what() const noexcept override { return "Operation aborted"; }
};

/// Raises the silent abort.
[[noreturn]] void abortSilently();

/// The message of any exception as text (UTF-8 what() for foreign ones).
QString messageOf(const std::exception& e);

} // namespace core
