// The backend seam: what names a server, adopting a host's connection on either backend, and
// a server's login and reachability failures as Oracle's errors.

#include "fixture.h"
#include "platform/db/connection.h"
#include "platform/db/driver.h"
#include "platform/db/errors.h"
#include "platform/db/query.h"
#include "platform/db/session.h"

namespace dbtest {
namespace {

TEST(ServerName, UrisAndKeyValueStringsNameAServerAnythingElseAFile) {
    const std::pair<const char*, bool> cases[] = {
        {"postgresql://erp.example/erp", true},
        {"postgres://user@localhost:5433/erp", true},
        {"  PostgreSQL://host/erp", true},
        {"host=db1 dbname=erp", true},
        {"dbname=erp", true},
        {"service=erp", true},
        {"/var/lib/erp/erp.db", false},
        {"erp.db", false},
        {":memory:", false},
        {"file:erp.db?mode=ro", false},
        {"./dbname=erp", false},
    };
    for (const auto& [name, server] : cases)
        EXPECT_EQ(db::isServerName(QString::fromUtf8(name)), server) << name;
}

TEST(ServerName, APasswordInTheNameIsFound) {
    const std::pair<const char*, bool> cases[] = {
        {"postgresql://varek:s3cret@erp.example/erp", true},
        {"postgresql://erp.example/erp?password=s3cret", true},
        {"host=db1 dbname=erp password=s3cret", true},
        {"host=db1 dbname=erp password=''", false},
        {"postgresql://varek@erp.example/erp", false},
        {"host=db1 dbname=erp user=varek", false},
        {"/var/lib/erp/password=x.db", false},
    };
    for (const auto& [name, hasPassword] : cases)
        EXPECT_EQ(db::serverNameHasPassword(QString::fromUtf8(name)), hasPassword) << name;
}

TEST(ServerConnect, NoServerListeningIsAnOracleErrorNotAHang) {
    try {
        db::Connection::open(db::Session::defaultSession(),
                             db::ConnectParams({QStringLiteral("SERVER NAME=host=127.0.0.1 port=1 "
                                                               "dbname=erp connect_timeout=3"),
                                                QStringLiteral("USER NAME=\"tester\""),
                                                QStringLiteral("PASSWORD=secret")}));
        FAIL() << "connected to a port where no server listens";
    } catch (const db::DatabaseError& e) {
        EXPECT_TRUE(e.message().startsWith(QLatin1String("ORA-12541"))) << e.what();
        EXPECT_FALSE(e.message().contains(QLatin1String("secret")));
    }
}

class AdoptionTest : public BackendTest {
protected:
    QString gravado(const QString& databaseName) {
        db::Query q;
        q.setDatabaseName(databaseName);
        q.setSqlText(QStringLiteral("SELECT USER, VAREK.PKG_TESTE.GRAVADO FROM DUAL"));
        q.open();
        return q.field(0).asString() + u'/' + (q.field(1).isNull() ? kNull : q.field(1).asString());
    }
};

INSTANTIATE_TEST_SUITE_P(Backends, AdoptionTest, testpg::backends(), testpg::backendName);

TEST_P(AdoptionTest, PlugInWorksOnTheHostsConnectionAndItsSessionState) {
    auto host = db::Connection::open(db::Session::defaultSession(), db::ConnectParams(params_));
    database_->setHandle(host.get());
    ASSERT_EQ(database_->state(), db::Database::State::Adopted);
    exec(QStringLiteral("BEGIN VAREK.PKG_TESTE.GRAVA(:v); END;"), {{"v", core::Variant(7)}});
    EXPECT_EQ(gravado(QStringLiteral("Data_Base")), QStringLiteral("TESTER/7"));

    db::Database own;
    own.setDatabaseName(QStringLiteral("Proprio"));
    own.setParams(params_);
    EXPECT_EQ(gravado(QStringLiteral("Proprio")), QStringLiteral("TESTER/") + kNull)
        << "a connection of its own has a session of its own";

    database_->setHandle(nullptr);
    db::Database again;
    again.setDatabaseName(QStringLiteral("Outra_Vez"));
    again.setHandle(host.get());
    EXPECT_EQ(gravado(QStringLiteral("Outra_Vez")), QStringLiteral("TESTER/7"))
        << "letting go leaves the host's connection open, its state kept";
}

class ServerTest : public DbTest {
protected:
    testpg::Backend backend() const override { return testpg::Backend::PostgreSql; }
};

TEST_F(ServerTest, WrongPasswordIsOra01017AndNamesNoPassword) {
    QStringList params = params_;
    params.last() = QStringLiteral("PASSWORD=wrong-Pw-42");
    try {
        db::Connection::open(db::Session::defaultSession(), db::ConnectParams(params));
        FAIL() << "a wrong password logged in";
    } catch (const db::DatabaseError& e) {
        EXPECT_EQ(e.message(),
                  QStringLiteral("ORA-01017: invalid username/password; logon denied"));
    }
}

} // namespace
} // namespace dbtest
