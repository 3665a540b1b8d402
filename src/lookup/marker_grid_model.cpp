/*
 * Sorts and colours the rows of a query model and writes check-box ticks back into the query. The
 * view may sort rows while the query keeps its own order, so indexes are mapped to the source
 * before a query row is read or marked. A tick goes from setData through core::dispatch to
 * setMark, and data reads it back through mark. Marker and active field are field positions in the
 * query, not grid columns.
 */
#include "marker_grid_model.h"

#include "platform/core/dispatch.h"
#include "platform/db/query.h"
#include "platform/db/query_model.h"

#include <QBrush>

namespace lookup {

MarkerGridModel::MarkerGridModel(QObject* parent) : QSortFilterProxyModel(parent) {
    // lessThan reads this role from the source model, so the order follows the edit values, not
    // the displayed text.
    setSortRole(Qt::EditRole);
}

void MarkerGridModel::setSourceQueryModel(db::QueryModel* source) {
    source_ = source;
    setSourceModel(source);
}

void MarkerGridModel::setMarkerField(int fieldIndex) {
    markerField_ = fieldIndex;
    // Without a role list the signal covers every role, since check state, text and flags may all
    // change. An empty model has no corner cells to name.
    if (rowCount() > 0)
        emit dataChanged(index(0, 0), index(rowCount() - 1, columnCount() - 1));
}

void MarkerGridModel::setActiveField(int fieldIndex, bool highlight) {
    activeField_ = fieldIndex;
    highlightInactive_ = highlight;
    if (rowCount() > 0)
        emit dataChanged(index(0, 0), index(rowCount() - 1, columnCount() - 1),
                         {Qt::ForegroundRole});
}

db::Query* MarkerGridModel::query() const {
    return source_ ? source_->query() : nullptr;
}

bool MarkerGridModel::isMarkerColumn(const QModelIndex& index) const {
    return markerField_ >= 0 && source_ &&
           source_->fieldIndex(mapToSource(index).column()) == markerField_;
}

// Needs a source and a marker field set beforehand. It moves the query's current record to the
// marked row and leaves it there.
void MarkerGridModel::setMark(int queryRow, int value) {
    db::Query& q = *query();
    // Record numbers start at 1, so query row 0 is record 1. Positioning comes first because edit
    // and post work on the current record.
    q.setRecNo(queryRow + 1);
    q.edit();
    q.field(markerField_).setValue(value);
    q.post();
}

// Any number other than 1 counts as not ticked: a stored 2 gives 0.
int MarkerGridModel::mark(int queryRow) const {
    return query()->value(queryRow, markerField_).toInt() == 1 ? 1 : 0;
}

// If the grid shows query rows 2, 0, 1 from top to bottom, the result is exactly that list.
QList<int> MarkerGridModel::queryRowsInViewOrder() const {
    QList<int> rows;
    rows.reserve(rowCount());
    for (int row = 0; row < rowCount(); ++row)
        rows << mapToSource(index(row, 0)).row();
    return rows;
}

Qt::ItemFlags MarkerGridModel::flags(const QModelIndex& index) const {
    Qt::ItemFlags flags = QSortFilterProxyModel::flags(index);
    if (isMarkerColumn(index))
        flags |= Qt::ItemIsUserCheckable;
    return flags;
}

QVariant MarkerGridModel::data(const QModelIndex& index, int role) const {
    if (!index.isValid() || !query())
        return {};
    const int queryRow = mapToSource(index).row();
    if (role == Qt::ForegroundRole) {
        // With highlighting on, a flag of "1" is black and "0" is red; with no active field every
        // row is red.
        const bool inactive =
            highlightInactive_ &&
            (activeField_ < 0 || query()->value(queryRow, activeField_).toString() != u'1');
        return QBrush(inactive ? Qt::red : Qt::black);
    }
    if (isMarkerColumn(index)) {
        if (role == Qt::CheckStateRole)
            return static_cast<int>(mark(queryRow) == 1 ? Qt::Checked : Qt::Unchecked);
        // An empty text keeps the stored 1 or 0 from appearing beside the check box.
        if (role == Qt::DisplayRole)
            return {};
    }
    return QSortFilterProxyModel::data(index, role);
}

bool MarkerGridModel::setData(const QModelIndex& index, const QVariant& value, int role) {
    if (role != Qt::CheckStateRole || !isMarkerColumn(index))
        return false;
    // The grid's delegate calls this from its event handling.
    const int queryRow = mapToSource(index).row();
    // A partially checked state also becomes 0.
    const int tick = static_cast<Qt::CheckState>(value.toInt()) == Qt::Checked ? 1 : 0;
    // Stays false if setMark throws, so the view is not told that the tick was stored.
    bool done = false;
    core::dispatch([&] {
        setMark(queryRow, tick);
        done = true;
    });
    return done;
}

QVariant MarkerGridModel::headerData(int section, Qt::Orientation orientation, int role) const {
    if (role == Qt::DisplayRole && orientation == Qt::Horizontal && markerField_ >= 0 && source_ &&
        source_->fieldIndex(section) == markerField_)
        return QString();
    return QSortFilterProxyModel::headerData(section, orientation, role);
}

bool MarkerGridModel::lessThan(const QModelIndex& left, const QModelIndex& right) const {
    const QVariant a = left.data(sortRole());
    const QVariant b = right.data(sortRole());
    // Nulls first, as the grid sorts them.
    if (!a.isValid() || !b.isValid())
        return !a.isValid() && b.isValid();
    // Values that QVariant cannot order, such as unlike types, are compared as text, where "10"
    // comes before "9".
    const QPartialOrdering order = QVariant::compare(a, b);
    if (order == QPartialOrdering::Unordered)
        return a.toString() < b.toString();
    return order == QPartialOrdering::Less;
}

} // namespace lookup
