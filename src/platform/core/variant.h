#pragma once
// A tagged value with the original platform's variant type codes.

#include "datetime.h"

#include <QByteArray>
#include <QString>
#include <cstdint>
#include <variant>

namespace core {

/// The kinds of value, numbered with the original platform's type codes.
enum class VarType : std::uint16_t {
    Empty = 0,
    Null = 1,
    SmallInt = 2, // 16-bit integer
    Integer = 3,  // 32-bit integer
    Single = 4,
    Double = 5,
    Currency = 6,
    Date = 7,
    Boolean = 11,
    Byte = 17, // unsigned byte
    Int64 = 20,
    String = 256,       // one-byte string
    UString = 258,      // UTF-16 string
    ByteArray = 0x2011, // array of bytes (blob contents)
};

class Variant {
public:
    /// Empty (unassigned).
    Variant() = default;
    Variant(int value);
    Variant(qint64 value);
    Variant(double value);
    Variant(bool value);
    Variant(DateTime value);
    Variant(const QString& value);
    Variant(const char* utf8);

    static Variant null();
    static Variant fromSmallInt(std::int16_t value);
    static Variant fromByte(std::uint8_t value);
    static Variant fromSingle(float value);
    static Variant fromCurrency(double value);
    /// A one-byte string (type code 256).
    static Variant fromAnsiString(const QString& value);
    static Variant fromBytes(const QByteArray& value);

    VarType type() const { return type_; }
    std::uint16_t typeCode() const { return static_cast<std::uint16_t>(type_); }
    bool isEmpty() const { return type_ == VarType::Empty; }
    bool isNull() const { return type_ == VarType::Null; }
    /// Empty or Null: the value is missing.
    bool isMissing() const { return isEmpty() || isNull(); }
    bool isNumeric() const;
    bool isText() const { return type_ == VarType::String || type_ == VarType::UString; }

    /// Text: an integral number gives its digits, a double its shortest form with the
    /// decimal separator, a date its short form with the time when not midnight, Boolean
    /// "True"/"False", Empty and Null empty text.
    QString toString() const;
    /// Raises ConversionError for text that is not a number, or for Null.
    long double toFloat() const;
    double toDouble() const { return static_cast<double>(toFloat()); }
    /// Raises ConversionError for a value that is not a whole number.
    qint64 toInt() const;
    /// Raises ConversionError for text that is not a date.
    DateTime toDateTime() const;
    bool toBool() const;
    QByteArray toBytes() const;

    friend bool operator==(const Variant& a, const Variant& b);

private:
    VarType type_ = VarType::Empty;
    std::variant<std::monostate, qint64, long double, bool, QString, QByteArray> value_;
};

} // namespace core
