/*
 * Builds the product's exceptions and reads their messages back; an Error returns its stored
 * QString, without a round trip through UTF-8.
 */
#include "errors.h"

namespace core {

Error::Error(const QString& message)
    : std::runtime_error(message.toStdString()), message_(message) {}

void abortSilently() {
    throw Abort();
}

QString messageOf(const std::exception& e) {
    if (const auto* own = dynamic_cast<const Error*>(&e))
        return own->message();
    return QString::fromUtf8(e.what());
}

} // namespace core
