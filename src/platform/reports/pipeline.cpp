/*
 * Lets a report read the current row of a source by field name, and provides a source that holds
 * its rows in memory. The name index is built by first() or by the first lookup, and checked again
 * when a name is not found. A lookup turns the name into a position, and the source returns that
 * field of its current row.
 */
#include "pipeline.h"

#include "platform/core/errors.h"

namespace reports {

RowSource::~RowSource() = default;

DataPipeline::DataPipeline(RowSource& source, QString name)
    : source_(&source), name_(std::move(name)) {}

void DataPipeline::first() {
    source_->first();
    indexFields();
}

void DataPipeline::next() {
    source_->next();
}

void DataPipeline::indexFields() const {
    QStringList names = source_->fieldNames();
    if (names == indexedNames_ && !indexes_.isEmpty())
        return;
    indexes_.clear();
    // Names that differ only in case share one entry and the last wins: of "Id" and "ID", the
    // second is found.
    for (int i = 0; i < names.size(); ++i)
        indexes_.insert(names[i].toUpper(), i);
    indexedNames_ = std::move(names);
}

int DataPipeline::fieldIndex(const QString& field) const {
    if (indexes_.isEmpty())
        indexFields();
    return indexes_.value(field.toUpper(), -1);
}

core::Variant DataPipeline::value(const QString& field) const {
    int index = fieldIndex(field);
    if (index < 0) {
        // The source may have been reopened with other columns since it was indexed.
        indexFields();
        index = fieldIndex(field);
    }
    if (index < 0)
        throw core::Error(QStringLiteral("%1: Field '%2' not found").arg(name_, field));
    return source_->value(index);
}

MemoryRowSource::MemoryRowSource(QStringList fields) : fields_(std::move(fields)) {}

void MemoryRowSource::append(std::vector<core::Variant> row) {
    // Short rows are padded with default values and long ones cut, so a valid field index fits
    // every row.
    row.resize(fields_.size());
    rows_.push_back(std::move(row));
}

core::VarType MemoryRowSource::fieldType(int index) const {
    for (const auto& row : rows_)
        if (!row[index].isMissing())
            return row[index].type();
    return core::VarType::UString;
}

core::Variant MemoryRowSource::value(int index) const {
    if (rows_.empty() || index < 0 || index >= fields_.size())
        return {};
    return rows_[row_][index];
}

void MemoryRowSource::first() {
    row_ = 0;
    eof_ = rows_.empty();
}

void MemoryRowSource::next() {
    // On the last of three rows row_ stays 2 and only eof_ changes, so that row remains readable.
    if (row_ + 1 < static_cast<std::int64_t>(rows_.size()))
        ++row_;
    else
        eof_ = true;
}

void MemoryRowSource::moveTo(std::int64_t row) {
    if (row < 0 || row >= static_cast<std::int64_t>(rows_.size()))
        throw core::Error(QStringLiteral("Row %1 is out of range").arg(row));
    row_ = row;
    // Stepping back from the end makes the walk resume from this row.
    eof_ = false;
}

} // namespace reports
