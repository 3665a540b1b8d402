/*
 * Keeps three tables, for record classes, other schema types and field markers, and searches them
 * linearly in registration order. Entries are keyed by the address of the type description, which
 * must therefore outlive the registry's use of it. Lookups return pointers into the tables, so a
 * registration that adds an entry can invalidate pointers obtained earlier.
 */
#include "type_registry.h"

#include <stdexcept>

namespace soap {

void RemotableTypeRegistry::registerXSClass(const RecordClass& cls, const QString& ns,
                                            const QString& xmlName, const QString& externalName) {
    ClassEntry entry{&cls, ns, xmlName.isEmpty() ? cls.name : xmlName, externalName};
    for (auto& e : classes_)
        if (e.recordClass == &cls) {
            // The whole entry is replaced: registering again without an XML name or external name
            // resets them to the class name and to empty.
            e = entry;
            return;
        }
    classes_.push_back(entry);
}

void RemotableTypeRegistry::registerXSInfo(const XSType& type, const QString& ns,
                                           const QString& xmlName, const QString& externalName) {
    XSInfoEntry entry{&type, ns, xmlName.isEmpty() ? type.name : xmlName, externalName};
    for (auto& e : types_)
        if (e.type == &type) {
            e = entry;
            return;
        }
    types_.push_back(entry);
}

void RemotableTypeRegistry::registerExternalPropName(const RecordClass& cls, const QString& field,
                                                     const QString& marker) {
    // Inherited fields pass this check too, but the entry is filed under cls itself.
    if (!cls.field(field))
        throw std::logic_error(
            QStringLiteral("%1 has no field %2").arg(cls.name, field).toStdString());
    for (auto& e : props_)
        if (e.recordClass == &cls && e.field == field) {
            e.marker = marker;
            return;
        }
    props_.push_back(ExternalPropEntry{&cls, field, marker});
}

const ClassEntry* RemotableTypeRegistry::classEntry(const RecordClass& cls) const {
    for (const auto& e : classes_)
        if (e.recordClass == &cls)
            return &e;
    return nullptr;
}

const XSInfoEntry* RemotableTypeRegistry::typeEntry(const XSType& type) const {
    for (const auto& e : types_)
        if (e.type == &type)
            return &e;
    return nullptr;
}

// Matches by names instead of address; if several registered classes share both, the first
// registered is returned.
const ClassEntry* RemotableTypeRegistry::findClass(const QString& module,
                                                   const QString& className) const {
    for (const auto& e : classes_)
        if (e.recordClass->module == module && e.recordClass->name == className)
            return &e;
    return nullptr;
}

const XSInfoEntry* RemotableTypeRegistry::findType(const QString& module,
                                                   const QString& typeName) const {
    for (const auto& e : types_)
        if (e.type->module == module && e.type->name == typeName)
            return &e;
    return nullptr;
}

std::vector<const ClassEntry*>
RemotableTypeRegistry::classesByXmlName(const QString& ns, const QString& xmlName) const {
    std::vector<const ClassEntry*> out;
    for (const auto& e : classes_)
        if (e.ns == ns && e.xmlName == xmlName)
            out.push_back(&e);
    return out;
}

QString RemotableTypeRegistry::externalPropName(const RecordClass& cls,
                                                const QString& field) const {
    // Bases are not searched, so a marker registered for a base class is not found through a
    // derived one.
    for (const auto& e : props_)
        if (e.recordClass == &cls && e.field == field)
            return e.marker;
    return {};
}

RemotableTypeRegistry& remotableTypeRegistry() {
    // Built on the first call, so code running during static initialization can already register
    // types.
    static RemotableTypeRegistry registry;
    return registry;
}

} // namespace soap
