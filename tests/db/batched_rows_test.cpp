// A long result read once in order inside a snapshot (a report's detail rows): on a server its
// rows come over in batches as the reading reaches them, while other statements and runs sent
// ahead share the connection between the batches; the rows are those of one run of the query.

#include "fixture.h"
#include "platform/db/connection.h"
#include "platform/db/errors.h"
#include "platform/db/query.h"
#include "platform/db/read_snapshot.h"
#include "platform/db/statistics.h"

namespace dbtest {
namespace {

constexpr int kRows = 2600;

class BatchedRowsTest : public BackendTest {
protected:
    void SetUp() override {
        BackendTest::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        if (backend() == testpg::Backend::PostgreSql)
            serverSetup("INSERT INTO \"VAREK\".\"C\" SELECT g, g, 'L' "
                        "FROM generate_series(10, 2609) g;");
        else
            setup("WITH RECURSIVE g(n) AS (SELECT 10 UNION ALL SELECT n + 1 FROM g "
                  "WHERE n < 2609) INSERT INTO \"VAREK.C\" SELECT n, n, 'L' FROM g;");
        detail_.setDatabaseName(QStringLiteral("Data_Base"));
        detail_.setForwardOnly(true);
        other_.setDatabaseName(QStringLiteral("Data_Base"));
        other_.setSqlText(QStringLiteral("SELECT NOME FROM VAREK.A WHERE ID = :ID"));
    }

    QString name(int id) {
        other_.close();
        other_.paramByName(QStringLiteral("ID")).setAsFloat(id);
        other_.open();
        return other_.field(0).asString();
    }

    db::Query detail_;
    db::Query other_;
};

INSTANTIATE_TEST_SUITE_P(Backends, BatchedRowsTest, testpg::backends(), testpg::backendName);

TEST_P(BatchedRowsTest, EveryRowOnceWithOtherStatementsAndRunsSentAheadBetween) {
    const db::ReadSnapshot snapshot(QStringLiteral("Data_Base"));
    detail_.setSqlText(QStringLiteral("SELECT ID, B_ID FROM VAREK.C WHERE FLAG = 'L' ORDER BY ID"));
    detail_.open();
    db::resetCacheStatistics();
    int count = 0;
    int taken = 0;
    int sentAt = -1;
    for (; !detail_.eof(); detail_.next()) {
        ASSERT_EQ(detail_.field(0).asInteger(), 10 + count);
        ++count;
        if (count % 300 == 0) {
            // Another statement, then one sent ahead and taken 250 rows later: across the
            // fetches of the 1000th and 2000th rows.
            EXPECT_EQ(name(1), QStringLiteral("um"));
            other_.close();
            other_.paramByName(QStringLiteral("ID")).setAsFloat(2);
            if (other_.sendAhead())
                sentAt = count;
        } else if (sentAt >= 0 && count - sentAt == 250) {
            EXPECT_EQ(name(2), QStringLiteral("dois"));
            ++taken;
            sentAt = -1;
        }
    }
    EXPECT_EQ(count, kRows);
    EXPECT_EQ(db::cacheStatistics().runsTakenAhead, taken);
    if (backend() == testpg::Backend::PostgreSql) {
        EXPECT_GT(taken, 0);
    }
}

TEST_P(BatchedRowsTest, AFailureLateInTheRowsComesWhenTheReadingReachesIt) {
    const db::ReadSnapshot snapshot(QStringLiteral("Data_Base"));
    // Row 2001 divides by zero. A server meets it only once the reading asks for its batch;
    // a file may meet it while sorting, before the first row.
    detail_.setSqlText(
        QStringLiteral("SELECT ID, 1 / (ID - 2010) Q FROM VAREK.C WHERE FLAG = 'L' ORDER BY ID"));
    int count = 0;
    int code = 0;
    try {
        for (detail_.open(); !detail_.eof(); detail_.next())
            ++count;
    } catch (const db::DatabaseError& e) {
        code = e.oracleCode();
    }
    EXPECT_EQ(code, 1476);
    EXPECT_LT(count, 2001);
    if (backend() == testpg::Backend::PostgreSql) {
        EXPECT_GE(count, 1000);
    }
}

TEST_P(BatchedRowsTest, OutsideATransactionTheRowsComeWhole) {
    detail_.setSqlText(QStringLiteral("SELECT ID FROM VAREK.C WHERE FLAG = 'L' ORDER BY ID"));
    detail_.open();
    int count = 0;
    for (; !detail_.eof(); detail_.next())
        ++count;
    EXPECT_EQ(count, kRows);
    // Read again from the first row: the forward-only query runs once more.
    detail_.first();
    EXPECT_EQ(detail_.field(0).asInteger(), 10);
}

} // namespace
} // namespace dbtest
