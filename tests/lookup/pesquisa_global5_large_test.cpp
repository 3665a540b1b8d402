// A lookup over 100,000 rows reads only what the grid shows.
#include "lookup/pesquisa_global5.h"
#include "lookup_fixture.h"
#include "platform/db/query.h"
#include "platform/db/query_model.h"

#include <QAbstractItemModel>
#include <QApplication>
#include <QDialog>
#include <QTableView>

namespace lookup::test {
namespace {

const QString kNumeros = QStringLiteral("SELECT N, DESCRICAO FROM VAREK_MAT.NUMERO");
// The grid asks for one block when its last row comes into view; a second one at most.
constexpr int kShownBound = 1 + 2 * db::QueryModel::kFetchBlock;

using LargeLookupTest = LookupTest;

TEST_F(LargeLookupTest, OpensAfterReadingOnlyTheRowsShown) {
    TF_PesquisaGlobal5 dialog;
    auto* query = dialog.findChild<db::Query*>(QStringLiteral("Query"));
    auto* grid = dialog.findChild<QTableView*>(QStringLiteral("DBGrid1"));
    ASSERT_TRUE(query && grid);
    whenModal([&](QDialog&) {
        QApplication::processEvents();
        EXPECT_GT(grid->model()->rowCount(), 10);
        EXPECT_LE(query->fetchedRowCount(), kShownBound);
        const int before = query->fetchedRowCount();
        // Paging down reads the next block on demand.
        for (int i = 0; i < 8; ++i)
            pressKey(Qt::Key_PageDown);
        QApplication::processEvents();
        EXPECT_GT(query->fetchedRowCount(), before);
        EXPECT_LT(query->fetchedRowCount(), 1000);
        pressKey(Qt::Key_Escape);
    });
    EXPECT_TRUE(dialog.Open(kNumeros, 1, 2, 1, pgSingle, {}).isNull());
}

TEST_F(LargeLookupTest, ASearchWithManyHitsStopsCountingAtTwo) {
    TF_PesquisaGlobal5 dialog;
    auto* query = dialog.findChild<db::Query*>(QStringLiteral("Query"));
    whenModal([&](QDialog& d) {
        typeText("numero 1");
        pressKey(Qt::Key_Return);
        QApplication::processEvents();
        EXPECT_TRUE(d.isVisible());
        EXPECT_LE(query->fetchedRowCount(), kShownBound);
        EXPECT_EQ(QApplication::focusWidget()->objectName(), "Word_Search");
        pressKey(Qt::Key_Escape);
    });
    EXPECT_TRUE(dialog.Open(kNumeros, 1, 2, 1, pgWordSearch, "N").isNull());
}

} // namespace
} // namespace lookup::test
