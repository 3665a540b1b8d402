/*
 * Derives an interface's identifier from its module and name, and finds its operations by exact
 * name.
 */
#include "interface_type.h"

namespace soap {

QUuid InterfaceType::guid() const {
    // Changing this namespace would change every identifier.
    static const QUuid base(QStringLiteral("{6c0f58a4-9b7e-4a52-8f0e-1d2b3c4d5e6f}"));
    return QUuid::createUuidV5(base, module + QLatin1Char('.') + name);
}

const Operation* InterfaceType::operation(const QString& opName) const {
    for (const auto& op : operations)
        if (op.name == opName)
            return &op;
    return nullptr;
}

} // namespace soap
