// A lookup over 100,000 rows reads only what the grid shows.
#include "lookup/pesquisa_global5.h"
#include "lookup_fixture.h"
#include "modal.h"
#include "platform/core/dispatch.h"
#include "platform/core/errors.h"
#include "platform/db/query.h"
#include "platform/db/query_model.h"

#include <QAbstractItemModel>
#include <QApplication>
#include <QComboBox>
#include <QDialog>
#include <QLineEdit>
#include <QScopeGuard>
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
        typeText("2345");
        pressKey(Qt::Key_Return);
    });
    EXPECT_EQ(dialog.Open(kNumeros, 1, 2, 1, pgWordSearch, "N").toInt(), 12345);
}

TEST_F(LargeLookupTest, ARefusedSearchGoesToTheExceptionHandlerAndTheDialogStays) {
    // The last row cannot be computed: the list opens, a search that scans it fails.
    const QString sql =
        QStringLiteral("SELECT N, TO_NUMBER(DECODE(N, 100000, 'x', N)) AS V FROM VAREK_MAT.NUMERO");
    QStringList errors;
    core::setExceptionHandler([&](const std::exception& e) { errors << core::messageOf(e); });
    const auto restore = qScopeGuard([] { core::setExceptionHandler({}); });
    TF_PesquisaGlobal5 dialog;
    auto* query = dialog.findChild<db::Query*>(QStringLiteral("Query"));
    whenModal([&](QDialog& d) {
        auto* op = d.findChild<QComboBox*>(QStringLiteral("ComboBox2"));
        op->setCurrentText(QStringLiteral("="));
        typeText("0");
        pressKey(Qt::Key_Return);
        EXPECT_TRUE(d.isVisible());
        EXPECT_EQ(QApplication::overrideCursor(), nullptr);
        EXPECT_FALSE(query->active());
        // The next search replaces the failed filter.
        d.findChild<QComboBox*>(QStringLiteral("ComboBox1"))->setCurrentText(QStringLiteral("N"));
        d.findChild<QLineEdit*>(QStringLiteral("Word_Search"))->selectAll();
        typeText("7");
        pressKey(Qt::Key_Return);
    });
    EXPECT_EQ(dialog.Open(sql, 1, 2, 1, pgWordSearch, {}).toInt(), 7);
    ASSERT_EQ(errors.size(), 1);
    EXPECT_TRUE(errors.first().startsWith(QLatin1String("ORA-01722")))
        << errors.first().toStdString();
}

} // namespace
} // namespace lookup::test
