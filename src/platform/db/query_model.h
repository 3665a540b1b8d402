#pragma once
// The item model every grid shows a query through: rows read on demand, titles from the
// fields, columns hidden per field.

#include <QAbstractTableModel>
#include <QPointer>

namespace db {

class Query;

class QueryModel : public QAbstractTableModel {
    Q_OBJECT
public:
    /// Rows read per fetchMore().
    static constexpr int kFetchBlock = 64;

    explicit QueryModel(QObject* parent = nullptr);

    /// Shows `query` (not owned); follows its opening, closing, reading and edits.
    void setQuery(Query* query);
    Query* query() const { return query_; }

    /// Columns are the visible fields, in field order.
    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    /// DisplayRole: the field's display text; EditRole: the value as a QVariant.
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    /// Horizontal titles: the field's display name.
    QVariant headerData(int section, Qt::Orientation orientation,
                        int role = Qt::DisplayRole) const override;
    bool canFetchMore(const QModelIndex& parent) const override;
    void fetchMore(const QModelIndex& parent) override;

    /// The field index shown in a column, or -1.
    int fieldIndex(int column) const;
    /// Hides or shows a field's column.
    void setFieldVisible(int fieldIndex, bool visible);

private:
    void rebuild();
    void onRowsFetched(int first, int last);

    QPointer<Query> query_;
    std::vector<int> columns_;
    int rows_ = 0;
};

} // namespace db
