#pragma once
// The multi-selection dialog's view of its query: the marker field as a check-box column
// whose ticks are cached edits of the query, rows of an inactive flag in red, and the rows in
// the order the user sorted them by a title.

#include <QList>
#include <QSortFilterProxyModel>

namespace db {
class Query;
class QueryModel;
} // namespace db

namespace lookup {

class MarkerGridModel : public QSortFilterProxyModel {
    Q_OBJECT
public:
    explicit MarkerGridModel(QObject* parent = nullptr);

    /// Shows `source` (not owned) and edits its query.
    void setSourceQueryModel(db::QueryModel* source);

    /// The field shown as the check box column (1 ticked, 0 not), or -1 for none.
    void setMarkerField(int fieldIndex);
    int markerField() const { return markerField_; }
    /// The flag field (1 active) whose other values draw the row in red, or -1 for none;
    /// `highlight` off draws every row in black.
    void setActiveField(int fieldIndex, bool highlight);

    /// Sets the marker of a query row (0-based) as a cached edit: the database never sees it.
    void setMark(int queryRow, int value);
    /// The marker of a query row (0-based): 1 ticked, 0 not.
    int mark(int queryRow) const;
    /// The query rows (0-based) in the order the grid shows them.
    QList<int> queryRowsInViewOrder() const;

    Qt::ItemFlags flags(const QModelIndex& index) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    bool setData(const QModelIndex& index, const QVariant& value, int role = Qt::EditRole) override;
    /// The check-box column has no title.
    QVariant headerData(int section, Qt::Orientation orientation,
                        int role = Qt::DisplayRole) const override;

protected:
    bool lessThan(const QModelIndex& left, const QModelIndex& right) const override;

private:
    db::Query* query() const;
    bool isMarkerColumn(const QModelIndex& index) const;

    db::QueryModel* source_ = nullptr;
    int markerField_ = -1;
    int activeField_ = -1;
    bool highlightInactive_ = false;
};

} // namespace lookup
