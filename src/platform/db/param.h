#pragma once
// A bind parameter of a query: one value per name, whatever the letter case and however
// often the name occurs.

#include "platform/core/variant.h"

#include <QString>

namespace db {

class Param {
public:
    enum class Type { Unknown, Float, Integer, String, Date, DateTime };

    explicit Param(QString name) : name_(std::move(name)) {}

    /// The name as first written in the statement, without the colon ("1" for ":1").
    const QString& name() const { return name_; }
    Type dataType() const { return type_; }
    const core::Variant& value() const { return value_; }
    bool isNull() const { return value_.isMissing(); }

    void setAsFloat(double value);
    void setAsInteger(qint64 value);
    /// Empty text is Null, as in Oracle.
    void setAsString(const QString& value);
    /// The date part only.
    void setAsDate(core::DateTime value);
    void setAsDateTime(core::DateTime value);
    /// Null of the current type.
    void clear();
    /// Takes the type from the variant (numbers as Float or Integer, dates as DateTime, text
    /// as String, Null/Empty as Null).
    void setValue(const core::Variant& value);

private:
    QString name_;
    Type type_ = Type::Unknown;
    core::Variant value_;
};

} // namespace db
