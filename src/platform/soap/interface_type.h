#pragma once
// Descriptions of invokable (service) interfaces: their operations and parameters as data.

#include <QString>
#include <QUuid>
#include <vector>

namespace soap {

enum class Direction { In, InOut, Out };

/// A parameter of an operation. `type` names a scalar in the runtime's notation ("string",
/// "Byte", "Integer", "Int64", "Boolean", "Double", "Variant", "TXSDateTime") or a record or
/// array type.
struct Parameter {
    QString name;
    QString type;
    Direction direction = Direction::In;
};

/// An operation. `result` is the result type, empty for one that returns nothing. Operations
/// whose parameter lists and result are those of the service's published contract and are not
/// carried have `signatureKnown` false.
struct Operation {
    QString name;
    std::vector<Parameter> params{};
    QString result{};
    bool signatureKnown = true;
};

/// An invokable interface: it descends from the runtime's invokable base interface and carries
/// a globally unique identifier.
struct InterfaceType {
    QString module;
    QString name;
    std::vector<Operation> operations;

    /// Name-based (version 5) identifier of module and name: stable across builds.
    QUuid guid() const;
    const Operation* operation(const QString& name) const;
};

} // namespace soap
