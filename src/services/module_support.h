#pragma once
// What the contract modules share: the registration of type and element twins.

#include "platform/soap/type_registry.h"

#include <QString>

namespace services {

/// Registers the type class (external name = XML name) and then the element class derived
/// from it, both under one XML name.
void registerTwin(const soap::RecordClass& typeClass, const soap::RecordClass& elementClass,
                  const QString& ns, const QString& xmlName);

} // namespace services
