#pragma once
// The remotable type registry: record classes, array, enumeration and stream types with their
// XML names and namespaces, and the external names of record fields, as tables of data.

#include "record_class.h"

#include <QString>
#include <vector>

namespace soap {

enum class XSKind { Array, Enumeration, Stream };

/// An array, enumeration or stream type of a contract module.
struct XSType {
    QString module;
    QString name;
    XSKind kind = XSKind::Array;
    /// The item type of an array.
    QString itemType;
};

struct ClassEntry {
    const RecordClass* recordClass = nullptr;
    QString ns;
    QString xmlName;
    /// Empty, or the class name without its numeric suffix for type classes of twins.
    QString externalName;
};

struct XSInfoEntry {
    const XSType* type = nullptr;
    QString ns;
    QString xmlName;
    QString externalName;
};

struct ExternalPropEntry {
    const RecordClass* recordClass = nullptr;
    QString field;
    /// An item-name marker ([ArrayItemName="..."]).
    QString marker;
};

/// Registering the same class, type or field again updates its entry and adds none. Registering
/// an external name for a field the record type lacks raises std::logic_error.
class RemotableTypeRegistry {
public:
    /// An empty XML name registers the class under its own name.
    void registerXSClass(const RecordClass& cls, const QString& ns, const QString& xmlName = {},
                         const QString& externalName = {});
    void registerXSInfo(const XSType& type, const QString& ns, const QString& xmlName = {},
                        const QString& externalName = {});
    void registerExternalPropName(const RecordClass& cls, const QString& field,
                                  const QString& marker);

    const ClassEntry* classEntry(const RecordClass& cls) const;
    const XSInfoEntry* typeEntry(const XSType& type) const;
    /// The registered record class of a module with that class name; null when none.
    const ClassEntry* findClass(const QString& module, const QString& className) const;
    const XSInfoEntry* findType(const QString& module, const QString& typeName) const;
    /// Every class registered under that XML name in that namespace.
    std::vector<const ClassEntry*> classesByXmlName(const QString& ns,
                                                    const QString& xmlName) const;
    /// The marker registered for a field, or an empty string.
    QString externalPropName(const RecordClass& cls, const QString& field) const;

    const std::vector<ClassEntry>& classes() const { return classes_; }
    const std::vector<XSInfoEntry>& types() const { return types_; }
    const std::vector<ExternalPropEntry>& externalProps() const { return props_; }

private:
    std::vector<ClassEntry> classes_;
    std::vector<XSInfoEntry> types_;
    std::vector<ExternalPropEntry> props_;
};

/// The process-wide registry.
RemotableTypeRegistry& remotableTypeRegistry();

} // namespace soap
