// A server's faults as the user meets them: a backend terminated between or during statements
// fails one statement with ORA-03113 and the next use works on a session prepared again; a
// server still away answers ORA-03114 quickly; one that accepts and never answers is given up
// in the connect time; a snapshot never reconnects into another picture of the data.

#include "fixture.h"
#include "platform/db/connection.h"
#include "platform/db/errors.h"
#include "platform/db/hook.h"
#include "platform/db/layer_settings.h"
#include "platform/db/pg_connect.h"
#include "platform/db/pg_driver.h"
#include "platform/db/pg_wait.h"
#include "platform/db/query.h"
#include "platform/db/read_snapshot.h"
#include "platform/db/session.h"

#include <arpa/inet.h>
#include <csignal>
#include <cstring>
#include <libpq-fe.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <thread>
#include <unistd.h>

namespace dbtest {
namespace {

// The text stops at the opening bracket because the detail after it varies, so messages are
// compared by this prefix.
const QString kLost = QStringLiteral("ORA-03113: end-of-file on communication channel (");

// The session under test is the one of database_; server_ runs its statements apart from it and
// can therefore end it or shut it out. hookRuns_ counts the server sessions prepared so far, which
// is how the tests tell a reconnection from a session that went on.
class ServerFaultTest : public DbTest {
protected:
    testpg::Backend backend() const override { return testpg::Backend::PostgreSql; }

    void SetUp() override {
        // Every new session of the server gets the package state the host would set.
        hook_ = db::addServerConnectionHook([this](db::Connection& c, const db::ConnectParams&) {
            ++hookRuns_;
            static_cast<db::PgDriver&>(c.driver())
                .execute(
                    QStringLiteral("SELECT set_config('varek.pkg_teste.gravado', '7', false)"));
        });
        DbTest::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        server_ = testpg::ServerDatabase::get(&reason_);
        database_->open();
    }

    void TearDown() override {
        // A test that stops early may have left connections revoked, so they are granted again
        // here; granting twice does no harm. server_ is null when SetUp() returned early.
        if (server_)
            allowConnections(true);
        // The hook captures this fixture, so it must be gone before the fixture is destroyed.
        db::removeServerConnectionHook(hook_);
        DbTest::TearDown();
    }

    db::PgDriver& driver() { return static_cast<db::PgDriver&>(database_->handle()->driver()); }

    // libpq keeps this number from the time of connecting and asks the server nothing, so it can
    // be read even when the session is dead; it changes only with a new connection.
    int backendPid() { return PQbackendPID(driver().handle()); }

    /// Ends the session's server process as an administrator or a server stop would.
    void terminate() { terminate(backendPid()); }
    void terminate(int pid) {
        ASSERT_GT(pid, 0);
        const QString error =
            server_->exec(QStringLiteral("SELECT pg_terminate_backend(%1)").arg(pid));
        ASSERT_TRUE(error.isEmpty()) << error.toStdString();
    }

    /// Lets new sessions into the test's database, or refuses them as a server still away.
    void allowConnections(bool allow) {
        // Takes what follows the first equals sign as the database's name.
        const QString name = server_->serverName().section(u'=', 1);
        // PostgreSQL grants CONNECT to PUBLIC by default, so revoking it from tester alone would
        // still let tester in. Revoking does not end sessions that are already open.
        const QString error = server_->exec(
            allow ? QStringLiteral("GRANT CONNECT ON DATABASE %1 TO PUBLIC, tester").arg(name)
                  : QStringLiteral("REVOKE CONNECT ON DATABASE %1 FROM PUBLIC, tester").arg(name));
        ASSERT_TRUE(error.isEmpty()) << error.toStdString();
    }

    QString count() {
        // value(0) gives an empty default when there is no such row or column, so a missing result
        // fails the comparison instead of reading out of range.
        return rows(QStringLiteral("SELECT COUNT(*) FROM VAREK.A")).value(0).value(0);
    }
    QString gravado() {
        return rows(QStringLiteral("SELECT VAREK.PKG_TESTE.GRAVADO FROM DUAL")).value(0).value(0);
    }

