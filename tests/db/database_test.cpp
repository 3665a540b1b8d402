// The database component: connecting from its parameters, AfterConnect, adopting a host's
// connection and letting it go, sessions and hooks.

#include "fixture.h"
#include "platform/db/connection.h"
#include "platform/db/errors.h"
#include "platform/db/hook.h"
#include "platform/db/query.h"
#include "platform/db/session.h"
#include "platform/db/session_state.h"

#include <sqlite3.h>

namespace dbtest {
namespace {

class DatabaseTest : public DbTest {
protected:
    std::unique_ptr<db::Connection> hostConnection() {
        auto c = db::Connection::open(db::Session::defaultSession(),
                                      db::ConnectParams({QStringLiteral("SERVER NAME=") + path_,
                                                         QStringLiteral("USER NAME=host")}));
        return c;
    }
};

TEST_F(DatabaseTest, QueryBeforeAdoptionConnectsAndRunsAfterConnectOnce) {
    QStringList log;
    database_->setAfterConnect([&](db::Database& d) {
        log << QStringLiteral("after-connect");
        db::Query q;
        q.setDatabaseName(d.databaseName());
        q.setSqlText(QStringLiteral("BEGIN VAREK.PKG_TESTE.GRAVA(:empresa); END;"));
        q.paramByName(QStringLiteral("empresa")).setAsFloat(3);
        q.execSql();
    });
    db::Query q;
    q.setDatabaseName(QStringLiteral("data_base"));
    q.setSqlText(QStringLiteral("SELECT USER, VAREK.PKG_TESTE.GRAVADO FROM DUAL"));
    q.open();
    EXPECT_EQ(database_->state(), db::Database::State::Own);
    EXPECT_EQ(q.field(0).asString(), QStringLiteral("TESTER"));
    EXPECT_EQ(q.field(1).asFloat(), 3.0);

    auto host = hostConnection();
    database_->setHandle(host.get());
    EXPECT_FALSE(q.active()) << "adopting closes the datasets of the database";
    EXPECT_EQ(database_->state(), db::Database::State::Adopted);
    q.open();
    EXPECT_EQ(q.field(0).asString(), QStringLiteral("HOST"));
    EXPECT_TRUE(q.field(1).isNull()) << "the host's session has no package state of ours";
    EXPECT_EQ(log, QStringList{QStringLiteral("after-connect")});

    database_->setHandle(nullptr);
    EXPECT_EQ(database_->state(), db::Database::State::Closed);
    sqlite3_stmt* stmt = nullptr;
    ASSERT_EQ(
        sqlite3_prepare_v2(host->sqlite(), "SELECT COUNT(*) FROM \"VAREK.A\"", -1, &stmt, nullptr),
        SQLITE_OK)
        << "letting go leaves the host's connection open";
    EXPECT_EQ(sqlite3_step(stmt), SQLITE_ROW);
    sqlite3_finalize(stmt);
}

TEST_F(DatabaseTest, FreeingClosesOnlyItsOwnConnection) {
    auto host = hostConnection();
    {
        db::Database adopter;
        adopter.setDatabaseName(QStringLiteral("Outra"));
        adopter.setHandle(host.get());
    }
    EXPECT_TRUE(db::Session::defaultSession().owns(host.get()));
    EXPECT_EQ(db::sessionState(host->sqlite()).userName, QStringLiteral("HOST"));
}

TEST_F(DatabaseTest, HandleOfAnotherSessionIsRefused) {
    db::Session other(QStringLiteral("Outra"));
    auto foreign =
        db::Connection::open(other, db::ConnectParams({QStringLiteral("SERVER NAME=") + path_}));
    EXPECT_THROW(database_->setHandle(foreign.get()), db::DatabaseError);
    EXPECT_EQ(database_->state(), db::Database::State::Closed);
}

TEST_F(DatabaseTest, AfterConnectFailureLeavesTheConnectionOpen) {
    database_->setAfterConnect([](db::Database&) {
        throw db::DatabaseError(QStringLiteral("ORA-01979: missing or invalid password for role"));
    });
    EXPECT_THROW(database_->open(), db::DatabaseError);
    EXPECT_TRUE(database_->connected());
}

TEST_F(DatabaseTest, HookErrorFailsTheConnect) {
    const int id = db::addConnectionHook([](sqlite3*, const db::ConnectParams& p) {
        if (p.password() != QLatin1String("right"))
            throw db::DatabaseError(
                QStringLiteral("ORA-01017: invalid username/password; logon denied"));
    });
    EXPECT_THROW(database_->open(), db::DatabaseError);
    EXPECT_FALSE(database_->connected());
    database_->setParams(params_ << QStringLiteral("PASSWORD=right"));
    EXPECT_THROW(database_->open(), db::DatabaseError) << "the first PASSWORD line counts";
    db::removeConnectionHook(id);
    database_->open();
    EXPECT_TRUE(database_->connected());
}

TEST_F(DatabaseTest, ClosingTheDatabaseClosesItsQueries) {
    db::Query q;
    q.setDatabaseName(QStringLiteral("Data_Base"));
    q.setSqlText(QStringLiteral("SELECT ID FROM VAREK.A"));
    q.open();
    database_->close();
    EXPECT_FALSE(q.active());
}

TEST_F(DatabaseTest, MissingFileIsADatabaseError) {
    database_->setParams({QStringLiteral("SERVER NAME=") + path_ + QStringLiteral(".nada")});
    EXPECT_THROW(database_->open(), db::DatabaseError);
    EXPECT_FALSE(database_->connected());
}

TEST(ConnectParams, ValueByNameWithoutRegardToCase) {
    const db::ConnectParams p({QStringLiteral("SERVER NAME=erp.db"),
                               QStringLiteral("default company=3"), QStringLiteral("EMPTY=")});
    EXPECT_EQ(p.serverName(), QStringLiteral("erp.db"));
    EXPECT_EQ(p.value(QStringLiteral("DEFAULT COMPANY")), QStringLiteral("3"));
    EXPECT_TRUE(p.contains(QStringLiteral("empty")));
    EXPECT_FALSE(p.contains(QStringLiteral("LANGUAGE")));
}

} // namespace
} // namespace dbtest
