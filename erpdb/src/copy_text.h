#pragma once
// Values in the text format of PostgreSQL's COPY: tab-separated fields, \N for NULL.

#include <QByteArray>
#include <QVariant>
#include <vector>

namespace erpdb::copy {

/// Appends one row (its fields and the closing newline) to `out`. Text escapes the
/// characters COPY reads specially (backslash, tab, newline, carriage return); a QByteArray
/// is bytea in hex; a double is its shortest exact text.
void appendRow(QByteArray& out, const std::vector<QVariant>& values);

} // namespace erpdb::copy
