// Queries sent ahead to a server (a report's next footers) are taken by the open that asks for
// the same statement with the same values, in any order; anything else the session does first
// drops them, so an open never sees data older than the session's own writes; a run that
// fails, or a connection lost meanwhile, fails its open as a plain run would. An embedded file
// sends nothing.

#include "fixture.h"
#include "platform/db/connection.h"
#include "platform/db/errors.h"
#include "platform/db/pg_driver.h"
#include "platform/db/pg_pipeline.h"
#include "platform/db/query.h"
#include "platform/db/statistics.h"

#include <libpq-fe.h>

namespace dbtest {
namespace {

const QString kName = QStringLiteral("SELECT NVL(NOME, '-') FROM VAREK.A WHERE ID = :ID");

class SendAheadTest : public DbTest {
protected:
    void SetUp() override {
        DbTest::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        database_->open();
        query_.setDatabaseName(QStringLiteral("Data_Base"));
        query_.setSqlText(kName);
        db::resetCacheStatistics();
    }

    bool send(int id) {
        query_.paramByName(QStringLiteral("ID")).setAsFloat(id);
        return query_.sendAhead();
    }

    QString open(int id) {
        query_.close();
        query_.paramByName(QStringLiteral("ID")).setAsFloat(id);
        query_.open();
        return query_.eof() ? QStringLiteral("<none>") : query_.field(0).asString();
    }

    static std::int64_t taken() { return db::cacheStatistics().runsTakenAhead; }

    db::Query query_;
};

class ServerSendAheadTest : public SendAheadTest {
protected:
    testpg::Backend backend() const override { return testpg::Backend::PostgreSql; }
};

TEST_F(SendAheadTest, AnEmbeddedFileSendsNothingAndOpensAsAlways) {
    EXPECT_FALSE(send(1));
    EXPECT_EQ(open(1), QStringLiteral("um"));
    EXPECT_EQ(taken(), 0);
}

TEST_F(ServerSendAheadTest, RunsSentAheadAreTakenInAnyOrderEachWithItsOwnRows) {
    for (int id : {1, 2, 3, 4})
        ASSERT_TRUE(send(id)) << id;
    EXPECT_EQ(open(2), QStringLiteral("dois"));
    EXPECT_EQ(open(4), QStringLiteral("<none>"));
    EXPECT_EQ(open(1), QStringLiteral("um"));
    EXPECT_EQ(open(3), QStringLiteral("-"));
    EXPECT_EQ(taken(), 4);
}

TEST_F(ServerSendAheadTest, AnOpenWithOtherValuesRunsItselfAndDropsWhatWasSent) {
    ASSERT_TRUE(send(1));
    ASSERT_TRUE(send(2));
    EXPECT_EQ(open(3), QStringLiteral("-"));
    EXPECT_EQ(open(1), QStringLiteral("um"));
    EXPECT_EQ(taken(), 0);
}

TEST_F(ServerSendAheadTest, TheSessionsOwnWriteAfterTheSendIsSeenByTheOpen) {
    ASSERT_TRUE(send(1));
    exec(QStringLiteral("UPDATE VAREK.A SET NOME = 'novo' WHERE ID = 1"));
    EXPECT_EQ(open(1), QStringLiteral("novo"));
    EXPECT_EQ(taken(), 0);
}

TEST_F(ServerSendAheadTest, ARunThatFailsFailsItsOpenWithItsOwnErrorAndTheOthersStillRun) {
    query_.setSqlText(QStringLiteral("SELECT 1 / (ID - 2) FROM VAREK.A WHERE ID = :ID"));
    db::resetCacheStatistics();
    ASSERT_TRUE(send(2));
    ASSERT_TRUE(send(1));
    try {
        open(2);
        ADD_FAILURE() << "a division by zero opened";
    } catch (const db::DatabaseError& e) {
        EXPECT_TRUE(e.message().startsWith(QLatin1String("ORA-01476")))
            << e.message().toStdString();
    }
    EXPECT_EQ(open(1), QStringLiteral("-1"));
}

TEST_F(ServerSendAheadTest, AConnectionLostWhileRunsAreOnTheirWayFailsTheOpenThenReconnects) {
    auto& driver = static_cast<db::PgDriver&>(database_->handle()->driver());
    const int pid = PQbackendPID(driver.handle());
    ASSERT_TRUE(send(1));
    ASSERT_TRUE(send(2));
    QString reason;
    testpg::ServerDatabase* server = testpg::ServerDatabase::get(&reason);
    ASSERT_NE(server, nullptr) << reason.toStdString();
    const QString error = server->exec(QStringLiteral("SELECT pg_terminate_backend(%1)").arg(pid));
    ASSERT_TRUE(error.isEmpty()) << error.toStdString();
    // The runs sent before the termination may have been answered; the first open that meets
    // the lost connection fails with ORA-03113 and the next one reconnects.
    QString failure;
    for (int id : {1, 2, 1}) {
        try {
            open(id);
        } catch (const db::DatabaseError& e) {
            failure = e.message();
            break;
        }
    }
    EXPECT_TRUE(failure.startsWith(QLatin1String("ORA-03113"))) << failure.toStdString();
    EXPECT_EQ(open(2), QStringLiteral("dois"));
}

TEST_F(ServerSendAheadTest, HowManyRunsWaitIsBoundedAndThoseSentAreStillTaken) {
    constexpr int limit = db::detail::PgPipeline::kMaxQueued;
    int sent = 0;
    while (sent <= limit && send(sent % 3 + 1))
        ++sent;
    EXPECT_EQ(sent, limit);
    EXPECT_EQ(open(1), QStringLiteral("um"));
    EXPECT_EQ(open(3), QStringLiteral("-"));
    EXPECT_EQ(taken(), 2);
}

} // namespace
} // namespace dbtest
