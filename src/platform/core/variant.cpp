/*
 * Implements a value that carries its kind next to its data, and converts it on request. Several
 * kinds share one storage type: the whole-number kinds use qint64, the real kinds and Date use
 * long double, and both text kinds use QString. The factories rely on this by building a value and
 * then changing only its tag. Each conversion switches on the tag and reads the matching storage,
 * so tag and storage must agree or std::get throws. Text conversions go through the formatting
 * functions and follow the current format settings.
 */
#include "variant.h"

#include "errors.h"
#include "formatting.h"

#include <cmath>

namespace core {

namespace {

QString typeName(VarType t) {
    switch (t) {
    case VarType::Empty:
        return QStringLiteral("Empty");
    case VarType::Null:
        return QStringLiteral("Null");
    case VarType::SmallInt:
        return QStringLiteral("SmallInt");
    case VarType::Integer:
        return QStringLiteral("Integer");
    case VarType::Single:
        return QStringLiteral("Single");
    case VarType::Double:
        return QStringLiteral("Double");
    case VarType::Currency:
        return QStringLiteral("Currency");
    case VarType::Date:
        return QStringLiteral("Date");
    case VarType::Boolean:
        return QStringLiteral("Boolean");
    case VarType::Byte:
        return QStringLiteral("Byte");
    case VarType::Int64:
        return QStringLiteral("Int64");
    case VarType::String:
        return QStringLiteral("String");
    case VarType::UString:
        return QStringLiteral("UnicodeString");
    case VarType::ByteArray:
        return QStringLiteral("Array Byte");
    }
    return QStringLiteral("Unknown");
}

[[noreturn]] void cannotConvert(VarType from, const QString& to) {
    throw ConversionError(QStringLiteral("Could not convert variant of type (%1) into type (%2)")
                              .arg(typeName(from), to));
}

} // namespace

// Widened to qint64 because every reader of an Integer asks the storage for exactly that type.
Variant::Variant(int value) : type_(VarType::Integer), value_(qint64(value)) {}
Variant::Variant(qint64 value) : type_(VarType::Int64), value_(value) {}
Variant::Variant(double value) : type_(VarType::Double), value_(static_cast<long double>(value)) {}
Variant::Variant(bool value) : type_(VarType::Boolean), value_(value) {}
Variant::Variant(DateTime value)
    : type_(VarType::Date), value_(static_cast<long double>(value.days())) {}
Variant::Variant(const QString& value) : type_(VarType::UString), value_(value) {}
// Without this overload a string literal would choose the bool constructor, since a pointer
// converts to bool ahead of a conversion to QString.
Variant::Variant(const char* utf8) : Variant(QString::fromUtf8(utf8)) {}

Variant Variant::null() {
    Variant v;
    v.type_ = VarType::Null;
    return v;
}

Variant Variant::fromSmallInt(std::int16_t value) {
    Variant v(static_cast<int>(value));
    v.type_ = VarType::SmallInt;
    return v;
}

Variant Variant::fromByte(std::uint8_t value) {
    Variant v(static_cast<int>(value));
    v.type_ = VarType::Byte;
    return v;
}

// The float is widened as it stands, so its rounding error can show: 0.1f turns into the text
// 0,100000001490116 with a ',' separator.
Variant Variant::fromSingle(float value) {
    Variant v(static_cast<double>(value));
    v.type_ = VarType::Single;
    return v;
}

// Scales, rounds half away from zero and scales back: 1.23456 becomes 12345.6, then 12346, then
// 1.2346.
Variant Variant::fromCurrency(double value) {
    // Currency holds four decimals exactly.
    Variant v(std::round(value * 10000.0) / 10000.0);
    v.type_ = VarType::Currency;
    return v;
}

Variant Variant::fromAnsiString(const QString& value) {
    Variant v(value);
    v.type_ = VarType::String;
    return v;
}

Variant Variant::fromBytes(const QByteArray& value) {
    Variant v;
    v.type_ = VarType::ByteArray;
    v.value_ = value;
    return v;
}

bool Variant::isNumeric() const {
    switch (type_) {
    case VarType::SmallInt:
    case VarType::Integer:
    case VarType::Single:
    case VarType::Double:
    case VarType::Currency:
    case VarType::Byte:
    case VarType::Int64:
        return true;
    default:
        return false;
    }
}

// Empty and Null both give an empty string, so the text cannot tell them apart. Real kinds use the
// general form of FormatFloat, with up to 15 significant digits and the current decimal separator.
QString Variant::toString() const {
    switch (type_) {
    case VarType::Empty:
    case VarType::Null:
        return {};
    case VarType::SmallInt:
    case VarType::Integer:
    case VarType::Byte:
    case VarType::Int64:
        return QString::number(std::get<qint64>(value_));
    case VarType::Single:
    case VarType::Double:
    case VarType::Currency:
        return FormatFloat(QString(), std::get<long double>(value_));
    case VarType::Date:
        return DateTime(static_cast<double>(std::get<long double>(value_))).toString();
    case VarType::Boolean:
        return std::get<bool>(value_) ? QStringLiteral("True") : QStringLiteral("False");
    case VarType::String:
    case VarType::UString:
        return std::get<QString>(value_);
    case VarType::ByteArray:
        return QString::fromUtf8(std::get<QByteArray>(value_));
    }
    return {};
}

// Empty counts as 0, but Null and byte arrays raise ConversionError. A Date gives its number of
// days.
long double Variant::toFloat() const {
    switch (type_) {
    case VarType::Empty:
        return 0;
    case VarType::SmallInt:
    case VarType::Integer:
    case VarType::Byte:
    case VarType::Int64:
        return static_cast<long double>(std::get<qint64>(value_));
    case VarType::Single:
    case VarType::Double:
    case VarType::Currency:
    case VarType::Date:
        return std::get<long double>(value_);
    case VarType::Boolean:
        // True is -1, not 1, here and in toInt; code that adds up or compares converted booleans
        // depends on it.
        return std::get<bool>(value_) ? -1 : 0;
    case VarType::String:
    case VarType::UString:
        return textToFloat(std::get<QString>(value_));
    default:
        cannotConvert(type_, QStringLiteral("Double"));
    }
}

qint64 Variant::toInt() const {
    switch (type_) {
    case VarType::Empty:
        return 0;
    case VarType::SmallInt:
    case VarType::Integer:
    case VarType::Byte:
    case VarType::Int64:
        return std::get<qint64>(value_);
    case VarType::Single:
    case VarType::Double:
    case VarType::Currency:
    case VarType::Date: {
        const long double v = std::get<long double>(value_);
        // The limit lies just under the qint64 maximum of about 9.223e18, because casting a value
        // out of range is undefined. Infinity and NaN are refused for the same reason.
        if (!std::isfinite(v) || std::fabs(v) > 9.2e18L)
            throw ConversionError(
                QStringLiteral("'%1' is not a valid integer value").arg(toString()));
        // Under the default rounding mode halves go to the even neighbour, so 2.5 gives 2 and 3.5
        // gives 4, unlike FormatFloat, which rounds halves away from zero.
        return static_cast<qint64>(std::nearbyint(v));
    }
    case VarType::Boolean:
        return std::get<bool>(value_) ? -1 : 0;
    case VarType::String:
    case VarType::UString:
        return textToInt(std::get<QString>(value_));
    default:
        cannotConvert(type_, QStringLiteral("Integer"));
    }
}

DateTime Variant::toDateTime() const {
    switch (type_) {
    case VarType::Empty:
        return DateTime();
    case VarType::String:
    case VarType::UString:
        return DateTime::fromShortText(std::get<QString>(value_));
    case VarType::Null:
    // Booleans are refused explicitly; the default branch would otherwise turn True into day -1.
    case VarType::Boolean:
    case VarType::ByteArray:
        cannotConvert(type_, QStringLiteral("Date"));
    default:
        return DateTime(static_cast<double>(toFloat()));
    }
}

// Any number other than zero is true. Text may be "true" or "false" in either case, or a number;
// other text, the empty string included, raises ConversionError through textToFloat.
bool Variant::toBool() const {
    switch (type_) {
    case VarType::Empty:
        return false;
    case VarType::Boolean:
        return std::get<bool>(value_);
    case VarType::String:
    case VarType::UString: {
        const QString s = std::get<QString>(value_).trimmed();
        if (s.compare(QLatin1String("true"), Qt::CaseInsensitive) == 0)
            return true;
        if (s.compare(QLatin1String("false"), Qt::CaseInsensitive) == 0)
            return false;
        return textToFloat(s) != 0;
    }
    case VarType::Null:
    case VarType::ByteArray:
        cannotConvert(type_, QStringLiteral("Boolean"));
    default:
        return toFloat() != 0;
    }
}

QByteArray Variant::toBytes() const {
    if (type_ == VarType::ByteArray)
        return std::get<QByteArray>(value_);
    if (isMissing())
        return {};
    // Other kinds give the bytes of their text, not of their memory: the Integer 12 becomes the
    // two characters "12".
    return toString().toUtf8();
}

// Compares without converting, so the kinds must match: an Integer 1 differs from an Int64 1, and
// a String differs from a UString with the same characters.
bool operator==(const Variant& a, const Variant& b) {
    return a.type_ == b.type_ && a.value_ == b.value_;
}

} // namespace core
