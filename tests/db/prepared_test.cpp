// A query a session runs again and again (a report's per-footer summary) is prepared on the
// server once and run by name: every run still gives its own parameters' rows, DDL and a new
// server session drop what was prepared, and a statement that fails keeps failing with its
// own error.

#include "fixture.h"
#include "platform/db/connection.h"
#include "platform/db/pg_driver.h"

#include <libpq-fe.h>

namespace dbtest {
namespace {

class PreparedTest : public DbTest {
protected:
    testpg::Backend backend() const override { return testpg::Backend::PostgreSql; }

    void SetUp() override {
        DbTest::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        database_->open();
    }

    PGconn* conn() { return static_cast<db::PgDriver&>(database_->handle()->driver()).handle(); }

    /// The statements the server holds prepared for this session.
    int preparedCount() {
        PGresult* r = PQexec(conn(), "SELECT count(*) FROM pg_prepared_statements");
        const int count = PQresultStatus(r) == PGRES_TUPLES_OK ? atoi(PQgetvalue(r, 0, 0)) : -1;
        PQclear(r);
        return count;
    }

    QString nameOf(int id) {
        return rows(QStringLiteral("SELECT NVL(NOME, '-') FROM VAREK.A WHERE ID = :ID"),
                    {{"ID", core::Variant(id)}})
            .value(0)
            .value(0);
    }
};

TEST_F(PreparedTest, RepeatedQueryRunsByNameWithEachRunsParameters) {
    const QString expected[] = {QStringLiteral("um"), QStringLiteral("dois"), QStringLiteral("-")};
    for (int round = 0; round < 4; ++round)
        for (int id = 1; id <= 3; ++id)
            EXPECT_EQ(nameOf(id), expected[id - 1]) << "round " << round << ", id " << id;
    EXPECT_EQ(preparedCount(), 1);
}

TEST_F(PreparedTest, OneOffQueriesAreNotPrepared) {
    EXPECT_EQ(nameOf(1), QStringLiteral("um"));
    EXPECT_EQ(rows(QStringLiteral("SELECT COUNT(*) FROM VAREK.B")), Rows{{QStringLiteral("3")}});
    EXPECT_EQ(preparedCount(), 0);
}

TEST_F(PreparedTest, DdlDropsThePreparedStatementsAndTheQueryStillRuns) {
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ(nameOf(2), QStringLiteral("dois"));
    ASSERT_EQ(preparedCount(), 1);
    static_cast<db::PgDriver&>(database_->handle()->driver())
        .execute(QStringLiteral("CREATE TEMP TABLE extra (a numeric)"));
    EXPECT_EQ(nameOf(2), QStringLiteral("dois"));
    EXPECT_EQ(preparedCount(), 0);
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ(nameOf(1), QStringLiteral("um"));
    EXPECT_EQ(preparedCount(), 1);
}

TEST_F(PreparedTest, ANewServerSessionPreparesAgain) {
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ(nameOf(3), QStringLiteral("-"));
    // An administrator ends the session: the statement prepared there is gone with it.
    QString reason;
    testpg::ServerDatabase* server = testpg::ServerDatabase::get(&reason);
    ASSERT_NE(server, nullptr) << reason.toStdString();
    const QString error =
        server->exec(QStringLiteral("SELECT pg_terminate_backend(%1)").arg(PQbackendPID(conn())));
    ASSERT_TRUE(error.isEmpty()) << error.toStdString();
    EXPECT_TRUE(errorOf(QStringLiteral("SELECT ID FROM VAREK.A WHERE ID = 1"))
                    .startsWith(QLatin1String("ORA-03113")));
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ(nameOf(3), QStringLiteral("-"));
    EXPECT_EQ(preparedCount(), 1);
}

TEST_F(PreparedTest, AFailingQueryKeepsItsOwnError) {
    const QString sql = QStringLiteral("SELECT 1 / (ID - :ID) FROM VAREK.A WHERE ID = :ID");
    for (int i = 0; i < 5; ++i) {
        EXPECT_TRUE(errorOf(sql, {{"ID", core::Variant(1)}}).startsWith(QLatin1String("ORA-01476")))
            << "run " << i;
        EXPECT_EQ(nameOf(2), QStringLiteral("dois"));
    }
}

} // namespace
} // namespace dbtest
