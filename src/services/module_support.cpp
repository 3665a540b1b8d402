/*
 * Puts a type class and its element class in the remotable type registry, with the type class
 * going first.
 */
#include "module_support.h"

namespace services {

void registerTwin(const soap::RecordClass& typeClass, const soap::RecordClass& elementClass,
                  const QString& ns, const QString& xmlName) {
    auto& types = soap::remotableTypeRegistry();
    types.registerXSClass(typeClass, ns, xmlName, xmlName);
    types.registerXSClass(elementClass, ns, xmlName);
}

} // namespace services
