#pragma once
// Data pipelines: the rows a report reads, over any source of rows.

#include "platform/core/variant.h"

#include <QHash>
#include <QString>
#include <QStringList>
#include <cstdint>

namespace reports {

/// A source of rows that a pipeline walks, as a dataset does: first() goes to the first row,
/// next() to the following one; next() on the last row sets eof() and leaves the last row
/// current. position()/moveTo() let the filler step back to a row it has seen, so a group
/// footer reads the closing group's last row.
class RowSource {
public:
    virtual ~RowSource();
    virtual QStringList fieldNames() const = 0;
    virtual core::VarType fieldType(int index) const = 0;
    /// The current row's value of a field; missing when there is no current row.
    virtual core::Variant value(int index) const = 0;
    virtual void first() = 0;
    virtual void next() = 0;
    /// True past the last row, and for a source without rows.
    virtual bool eof() const = 0;
    /// Index of the current row.
    virtual std::int64_t position() const = 0;
    virtual void moveTo(std::int64_t row) = 0;
};

/// A report's view of a row source: values by field name (without regard to case).
class DataPipeline {
public:
    explicit DataPipeline(RowSource& source, QString name = {});

    const QString& name() const { return name_; }
    RowSource& source() const { return *source_; }

    void first();
    void next();
    bool eof() const { return source_->eof(); }
    std::int64_t position() const { return source_->position(); }
    void moveTo(std::int64_t row) { source_->moveTo(row); }

    /// Index of a field, -1 when there is none.
    int fieldIndex(const QString& field) const;
    /// The current row's value; raises core::Error naming an unknown field.
    core::Variant value(const QString& field) const;
    core::Variant value(int index) const { return source_->value(index); }

private:
    void indexFields() const;

    RowSource* source_;
    QString name_;
    mutable QStringList indexedNames_;
    mutable QHash<QString, int> indexes_;
};

/// Rows kept in memory, for tests, benchmarks and small fixed lists.
class MemoryRowSource : public RowSource {
public:
    /// Field types are taken from the first row that has a value in the field.
    explicit MemoryRowSource(QStringList fields);
    void append(std::vector<core::Variant> row);
    std::size_t rowCount() const { return rows_.size(); }

    QStringList fieldNames() const override { return fields_; }
    core::VarType fieldType(int index) const override;
    core::Variant value(int index) const override;
    void first() override;
    void next() override;
    bool eof() const override { return eof_; }
    std::int64_t position() const override { return row_; }
    void moveTo(std::int64_t row) override;

private:
    QStringList fields_;
    std::vector<std::vector<core::Variant>> rows_;
    std::int64_t row_ = 0;
    bool eof_ = true;
};

} // namespace reports
