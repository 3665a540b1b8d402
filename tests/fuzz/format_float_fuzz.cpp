// Any format text and any value give a text, never a crash or a hang.
#include "platform/core/errors.h"
#include "platform/core/formatting.h"

#include <cstdint>
#include <cstring>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size < sizeof(double))
        return 0;
    double value = 0;
    std::memcpy(&value, data, sizeof value);
    const QString format = QString::fromUtf8(reinterpret_cast<const char*>(data + sizeof value),
                                             static_cast<qsizetype>(size - sizeof value));
    core::FormatFloat(format, value);
    core::numberText(value, 2);
    core::groupedText(value, static_cast<int>(size % 8));
    try {
        core::textToFloat(format);
    } catch (const core::ConversionError&) {
    }
    return 0;
}
