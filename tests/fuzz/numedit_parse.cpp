// Fuzzes the numeric edit's parse rule with any text: it reads a finite number or raises the
// conversion error, never negative without a leading '-', and the fixed and grouped forms of
// what it read read back as one same number.

#include "forms/numedit_parse.h"

#include "platform/core/errors.h"
#include "platform/core/format_settings.h"
#include "platform/core/formatting.h"

#include <cmath>
#include <cstddef>
#include <cstdint>

namespace {

long double parse(const QString& text) {
    return forms::parseNumEditText(text, QStringLiteral("NumEdit1"));
}

void check(bool condition) {
    if (!condition)
        __builtin_trap();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static const core::ScopedFormatSettings brazilian(core::FormatSettings::brazilian());
    const QString text = QString::fromUtf8(reinterpret_cast<const char*>(data), qsizetype(size));
    long double value = 0;
    try {
        value = parse(text);
    } catch (const core::ConversionError&) {
        return 0;
    }
    check(std::isfinite(value));
    check(value >= 0 || text.startsWith(QLatin1Char('-')));
    for (const int decimals : {0, 2}) {
        const long double fixed = parse(core::fixedText(value, decimals));
        check(parse(core::groupedText(value, decimals)) == fixed);
        check(parse(core::fixedText(fixed, decimals)) == fixed);
    }
    return 0;
}
