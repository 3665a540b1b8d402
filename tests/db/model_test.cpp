// The grid model reads rows on demand; on both backends but for a row that fails to read (the
// server's rows fail when the statement runs, not one by one).

#include "fixture.h"
#include "platform/core/dispatch.h"
#include "platform/db/query.h"
#include "platform/db/query_model.h"

#include <QTableView>
#include <QTest>

namespace dbtest {
namespace {

// Tests of this suite run on SQLite alone, the default of DbTest::backend.
class ModelTest : public DbTest {};
class ModelBackendTest : public BackendTest {};

TEST_P(ModelBackendTest, GridOverALargeQueryReadsOnlyWhatItShows) {
    // Both branches create the same 100000 rows, each in its own dialect. The server's needs the
    // GRANT because serverSetup runs as administrator while the query connects as tester.
    if (backend() == testpg::Backend::PostgreSql)
        serverSetup(R"(CREATE TABLE "VAREK"."GRANDE" ("ID" numeric, "NOME" varchar(20));
                       INSERT INTO "VAREK"."GRANDE"
                       SELECT i, 'nome ' || i FROM generate_series(1, 100000) i;
                       GRANT SELECT ON "VAREK"."GRANDE" TO tester;)");
    else
        setup("CREATE TABLE \"VAREK.GRANDE\" (ID NUMBER, NOME VARCHAR2(20));"
              "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 100000) "
              "INSERT INTO \"VAREK.GRANDE\" SELECT i, 'nome ' || i FROM n;");
    db::Query q;
    q.setDatabaseName(QStringLiteral("Data_Base"));
    q.setSqlText(QStringLiteral("SELECT ID \"Código\", NOME FROM VAREK.GRANDE ORDER BY ID"));
    q.open();
    db::QueryModel model;
    model.setQuery(&q);
    QTableView view;
    view.resize(400, 300);
    view.setModel(&model);
    view.show();
    // The view does its layout and asks the model for rows while events are processed, so the
    // counts mean nothing before this call.
    QCoreApplication::processEvents();

    // The limit is one row and two fetch blocks, far below the 100000 rows of the table. The model
    // counts only rows already fetched, which the next line checks.
    EXPECT_LE(q.fetchedRowCount(), 1 + 2 * db::QueryModel::kFetchBlock);
    EXPECT_EQ(model.rowCount(), q.fetchedRowCount());
    EXPECT_EQ(model.headerData(0, Qt::Horizontal).toString(), QStringLiteral("Código"));
    EXPECT_EQ(model.index(0, 1).data().toString(), QStringLiteral("nome 1"));
    EXPECT_EQ(model.index(0, 0).data(Qt::EditRole).toDouble(), 1.0);

    const int before = q.fetchedRowCount();
    // The bottom is that of the rows known so far, not row 100000. Scrolling there therefore
    // brings in more rows, but still not the whole result.
    view.scrollToBottom();
    QCoreApplication::processEvents();
    EXPECT_GT(q.fetchedRowCount(), before);
    EXPECT_LT(q.fetchedRowCount(), 100000);

    // Model columns number the visible fields only: with field 0 hidden, column 0 is NOME.
    model.setFieldVisible(0, false);
    EXPECT_EQ(model.columnCount(), 1);
    EXPECT_EQ(model.headerData(0, Qt::Horizontal).toString(), QStringLiteral("NOME"));
}

TEST_P(ModelBackendTest, FollowsEditsAndClosing) {
    db::Query q;
    q.setDatabaseName(QStringLiteral("Data_Base"));
    q.setSqlText(QStringLiteral("SELECT 0 SEL, ID FROM VAREK.A ORDER BY ID"));
    q.open();
    db::QueryModel model;
    model.setQuery(&q);
    // Fetching everything must leave the query on its first row, since the edit below changes the
    // current row and is looked for in row 0 of the model.
    while (model.canFetchMore({}))
        model.fetchMore({});
    EXPECT_EQ(model.rowCount(), 3);
    q.edit();
    q.field(0).setValue(core::Variant(1));
    q.post();
    EXPECT_EQ(model.index(0, 0).data().toString(), QStringLiteral("1"));
    // The model is still attached to the query and has to drop its rows and columns on its own
    // when the query closes.
    q.close();
    EXPECT_EQ(model.rowCount(), 0);
    EXPECT_EQ(model.columnCount(), 0);
}

INSTANTIATE_TEST_SUITE_P(Backends, ModelBackendTest, testpg::backends(), testpg::backendName);

} // namespace
} // namespace dbtest

namespace dbtest {
namespace {

TEST_F(ModelTest, ARowThatFailsToReadGoesToTheExceptionHandler) {
    db::Query q;
    q.setDatabaseName(QStringLiteral("Data_Base"));
    // The divisors are 2, 1 and 0 for the IDs 1, 2 and 3, so two rows read well and the third
    // fails.
    q.setSqlText(QStringLiteral("SELECT 1 / (3 - ID) FROM VAREK.A ORDER BY ID"));
    q.open();
    db::QueryModel model;
    model.setQuery(&q);
    QStringList errors;
    core::setExceptionHandler(
        [&](const std::exception& e) { errors << QString::fromUtf8(e.what()); });
    // The loop ends only if canFetchMore turns false after the failed row. The error goes to the
    // handler instead of leaving fetchMore as an exception.
    while (model.canFetchMore({}))
        model.fetchMore({});
    // The handler refers to the local errors list, so it has to be taken out before the test
    // returns.
    core::setExceptionHandler({});
    EXPECT_EQ(model.rowCount(), 2);
    EXPECT_EQ(errors, QStringList{QStringLiteral("ORA-01476: divisor is equal to zero")});
}

} // namespace
} // namespace dbtest
