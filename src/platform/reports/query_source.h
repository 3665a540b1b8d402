#pragma once
// Rows of a database query as a report pipeline's source. Lives in its own library
// (vreportsdb), so the engine itself needs no database.

#include "pipeline.h"

namespace db {
class Query;
}

namespace reports {

/// Reads a db::Query: its fields, values and navigation. A closed query reads as a source
/// without fields or rows; the query may be reopened between productions (or by a band
/// handler before a subreport runs).
class QueryRowSource : public RowSource {
public:
    explicit QueryRowSource(db::Query& query);

    db::Query& query() const { return *query_; }

    QStringList fieldNames() const override;
    core::VarType fieldType(int index) const override;
    core::Variant value(int index) const override;
    void first() override;
    void next() override;
    bool eof() const override;
    std::int64_t position() const override;
    void moveTo(std::int64_t row) override;

private:
    db::Query* query_;
};

} // namespace reports
