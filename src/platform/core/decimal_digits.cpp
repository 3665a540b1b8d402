/*
 * Turns a floating-point value into decimal digits with an exponent, rounds those digits and lays
 * them out as integer and fraction text. The usual path is toDecimalDigits, roundToDecimals, then
 * splitDigits. Rounding works on the decimal digits rather than on the binary value, and the first
 * two steps end by trimming so that zero always has empty digits.
 */
#include "decimal_digits.h"

#include <charconv>
#include <cmath>
#include <cstdio>

namespace core::detail {

namespace {

void trimTrailingZeros(DecimalDigits& d) {
    while (!d.digits.empty() && d.digits.back() == '0')
        d.digits.pop_back();
    // Zero also loses its sign and exponent, so a small negative value rounded away does not print
    // as minus zero.
    if (d.digits.empty()) {
        d.exponent = 0;
        d.negative = false;
    }
}

} // namespace

DecimalDigits toDecimalDigits(long double value, int precision) {
    DecimalDigits d;
    // NaN and the infinities come back as zero, too.
    if (value == 0 || !std::isfinite(value))
        return d;
    d.negative = value < 0;
    char buffer[96];
    const double asDouble = static_cast<double>(value);
    // Only values that survive the trip through double unchanged take this path; others keep their
    // extra precision through the long double format below.
    if (precision >= 1 && static_cast<long double>(asDouble) == value) {
        // Values read from a database are doubles: to_chars rounds them as printf does, at a
        // fraction of its cost.
        const auto written = std::to_chars(buffer, buffer + sizeof buffer - 1, std::fabs(asDouble),
                                           std::chars_format::scientific, precision - 1);
        *written.ptr = '\0';
    } else {
        std::snprintf(buffer, sizeof buffer, "%.*Le", precision - 1, std::fabs(value));
    }
    // "d.ddde+XX"; the point is whatever the C locale makes it, so only digits are read.
    const char* p = buffer;
    for (; *p && *p != 'e'; ++p) {
        if (*p >= '0' && *p <= '9')
            d.digits.push_back(*p);
    }
    int exponent = 0;
    if (*p == 'e')
        exponent = std::atoi(p + 1);
    // The printed form has one digit before the point and this one has none, hence the extra 1:
    // 123.45 prints as 1.2345e+02 and becomes 12345 with exponent 3.
    d.exponent = exponent + 1;
    while (!d.digits.empty() && d.digits.front() == '0') {
        d.digits.erase(d.digits.begin());
        --d.exponent;
    }
    trimTrailingZeros(d);
    return d;
}

void roundToDecimals(DecimalDigits& d, int decimals) {
    if (d.isZero())
        return;
    // Number of leading digits to keep. 12.345 to 2 decimals has exponent 2, so 4 digits stay and
    // the following 5 rounds them up to 12.35. For 0.004 to 1 decimal it is -1, and the result is
    // zero.
    const long keep = static_cast<long>(d.exponent) + decimals;
    if (keep < 0) {
        d = DecimalDigits{};
        return;
    }
    if (keep >= static_cast<long>(d.digits.size()))
        return;
    const bool up = d.digits[static_cast<size_t>(keep)] >= '5';
    d.digits.resize(static_cast<size_t>(keep));
    if (up) {
        long i = keep - 1;
        for (; i >= 0; --i) {
            char& c = d.digits[static_cast<size_t>(i)];
            if (c == '9') {
                c = '0';
            } else {
                ++c;
                break;
            }
        }
        // The carry ran off the front: 9.99 to 1 decimal turns 99 into 00, and the new leading 1
        // with a raised exponent makes 10. It also serves when no digit is kept, as in 0.05
        // becoming 0.1.
        if (i < 0) {
            d.digits.insert(d.digits.begin(), '1');
            ++d.exponent;
        }
    }
    trimTrailingZeros(d);
}

void splitDigits(const DecimalDigits& d, int decimals, std::string& integer,
                 std::string& fraction) {
    integer.clear();
    fraction.assign(static_cast<size_t>(std::max(decimals, 0)), '0');
    if (d.isZero())
        return;
    const int n = static_cast<int>(d.digits.size());
    // Positions past the stored digits are trimmed zeros: 12 with exponent 4 gives "1200".
    for (int i = 0; i < d.exponent; ++i)
        integer.push_back(i < n ? d.digits[static_cast<size_t>(i)] : '0');
    for (int i = 0; i < decimals; ++i) {
        // A negative position is a zero after the point, already filled in: 0.05 has exponent -1,
        // so its 5 lands in the second place. Digits beyond decimals are cut, not rounded.
        const int at = d.exponent + i;
        if (at >= 0 && at < n)
            fraction[static_cast<size_t>(i)] = d.digits[static_cast<size_t>(at)];
    }
}

} // namespace core::detail
