#pragma once
// Decimal digits of a binary float, rounded the way people round: half away from zero.

#include <string>

namespace core::detail {

/// value = 0.d1d2d3... x 10^exponent; no leading or trailing zero digits; empty means zero.
struct DecimalDigits {
    bool negative = false;
    std::string digits;
    int exponent = 0;

    bool isZero() const { return digits.empty(); }
};

/// The value's first `precision` significant digits.
DecimalDigits toDecimalDigits(long double value, int precision);

/// Rounds to `decimals` places after the decimal point, half away from zero.
void roundToDecimals(DecimalDigits& d, int decimals);

/// The integer digits ("" below one) and exactly `decimals` fraction digits.
void splitDigits(const DecimalDigits& d, int decimals, std::string& integer, std::string& fraction);

} // namespace core::detail
