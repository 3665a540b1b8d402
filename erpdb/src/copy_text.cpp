/*
 * Writes rows of variants as lines of COPY's text format. appendRow walks the values, appendValue
 * picks the form by type, and appendText escapes whatever goes out as plain text. They only append
 * to the caller's buffer and keep no state between calls.
 */
#include "copy_text.h"

#include <charconv>

namespace erpdb::copy {

namespace {

void appendText(QByteArray& out, const QByteArray& utf8) {
    for (const char c : utf8) {
        switch (c) {
        case '\\':
            out += "\\\\";
            break;
        case '\t':
            out += "\\t";
            break;
        case '\n':
            out += "\\n";
            break;
        case '\r':
            out += "\\r";
            break;
        default:
            out += c;
        }
    }
}

void appendValue(QByteArray& out, const QVariant& value) {
    // The marker bypasses appendText: a text value of the same two characters gets its backslash
    // doubled, so it stays distinct from NULL.
    if (!value.isValid() || value.isNull()) {
        out += "\\N";
        return;
    }
    switch (value.typeId()) {
    case QMetaType::Int:
    case QMetaType::LongLong:
    case QMetaType::UInt:
    case QMetaType::ULongLong:
    case QMetaType::Bool:
        out += QByteArray::number(value.toLongLong());
        break;
    case QMetaType::Double:
    case QMetaType::Float: {
        char buffer[64];
        // Uses a point as the decimal mark whatever the locale.
        const auto r = std::to_chars(buffer, buffer + sizeof buffer, value.toDouble());
        out.append(buffer, static_cast<qsizetype>(r.ptr - buffer));
        break;
    }
    case QMetaType::QByteArray:
        // bytea's hex form "\x..."; its backslash doubled for COPY.
        out += "\\\\x";
        // Bytes 0A FF become 0aff; hex digits need no escaping.
        out += value.toByteArray().toHex();
        break;
    default:
        appendText(out, value.toString().toUtf8());
    }
}

} // namespace

void appendRow(QByteArray& out, const std::vector<QVariant>& values) {
    for (std::size_t i = 0; i < values.size(); ++i) {
        if (i > 0)
            out += '\t';
        appendValue(out, values[i]);
    }
    out += '\n';
}

} // namespace erpdb::copy
