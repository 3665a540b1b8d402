#pragma once
// Instances of remotable record types: typed field values, the "specified" companions of
// optional fields, ownership of held objects and their writing as XML elements.

#include "record_class.h"

#include <QDateTime>
#include <QString>
#include <memory>
#include <variant>
#include <vector>

class QXmlStreamWriter;

namespace soap {

/// The runtime's date-time object.
class XSDateTime {
public:
    explicit XSDateTime(const QDateTime& value) : value_(value) {}
    QDateTime value() const { return value_; }
    /// xsd:dateTime text, with the offset when the value carries one.
    QString xmlText() const;

private:
    QDateTime value_;
};

/// The runtime's decimal object, kept as its exact decimal text.
class XSDecimal {
public:
    /// Accepts "-123.45" style text; anything else raises std::invalid_argument.
    explicit XSDecimal(const QString& text);
    QString xmlText() const { return text_; }

private:
    QString text_;
};

class Record;

/// A plain value of a scalar field or of a scalar array's item.
using Scalar = std::variant<QString, qint64, bool, double>;

/// The value a field holds; monostate until written.
using FieldValue = std::variant<std::monostate, Scalar, std::unique_ptr<XSDateTime>,
                                std::unique_ptr<XSDecimal>, std::unique_ptr<Record>,
                                std::vector<std::unique_ptr<Record>>, std::vector<Scalar>>;

/// One record of a remotable type. Optional fields start unspecified; writing one stores the
/// value and sets its companion, and only specified optional fields are written as elements.
/// The record owns the date-time, decimal and record objects it holds.
class Record {
public:
    explicit Record(const RecordClass& type);
    ~Record();
    Record(const Record&) = delete;
    Record& operator=(const Record&) = delete;

    const RecordClass& type() const { return *type_; }

    /// Writers raise std::invalid_argument for an unknown field or a field of another kind,
    /// and std::out_of_range for an integer the field's width cannot hold.
    void setText(const QString& field, const QString& value);
    void setInteger(const QString& field, qint64 value);
    void setBoolean(const QString& field, bool value);
    void setDouble(const QString& field, double value);
    void setEnumeration(const QString& field, const QString& member);
    void setDateTime(const QString& field, std::unique_ptr<XSDateTime> value);
    void setDecimal(const QString& field, std::unique_ptr<XSDecimal> value);
    /// The record must be of the field's type or derive from it.
    void setRecord(const QString& field, std::unique_ptr<Record> value);
    void setItems(const QString& field, std::vector<std::unique_ptr<Record>> items);
    void setScalars(const QString& field, std::vector<Scalar> items);

    /// The value of the companion flag of an optional field; true for the other fields.
    bool isSpecified(const QString& field) const;
    /// The value by companion name ("FTable_Specified"); std::invalid_argument when no field
    /// has that companion.
    bool companion(const QString& companionName) const;
    const FieldValue& value(const QString& field) const;

    /// What destruction frees, in its order: for each array field of records its items
    /// ("field[i]") and then the array ("field"); then each object field in field order; then
    /// the same for the base type's fields.
    std::vector<QString> freeOrder() const;

    /// Writes the record as element `name` in namespace `ns`, with its fields as children
    /// (or attributes). Unspecified optional fields are left out; an empty nillable field
    /// carries xsi:nil.
    void write(QXmlStreamWriter& writer, const QString& ns, const QString& name) const;

private:
    struct Slot {
        const FieldDesc* desc;
        FieldValue value;
        bool specified = false;
    };

    Slot& slotFor(const QString& field, std::initializer_list<FieldKind> kinds);
    const Slot* find(const QString& field) const;
    void store(Slot& slot, FieldValue value);
    template <typename Visit> void visitOwned(Visit&& visit) const;

    const RecordClass* type_;
    std::vector<Slot> slots_;
};

} // namespace soap
