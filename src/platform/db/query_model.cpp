/*
 * Presents a query's rows to Qt views. The query's signals drive it: opening or closing resets the
 * model, rows read become inserted rows, and an edit becomes a data change. rows_ and columns_
 * hold what the views have been told, so rows_ changes only between a begin and end call, while
 * cell values are read from the query when asked for.
 */
#include "query_model.h"

#include "platform/core/dispatch.h"
#include "query.h"

namespace db {

QueryModel::QueryModel(QObject* parent) : QAbstractTableModel(parent) {}

void QueryModel::setQuery(Query* query) {
    // Otherwise the previous query's signals would go on changing this model.
    if (query_)
        disconnect(query_, nullptr, this, nullptr);
    query_ = query;
    if (query_) {
        connect(query_, &Query::opened, this, &QueryModel::rebuild);
        connect(query_, &Query::closed, this, &QueryModel::rebuild);
        connect(query_, &Query::rowsFetched, this, &QueryModel::onRowsFetched);
        connect(query_, &Query::rowChanged, this, [this](int row) {
            // An edit to a row the views have not been told of needs no signal.
            if (row < rows_)
                emit dataChanged(index(row, 0), index(row, columnCount() - 1));
        });
    }
    rebuild();
}

void QueryModel::rebuild() {
    beginResetModel();
    columns_.clear();
    rows_ = 0;
    if (query_ && query_->active()) {
        for (int i = 0; i < query_->fieldCount(); ++i)
            if (query_->field(i).visible())
                columns_.push_back(i);
        rows_ = query_->fetchedRowCount();
    }
    endResetModel();
}

// Skips rows that rebuild() has already counted: with rows_ at 10, a signal for 8 to 12 inserts 10
// to 12 and leaves rows_ at 13, while one ending at 9 does nothing.
void QueryModel::onRowsFetched(int first, int last) {
    if (!query_ || last < rows_)
        return;
    first = std::max(first, rows_);
    beginInsertRows({}, first, last);
    rows_ = last + 1;
    endInsertRows();
}

int QueryModel::rowCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : rows_;
}

int QueryModel::columnCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : static_cast<int>(columns_.size());
}

QVariant QueryModel::data(const QModelIndex& index, int role) const {
    if (!query_ || !index.isValid() || index.row() >= rows_ ||
        index.column() >= static_cast<int>(columns_.size()))
        return {};
    const core::Variant& v = query_->value(index.row(), columns_[index.column()]);
    if (role == Qt::DisplayRole)
        return v.toString();
    if (role == Qt::EditRole) {
        if (v.isMissing())
            return {};
        // Numbers and dates keep their type for editing; a missing value has already returned an
        // invalid QVariant.
        if (v.isNumeric())
            return v.toDouble();
        if (v.type() == core::VarType::Date)
            return v.toDateTime().toQDateTime();
        return v.toString();
    }
    return {};
}

QVariant QueryModel::headerData(int section, Qt::Orientation orientation, int role) const {
    if (role != Qt::DisplayRole || orientation != Qt::Horizontal || !query_ ||
        section >= static_cast<int>(columns_.size()))
        return QAbstractTableModel::headerData(section, orientation, role);
    return query_->field(columns_[section]).displayName();
}

bool QueryModel::canFetchMore(const QModelIndex& parent) const {
    return !parent.isValid() && query_ && query_->active() && !query_->allFetched();
}

// Inserts nothing itself: the query's rowsFetched signal brings the new rows to onRowsFetched().
void QueryModel::fetchMore(const QModelIndex& parent) {
    // The view calls this from its event handling: a failing row goes to the dispatch.
    if (canFetchMore(parent))
        core::dispatch([this] { query_->fetchMore(kFetchBlock); });
}

// Hidden fields make the two numberings differ: with field 1 of three hidden, columns_ is {0, 2}
// and column 1 gives field 2.
int QueryModel::fieldIndex(int column) const {
    return column >= 0 && column < static_cast<int>(columns_.size()) ? columns_[column] : -1;
}

void QueryModel::setFieldVisible(int fieldIndex, bool visible) {
    if (!query_ || fieldIndex < 0 || fieldIndex >= query_->fieldCount())
        return;
    query_->field(fieldIndex).setVisible(visible);
    rebuild();
}

} // namespace db