    int hookRuns_ = 0;
    int hook_ = 0;
    QString reason_;
    testpg::ServerDatabase* server_ = nullptr;
};

TEST_F(ServerFaultTest, TerminatedSessionFailsOneStatementThenTheNextUseReconnects) {
    ASSERT_EQ(count(), QStringLiteral("3"));
    ASSERT_EQ(hookRuns_, 1);
    // Changing the state does not reach the session already open, as the short date just below
    // shows. Only the session made after the termination is given the new format and returns the
    // time as well.
    driver().state().nlsDateFormat = QStringLiteral("DD/MM/YYYY HH24:MI:SS");
    const QString date = QStringLiteral("SELECT TO_CHAR(DATA) FROM VAREK.A WHERE ID = 1");
    ASSERT_EQ(rows(date).value(0).value(0), QStringLiteral("05/01/2024"))
        << "the server reads the NLS settings given at connect time";

    terminate();
    // The statement that meets the loss is not run again behind the user's back: it fails, and the
    // next one reconnects.
    const QString error = errorOf(QStringLiteral("SELECT COUNT(*) FROM VAREK.A"));
    EXPECT_TRUE(error.startsWith(kLost)) << error.toStdString();
    // libpq's own text for a lost connection can span several lines; the message shown has to be
    // one.
    EXPECT_FALSE(error.contains(u'\n')) << error.toStdString();

    EXPECT_EQ(count(), QStringLiteral("3"));
    EXPECT_EQ(hookRuns_, 2) << "the connection hooks prepare the new session";
    EXPECT_EQ(gravado(), QStringLiteral("7"));
    EXPECT_EQ(rows(date).value(0).value(0), QStringLiteral("05/01/2024 10:30:00"))
        << "the session's NLS settings are given to the new server session";
    exec(QStringLiteral("BEGIN UPDATE VAREK.A SET VALOR = 11 WHERE ID = 1; END;"));
    EXPECT_EQ(rows(QStringLiteral("SELECT VALOR FROM VAREK.A WHERE ID = 1")).value(0).value(0),
              QStringLiteral("11"));
}

// A server process that stops answering (frozen: its host still acknowledges every packet)
// fails the statement once the read timeout passes without a byte, with an Oracle-style error;
// the next use establishes the connection again.
TEST_F(ServerFaultTest, FrozenServerFailsTheStatementAfterTheReadTimeout) {
    ASSERT_EQ(count(), QStringLiteral("3"));
    // The variable is set when the session is already open, so the one-second limit has to apply
    // to an existing connection too.
    qputenv(db::layerSettings().readTimeoutVariable.constData(), "1");
    // The number is kept because the same process must be resumed later, by which time the driver
    // may have another one.
    const int frozen = backendPid();
    // SIGSTOP cannot be caught or ignored, so the process falls silent while its socket stays
    // open. The signal needs a server on this machine whose processes the test may signal.
    ASSERT_EQ(::kill(frozen, SIGSTOP), 0);
    const QString error = errorOf(QStringLiteral("SELECT COUNT(*) FROM VAREK.A"));
    ::kill(frozen, SIGCONT);
    qunsetenv(db::layerSettings().readTimeoutVariable.constData());
    EXPECT_TRUE(error.startsWith(QStringLiteral("ORA-12609: TNS:Receive timeout occurred (the "
                                                "server sent nothing for 1 s")))
        << error.toStdString();
    EXPECT_EQ(count(), QStringLiteral("3"));
    // A different process number proves that the timed-out session was given up, not used again
    // after it resumed.
    EXPECT_NE(backendPid(), frozen);
    EXPECT_EQ(hookRuns_, 2) << "the connection hooks prepare the new session";
}

// The statement would sleep for an hour: only the end of its session can end it (a wait for
// the sleep is a hang, left to the test's time limit).
TEST_F(ServerFaultTest, TerminationDuringAStatementFailsItAtOnce) {
    // The process number is read before the thread starts, because a libpq connection must not be
    // used by two threads at once and this one is about to be busy.
    std::thread admin([this, pid = backendPid()] {
        // The block raises an error until the session is seen running the sleep, so an empty
        // result from exec() means it is time to terminate. Ending it earlier would test a loss
        // between statements instead. arg() replaces only %1, as the other percent signs have no
        // digit after them.
        const QString sleeping =
            QStringLiteral("DO $$BEGIN IF NOT EXISTS (SELECT 1 FROM pg_stat_activity WHERE pid = "
                           "%1 AND state = 'active' AND query LIKE '%pg_sleep(3600)%') THEN "
                           "RAISE EXCEPTION 'not yet'; END IF; END$$")
                .arg(pid);
        while (!server_->exec(sleeping).isEmpty())
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        terminate(pid);
    });
    QString error;
    try {
        driver().execute(QStringLiteral("SELECT pg_sleep(3600)"));
    } catch (const db::DatabaseError& e) {
        error = e.message();
    }
    // The thread must be joined before it goes out of scope, since destroying a joinable
    // std::thread ends the program.
    admin.join();
    EXPECT_TRUE(error.startsWith(kLost)) << error.toStdString();
    EXPECT_EQ(count(), QStringLiteral("3"));
}

TEST_F(ServerFaultTest, ServerStillAwayIsOra03114QuicklyUntilItIsBack) {
    // New sessions are refused before the current one is ended, so that no reconnection can slip
    // in between.
    allowConnections(false);
    terminate();
    // The first statement still reports the loss itself; the ones after it find no session, try to
    // connect and get ORA-03114.
    EXPECT_TRUE(errorOf(QStringLiteral("SELECT COUNT(*) FROM VAREK.A")).startsWith(kLost));
    for (int attempt = 0; attempt < 2; ++attempt) {
        const QString error = errorOf(QStringLiteral("SELECT COUNT(*) FROM VAREK.A"));
        EXPECT_TRUE(error.startsWith(QLatin1String("ORA-03114: not connected to ORACLE (")))
            << error.toStdString();
        EXPECT_FALSE(error.contains(QLatin1String("secret")));
    }
    // Refused attempts never reach the hook, which runs only for a session that was established.
    EXPECT_EQ(hookRuns_, 1);
    allowConnections(true);
    EXPECT_EQ(count(), QStringLiteral("3"));
    EXPECT_EQ(hookRuns_, 2);
    EXPECT_EQ(gravado(), QStringLiteral("7"));
}

TEST_F(ServerFaultTest, ASnapshotWhoseConnectionIsLostNeverReconnectsIntoAnotherPicture) {
    {
        // The inner scope sets the snapshot's lifetime: the refusals are expected while it lives,
        // and the reconnection only after it has ended.
        const db::ReadSnapshot snapshot(QStringLiteral("Data_Base"));
        ASSERT_TRUE(snapshot.owned());
        EXPECT_EQ(count(), QStringLiteral("3"));
        terminate();
        EXPECT_TRUE(errorOf(QStringLiteral("SELECT COUNT(*) FROM VAREK.A")).startsWith(kLost));
        // The server is up and accepts sessions here, so this ORA-03114 comes from the snapshot
        // holding back the reconnection. A new session would see data of a later moment than the
        // reads before it.
        const QString error = errorOf(QStringLiteral("SELECT COUNT(*) FROM VAREK.A"));
        EXPECT_TRUE(error.startsWith(QLatin1String("ORA-03114"))) << error.toStdString();
        EXPECT_EQ(hookRuns_, 1);
    }
    EXPECT_EQ(count(), QStringLiteral("3"));
    EXPECT_EQ(hookRuns_, 2);
}

TEST_F(ServerFaultTest, AWriteInsideASnapshotIsRefusedAndWritesAfterItCommit) {
    {
        const db::ReadSnapshot snapshot(QStringLiteral("Data_Base"));
        EXPECT_TRUE(errorOf(QStringLiteral("BEGIN UPDATE VAREK.A SET VALOR = 1; END;"))
                        .startsWith(QLatin1String("ORA-01456")));
    }
    // The same kind of block goes through once the snapshot has ended, so the refusal does not
    // outlast it.
    exec(QStringLiteral("BEGIN UPDATE VAREK.A SET VALOR = 12 WHERE ID = 1; END;"));
    EXPECT_EQ(rows(QStringLiteral("SELECT VALOR FROM VAREK.A WHERE ID = 1")).value(0).value(0),
              QStringLiteral("12"));
}

// A port that completes the TCP handshake but never answers: no server reply ever comes.
TEST(ServerConnect, APortThatNeverAnswersFailsWithinTheConnectTime) {
    const int listener = ::socket(AF_INET, SOCK_STREAM, 0);
    ASSERT_GE(listener, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    ASSERT_EQ(::bind(listener, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
    // Nothing ever calls accept(): the kernel completes the handshake for connections waiting in
    // the backlog, so the client connects and then waits for a reply that does not come.
    ASSERT_EQ(::listen(listener, 4), 0);
    socklen_t length = sizeof address;
    // The port was left at zero, so bind() chose a free one; it is read back here to build the
    // address.
    ASSERT_EQ(::getsockname(listener, reinterpret_cast<sockaddr*>(&address), &length), 0);
    const QString server = QStringLiteral("SERVER NAME=host=127.0.0.1 port=%1 dbname=erp "
                                          "connect_timeout=2")
                               .arg(ntohs(address.sin_port));
    try {
        db::Connection::open(db::Session::defaultSession(),
                             db::ConnectParams({server, QStringLiteral("USER NAME=\"tester\""),
                                                QStringLiteral("PASSWORD=secret")}));
        ADD_FAILURE() << "connected to a port that never answers";
    } catch (const db::DatabaseError& e) {
        // The two-second limit in the address turns the wait into this error, and the password
        // given above must not appear in it.
        EXPECT_TRUE(e.message().startsWith(QLatin1String("ORA-12541: TNS:no listener (")))
            << e.what();
        EXPECT_FALSE(e.message().contains(QLatin1String("secret")));
    }
    ::close(listener);
}

// The connect time: the address's, else PGCONNECT_TIMEOUT, else ten seconds.
TEST(ServerConnect, ConnectTimeComesFromTheAddressElseTheEnvironment) {
    const int socket = ::socket(AF_INET, SOCK_STREAM, 0);
    ASSERT_GE(socket, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t length = sizeof address;
    // The socket is bound only to learn a free port and never listens, so connecting to it is
    // refused at once and even the ten-second case does not wait.
    ASSERT_EQ(::bind(socket, reinterpret_cast<sockaddr*>(&address), length), 0);
    ASSERT_EQ(::getsockname(socket, reinterpret_cast<sockaddr*>(&address), &length), 0);
    ::close(socket); // a port that refuses at once
    const QString server =
        QStringLiteral("host=127.0.0.1 port=%1 dbname=erp").arg(ntohs(address.sin_port));
    const struct {
        const char* environment;
        const char* inAddress;
        // Each row gives the environment, the address and the expected result: with neither set it
        // is 10, the environment alone gives 3, and an address with 5 wins over an environment
        // with 3.
        const char* used;
    } cases[] = {{nullptr, nullptr, "10"}, {"3", nullptr, "3"}, {"3", "5", "5"}};
    for (const auto& c : cases) {
        if (c.environment)
            qputenv("PGCONNECT_TIMEOUT", c.environment);
        else
            qunsetenv("PGCONNECT_TIMEOUT");
        const QString conninfo =
            c.inAddress ? server + QStringLiteral(" connect_timeout=") + QLatin1String(c.inAddress)
                        : server;
        // The connection fails, yet the handle returned still holds the options it was tried with,
        // and those are what the test reads.
        PGconn* conn =
            db::detail::connectServer(conninfo, QStringLiteral("tester"), QStringLiteral("secret"));
        ASSERT_NE(conn, nullptr);
        QString used;
        PQconninfoOption* options = PQconninfo(conn);
        // The array ends at an entry with a null keyword. The value is copied into a QString
        // because the array is freed right after.
        for (const PQconninfoOption* o = options; o && o->keyword; ++o)
            if (std::strcmp(o->keyword, "connect_timeout") == 0 && o->val)
                used = QString::fromUtf8(o->val);
        PQconninfoFree(options);
        PQfinish(conn);
        EXPECT_EQ(used, QString::fromLatin1(c.used))
            << (c.environment ? c.environment : "-") << " " << (c.inAddress ? c.inAddress : "-");
    }
    // The environment belongs to the whole process, so the variable is removed to keep the last
    // case from setting the connect time of later tests.
    qunsetenv("PGCONNECT_TIMEOUT");
}

} // namespace
} // namespace dbtest
