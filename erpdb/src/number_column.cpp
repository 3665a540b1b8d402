/*
 * Reads a column's declared NUMBER type and fits values to its precision and scale. numberColumn
 * turns the declaration into a NumberColumn, and fitNumber rounds a number to it or throws. The
 * arithmetic is done on strings of decimal digits, so no binary rounding gets in.
 */
#include "number_column.h"

#include "platform/core/errors.h"

#include <QRegularExpression>
#include <algorithm>

namespace erpdb {

namespace {

// Adds one to a string of decimal digits.
QString increment(QString digits) {
    for (qsizetype i = digits.size() - 1; i >= 0; --i) {
        if (digits[i] != QLatin1Char('9')) {
            digits[i] = QChar(digits[i].unicode() + 1);
            return digits;
        }
        digits[i] = QLatin1Char('0');
    }
    return QLatin1Char('1') + digits;
}

// Zero comes out as an empty string, the form fitNumber tests for.
QString withoutLeadingZeros(const QString& digits) {
    qsizetype first = 0;
    while (first < digits.size() && digits[first] == QLatin1Char('0'))
        ++first;
    return digits.mid(first);
}

} // namespace

// NUMBER(10,2) gives precision 10 and scale 2; a "*" or an omitted scale leaves the default in
// place. Types that do not match, including NUMBER without parentheses, give nothing.
std::optional<NumberColumn> numberColumn(const QString& declaredType) {
    static const QRegularExpression pattern(
        QStringLiteral(R"(^NUMBER\s*\(\s*(\d+|\*)\s*(?:,\s*(-?\d+)\s*)?\)$)"),
        QRegularExpression::CaseInsensitiveOption);
    const QString type = declaredType.trimmed();
    if (type.compare(QLatin1String("INTEGER"), Qt::CaseInsensitive) == 0 ||
        type.compare(QLatin1String("INT"), Qt::CaseInsensitive) == 0)
        return NumberColumn{};
    const auto m = pattern.match(type);
    if (!m.hasMatch())
        return std::nullopt;
    NumberColumn column;
    if (m.captured(1) != QLatin1String("*"))
        column.precision = m.captured(1).toInt();
    if (m.hasCaptured(2))
        column.scale = m.captured(2).toInt();
    return column;
}

// For 123.456 in NUMBER(5,2), keep is 5, the dropped 6 rounds "12345" up to "12346", and the
// result is 123.46. The sign is set aside, so halves round away from zero.
nls::DecimalText fitNumber(const nls::DecimalText& number, const NumberColumn& column) {
    // The value is digits × 10^-fraction; keep the digits down to the scale's place.
    QString digits = number.integer + number.fraction;
    // Negative when a negative scale rounds beyond the first digit; the value then becomes zero.
    const qsizetype keep = number.integer.size() + column.scale;
    if (keep < digits.size()) {
        const bool up = keep >= 0 && digits[keep] >= QLatin1Char('5');
        digits = keep > 0 ? digits.left(keep) : QString();
        if (up)
            digits = increment(digits);
    } else {
        digits += QString(keep - digits.size(), QLatin1Char('0'));
    }
    // Now the value is digits × 10^-scale.
    digits = withoutLeadingZeros(digits);
    // Counted after rounding, which can add a digit: 99.995 in NUMBER(4,2) becomes 100.00 and is
    // refused.
    const qsizetype integerDigits =
        digits.isEmpty() ? 0 : std::max<qsizetype>(0, digits.size() - column.scale);
    if (integerDigits > column.precision - column.scale)
        throw core::ConversionError(QStringLiteral(
            "ORA-01438: value larger than specified precision allowed for this column"));
    nls::DecimalText fitted;
    // A negative value that rounds to zero loses its sign.
    fitted.negative = number.negative && !digits.isEmpty();
    if (column.scale > 0) {
        const QString padded = digits.rightJustified(column.scale, QLatin1Char('0'));
        fitted.integer = padded.left(padded.size() - column.scale);
        fitted.fraction = padded.right(column.scale);
        // Trailing zeros go, so a whole number ends with an empty fraction, which nls::numberValue
        // needs to return an integer.
        while (fitted.fraction.endsWith(QLatin1Char('0')))
            fitted.fraction.chop(1);
    } else {
        fitted.integer = digits + QString(-column.scale, QLatin1Char('0'));
    }
    if (fitted.integer.isEmpty())
        fitted.integer = QStringLiteral("0");
    return fitted;
}

} // namespace erpdb
