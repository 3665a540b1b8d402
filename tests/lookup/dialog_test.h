#pragma once
// A lookup dialog under test over the fixture tables, with its components found by name.

#include "lookup_fixture.h"
#include "platform/db/query.h"

#include <QAbstractItemModel>
#include <QApplication>
#include <QHeaderView>
#include <QLineEdit>
#include <QTableView>
#include <QTest>
#include <stdexcept>
#include <string>

namespace lookup::test {

template <class Dialog> class DialogTest : public LookupTest {
protected:
    template <class T> T& child(const char* name) {
        auto* widget = dialog.template findChild<T*>(QLatin1String(name));
        if (!widget)
            throw std::runtime_error(std::string("no component ") + name);
        return *widget;
    }
    /// The dialog's only grid.
    QTableView& grid() { return *dialog.template findChild<QTableView*>(); }
    QLineEdit& wordSearch() { return child<QLineEdit>("Word_Search"); }
    db::Query& query() { return child<db::Query>("Query"); }
    int rows() { return grid().model()->rowCount(); }
    int currentRow() { return grid().currentIndex().row(); }
    QString cell(int row, int column) {
        return grid().model()->index(row, column).data().toString();
    }
    /// The cells of one column, top to bottom.
    QStringList column(int index) {
        QStringList cells;
        for (int r = 0; r < rows(); ++r)
            cells << cell(r, index);
        return cells;
    }
    QStringList titles() {
        QStringList names;
        for (int c = 0; c < grid().model()->columnCount(); ++c)
            if (!grid().isColumnHidden(c))
                names << grid().model()->headerData(c, Qt::Horizontal).toString();
        return names;
    }
    /// Replaces the search text with `text` and presses Enter in the search box.
    void search(const char* text) {
        wordSearch().setFocus();
        wordSearch().selectAll();
        typeText(text);
        ASSERT_EQ(QApplication::focusWidget(), &wordSearch());
        pressKey(Qt::Key_Return);
    }
    /// Clicks the title of a grid column.
    void clickTitle(int column) {
        QHeaderView* header = grid().horizontalHeader();
        const QPoint title(header->sectionViewportPosition(column) + 5, header->height() / 2);
        QTest::mouseClick(header->viewport(), Qt::LeftButton, {}, title);
    }

    Dialog dialog;
};

} // namespace lookup::test
