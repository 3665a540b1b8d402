#pragma once
// Descriptions of remotable record types: the fields of each complex type, with their kinds and
// serialization flags, as plain data.

#include <QString>
#include <vector>

namespace soap {

/// Serialization flags of a field or a message part, as bits of one integer.
enum Flag : int {
    Required = 0,
    Optional = 1,    // the element may be absent; the field has a companion flag
    Unbounded = 2,   // the element repeats
    Nillable = 4,    // the element may carry a nil marker
    Unqualified = 8, // the element name is written without namespace
    Attribute = 16,  // written as an XML attribute
    ByReference = 128,
};

enum class FieldKind {
    Text,
    Int8,
    Int16,
    Int32,
    Int64,
    UInt8,
    Boolean,
    Double,
    Enumeration,
    DateTime,    // an owned date-time object
    Decimal,     // an owned decimal object
    Record,      // an owned nested record
    RecordArray, // an owned array of owned records
    ScalarArray, // an array of plain values
};

struct RecordClass;

/// One field of a record type, in contract order.
struct FieldDesc {
    QString name;
    FieldKind kind = FieldKind::Text;
    int flags = Required;
    /// The record type of a Record or RecordArray field.
    const RecordClass* record = nullptr;
    /// The array type of an array field, or the enumeration of an Enumeration field.
    QString typeName{};
    /// The element name of an array's items when it differs from the field's.
    QString itemName{};

    bool isOptional() const { return (flags & Optional) != 0; }
    /// "F" + name + "_Specified" for an optional field; empty for the others.
    QString companionName() const;
    /// Date-time, decimal and nested-record fields hold objects the record owns.
    bool holdsObject() const;
};

/// A remotable record type. A type derives from `base` (the runtime's remotable base class when
/// null) and adds its own fields after the base's.
struct RecordClass {
    QString module;
    QString name;
    const RecordClass* base = nullptr;
    std::vector<FieldDesc> fields{};
    /// Derives from the SOAP header base class rather than the plain remotable one.
    bool soapHeader = false;

    /// Every field, the base's first.
    std::vector<const FieldDesc*> allFields() const;
    /// The field of that name here or in a base; null when none.
    const FieldDesc* field(const QString& name) const;
    /// True when this type is `other` or derives from it.
    bool derivesFrom(const RecordClass& other) const;
    bool isSoapHeader() const;
};

} // namespace soap
