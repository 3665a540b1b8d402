// erp-host's batch mode over a database on a PostgreSQL server, a separate process given the
// server's address on its command line and the secrets in its environment: the same PDF as
// over the same data in a file, and a clear Oracle-style failure in bounded time when the
// server ends the session mid-report, does not answer, or refuses the password.
#include "host_session.h"
#include "platform/db/connection.h"
#include "platform/db/database.h"
#include "platform/db/errors.h"
#include "platform/db/query.h"
#include "program.h"
#include "support/erpdb_fixture.h"

#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QThread>
#include <QUrlQuery>
#include <arpa/inet.h>
#include <csignal>
#include <gtest/gtest.h>
#include <libpq-fe.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

namespace {

using erpdb::test::ErpDatabase;
using hosttest::binary;
using hosttest::Outcome;
using hosttest::runProgram;

const QStringList kPeriod{"--from", "01/01/2026", "--to", "10/01/2026"};

// The same seeded data in a file and on the server for the whole suite: the tests only read it.
class ServerBatch : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        erpdb::SeedOptions options;
        options.notes = 120;
        file_ = new ErpDatabase(testpg::Backend::Sqlite);
        file_->seed(options);
        server_ = new ErpDatabase(testpg::Backend::PostgreSql);
        if (server_->serverUnavailable().isEmpty())
            server_->seed(options);
    }
    static void TearDownTestSuite() {
        delete server_;
        delete file_;
        server_ = file_ = nullptr;
    }

    void SetUp() override {
        ASSERT_TRUE(work.isValid());
        VAREK_SKIP_WITHOUT_SERVER(server_->serverUnavailable());
    }

    /// The server database's name.
    static QString databaseName() { return server_->path().section(u'=', 1); }

    /// The address a user gives erp-host: a URI without any secret, host and port as the
    /// test's own server environment names them.
    static QString serverUri() {
        QUrlQuery query;
        const QString host = qEnvironmentVariable("PGHOST");
        const QString port = qEnvironmentVariable("PGPORT");
        if (!host.isEmpty())
            query.addQueryItem(QStringLiteral("host"), host);
        if (!port.isEmpty())
            query.addQueryItem(QStringLiteral("port"), port);
        const QString uri = QStringLiteral("postgresql:///") + databaseName();
        return query.isEmpty() ? uri : uri + QLatin1Char('?') + query.toString(QUrl::FullyEncoded);
    }

    /// erp-host's environment: the account's secrets, and none of the administrator's.
    static QProcessEnvironment environment(const ErpDatabase& erp, const QString& password) {
        QProcessEnvironment environment = hosttest::hostEnvironment(password, erp.rolePassword());
        for (const char* name : {"PGUSER", "PGPASSWORD", "PGPASSFILE", "PGDATABASE", "PGSERVICE"})
            environment.remove(QString::fromLatin1(name));
        environment.insert(QStringLiteral("VAREK_DB_USER"), erp.userName());
        return environment;
    }

    QStringList arguments(const QString& database) const {
        return QStringList{"--db", database, "--pdf", pdf()} + kPeriod;
    }

    Outcome batch(const ErpDatabase& erp, const QString& database) const {
        return runProgram(binary(QStringLiteral("erp-host")), arguments(database),
                          environment(erp, erp.userPassword()));
    }

    QString pdf() const { return work.filePath(QStringLiteral("conferencia.pdf")); }

    /// The PDF's text without the print time, the only thing that differs between two runs.
    QString pdfText() const {
        QProcess process;
        process.start(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), pdf(), "-"});
        EXPECT_TRUE(process.waitForFinished(30000));
        static const QRegularExpression clock(QStringLiteral("\\d{2}:\\d{2}(:\\d{2})?"));
        return QString::fromUtf8(process.readAllStandardOutput()).remove(clock);
    }

    QTemporaryDir work;
    static inline ErpDatabase* file_ = nullptr;
    static inline ErpDatabase* server_ = nullptr;
};

// An administrator's connection (the PG* environment's) to a server database.
class Administrator {
public:
    explicit Administrator(const QString& database) {
        const QByteArray name = database.toUtf8();
        const char* keys[] = {"dbname", "connect_timeout", nullptr};
        const char* values[] = {name.constData(), "5", nullptr};
        conn_ = PQconnectdbParams(keys, values, 0);
    }
    ~Administrator() { PQfinish(conn_); }
    Administrator(const Administrator&) = delete;
    Administrator& operator=(const Administrator&) = delete;

    bool ok() const { return PQstatus(conn_) == CONNECTION_OK; }
    /// Runs `sql`; its first value ("" when none), or the error in `error`.
    QString value(const QString& sql, QString* error = nullptr) {
        PGresult* r = PQexec(conn_, sql.toUtf8().constData());
        const ExecStatusType status = PQresultStatus(r);
        QString out;
        if (status == PGRES_TUPLES_OK && PQntuples(r) > 0)
            out = QString::fromUtf8(PQgetvalue(r, 0, 0));
        else if (status != PGRES_COMMAND_OK && status != PGRES_TUPLES_OK && error)
            *error = QString::fromUtf8(PQresultErrorMessage(r)).trimmed();
        PQclear(r);
        return out;
    }

private:
    pg_conn* conn_ = nullptr;
};

TEST_F(ServerBatch, ServerAndFileGiveTheSamePdf) {
    const Outcome onFile = batch(*file_, file_->path());
    ASSERT_EQ(onFile.exitCode, 0) << onFile.err.toStdString();
    const QString fileText = pdfText();
    ASSERT_TRUE(QFile::remove(pdf()));

    const Outcome onServer = batch(*server_, serverUri());
    ASSERT_EQ(onServer.exitCode, 0) << onServer.err.toStdString();
    const QString serverText = pdfText();

    EXPECT_TRUE(fileText.contains(QStringLiteral("Totais:")));
    EXPECT_TRUE(fileText.contains(QStringLiteral("01/01/2026 a 10/01/2026")));
    EXPECT_GT(fileText.count(QStringLiteral("1102")), 3) << "too few rows to compare";
    EXPECT_EQ(serverText.toStdString(), fileText.toStdString());
}

// The server's client library is loaded by the run that opens a server, at run time, and
// by no run over a file.
TEST_F(ServerBatch, LoadsTheServerClientLibraryForAServerOnly) {
    const struct {
        const ErpDatabase* erp;
        QString database;
        bool loadsClient;
    } cases[] = {{file_, file_->path(), false}, {server_, serverUri(), true}};
    for (const auto& c : cases) {
        const Outcome outcome =
            runProgram(binary(QStringLiteral("erp-host")), arguments(c.database),
                       hosttest::withLoaderTrace(environment(*c.erp, c.erp->userPassword())));
        EXPECT_EQ(outcome.exitCode, 0) << qPrintable(c.database);
        EXPECT_TRUE(outcome.err.contains(QLatin1String("libvdb.so"))) << "no loader trace";
        EXPECT_EQ(outcome.err.contains(QLatin1String(hosttest::kServerClientLibrary)),
                  c.loadsClient)
            << qPrintable(c.database);
    }
}

// erp-host started on the server's report and held in the middle of it: the report's main
// statement reads the tax lines and waits on `locker`'s lock until it rolls back. The report's
// server process, empty (with a failure) when it never got there.
QString holdMidReport(QProcess& host, const QProcessEnvironment& environment,
                      const QStringList& arguments, const QString& database,
                      Administrator& locker) {
    Administrator watcher(database);
    QString error;
    locker.value(QStringLiteral("BEGIN"), &error);
    locker.value(
        QStringLiteral("LOCK TABLE \"VAREK_MAT\".\"TRIBUTACAO_ENTRADA\" IN ACCESS EXCLUSIVE MODE"),
        &error);
    EXPECT_TRUE(watcher.ok() && error.isEmpty()) << error.toStdString();
    host.setProcessEnvironment(environment);
    host.start(binary(QStringLiteral("erp-host")), arguments);
    EXPECT_TRUE(host.waitForStarted());
    QString pid;
    const QString waiting =
        QStringLiteral("SELECT pid FROM pg_stat_activity WHERE datname = '%1' AND "
                       "wait_event_type = 'Lock' AND application_name = 'varek'")
            .arg(database);
    for (int i = 0; i < 300 && pid.isEmpty() && host.state() != QProcess::NotRunning; ++i) {
        pid = watcher.value(waiting);
        if (pid.isEmpty())
            QThread::msleep(100);
    }
    EXPECT_FALSE(pid.isEmpty()) << "erp-host never reached the report: "
                                << host.readAllStandardError().toStdString();
    return pid;
}

// Ends a process that outlived its test.
void stop(QProcess& host) {
    if (host.state() == QProcess::NotRunning)
        return;
    host.kill();
    host.waitForFinished();
}

// The hidden files the PDF was staged in, beside it.
QStringList stagedFiles(const QTemporaryDir& work) {
    return QDir(work.path()).entryList({QStringLiteral(".*.pdf.*")}, QDir::Files | QDir::Hidden);
}

void writeFile(const QString& path, const QByteArray& content) {
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(content);
}

QByteArray readFile(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

TEST_F(ServerBatch, SessionEndedByTheServerMidReportFailsOnceWithOra03113) {
    Administrator locker(databaseName());
    Administrator watcher(databaseName());
    ASSERT_TRUE(locker.ok() && watcher.ok());
    QProcess host;
    const QString pid = holdMidReport(host, environment(*server_, server_->userPassword()),
                                      arguments(serverUri()), databaseName(), locker);
    if (pid.isEmpty()) {
        stop(host);
        return;
    }
    EXPECT_EQ(watcher.value(QStringLiteral("SELECT pg_terminate_backend(%1)").arg(pid)), "t");
    // Still waiting on the lock held by `locker`, erp-host would hang here: the test's time
    // limit ends that.
    const bool ended = host.waitForFinished(-1);
    locker.value(QStringLiteral("ROLLBACK"));
    stop(host);
    ASSERT_TRUE(ended);
    const QString err = QString::fromLocal8Bit(host.readAllStandardError());
    EXPECT_EQ(host.exitStatus(), QProcess::NormalExit) << err.toStdString();
    EXPECT_NE(host.exitCode(), 0) << err.toStdString();
    EXPECT_EQ(err.count(QStringLiteral("ORA-03113: end-of-file on communication channel")), 1)
        << err.toStdString();
    EXPECT_EQ(err.count(QStringLiteral("ORA-")), 1) << err.toStdString();
    EXPECT_FALSE(QFile::exists(pdf()));
}

// A server process that stops mid-report (frozen: its host still acknowledges every packet,
// so no keepalive notices) ends the report once the read timeout passes without a byte: an
// Oracle-style error, and the old PDF kept.
TEST_F(ServerBatch, FrozenServerEndsTheReportAfterTheReadTimeout) {
    writeFile(pdf(), "the last good report");
    Administrator locker(databaseName());
    ASSERT_TRUE(locker.ok());
    QProcessEnvironment frozen = environment(*server_, server_->userPassword());
    frozen.insert(QStringLiteral("VAREK_DB_READ_TIMEOUT"), QStringLiteral("2"));
    QProcess host;
    const QString pid = holdMidReport(host, frozen, arguments(serverUri()), databaseName(), locker);
    if (pid.isEmpty()) {
        stop(host);
        return;
    }
    ASSERT_EQ(::kill(pid.toInt(), SIGSTOP), 0);
    // The lock goes; the stopped process never takes it up.
    locker.value(QStringLiteral("ROLLBACK"));
    const bool ended = host.waitForFinished(120000);
    ::kill(pid.toInt(), SIGCONT);
    stop(host);
    ASSERT_TRUE(ended) << "erp-host still waits on the frozen server";
    const QString err = QString::fromLocal8Bit(host.readAllStandardError());
    EXPECT_EQ(host.exitStatus(), QProcess::NormalExit) << err.toStdString();
    EXPECT_NE(host.exitCode(), 0) << err.toStdString();
    EXPECT_EQ(err.count(QStringLiteral("ORA-12609: TNS:Receive timeout occurred (the server sent "
                                       "nothing for 2 s")),
              1)
        << err.toStdString();
    EXPECT_EQ(err.count(QStringLiteral("ORA-")), 1) << err.toStdString();
    EXPECT_EQ(readFile(pdf()), QByteArray("the last good report"));
    EXPECT_EQ(stagedFiles(work), QStringList());
}

// A batch run ended by a signal mid-report leaves no staged file, and the old PDF.
TEST_F(ServerBatch, SignalMidReportRemovesTheStagedPdf) {
    writeFile(pdf(), "the last good report");
    for (const int signal : {SIGTERM, SIGINT}) {
        Administrator locker(databaseName());
        ASSERT_TRUE(locker.ok());
        QProcess host;
        const QString pid = holdMidReport(host, environment(*server_, server_->userPassword()),
                                          arguments(serverUri()), databaseName(), locker);
        if (pid.isEmpty()) {
            stop(host);
            return;
        }
        EXPECT_EQ(stagedFiles(work).size(), 1) << "nothing staged while the report runs";
        ASSERT_EQ(::kill(static_cast<pid_t>(host.processId()), signal), 0);
        const bool ended = host.waitForFinished(20000);
        locker.value(QStringLiteral("ROLLBACK"));
        stop(host);
        ASSERT_TRUE(ended) << "erp-host outlived signal " << signal;
        EXPECT_EQ(host.exitStatus(), QProcess::CrashExit) << "ended by signal " << signal;
        EXPECT_EQ(stagedFiles(work), QStringList()) << "signal " << signal;
        EXPECT_EQ(readFile(pdf()), QByteArray("the last good report")) << "signal " << signal;
    }
}

// A local port that takes connections (the kernel completes them) and never answers.
class SilentPort {
public:
    SilentPort() : socket_(::socket(AF_INET, SOCK_STREAM, 0)) {
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        socklen_t length = sizeof address;
        if (socket_ >= 0 && ::bind(socket_, reinterpret_cast<sockaddr*>(&address), length) == 0 &&
            ::listen(socket_, 8) == 0 &&
            ::getsockname(socket_, reinterpret_cast<sockaddr*>(&address), &length) == 0)
            port_ = ntohs(address.sin_port);
    }
    ~SilentPort() { close(); }
    SilentPort(const SilentPort&) = delete;
    SilentPort& operator=(const SilentPort&) = delete;

    /// The port; 0 when none could be had.
    quint16 port() const { return port_; }
    /// Stops listening: the port then refuses connections.
    void close() {
        if (socket_ >= 0)
            ::close(socket_);
        socket_ = -1;
    }

private:
    int socket_;
    quint16 port_ = 0;
};

TEST_F(ServerBatch, ServerThatDoesNotAnswerFailsInBoundedTime) {
    SilentPort silent;
    SilentPort closed;
    ASSERT_NE(silent.port(), 0);
    ASSERT_NE(closed.port(), 0);
    closed.close();
    const struct {
        const char* what;
        quint16 port;
    } cases[] = {{"a silent server", silent.port()}, {"a closed port", closed.port()}};
    for (const auto& c : cases) {
        const QString uri =
            QStringLiteral("postgresql://127.0.0.1:%1/%2").arg(c.port).arg(databaseName());
        const Outcome outcome = batch(*server_, uri);
        EXPECT_EQ(outcome.exitStatus, QProcess::NormalExit) << c.what;
        EXPECT_NE(outcome.exitCode, 0) << c.what;
        EXPECT_TRUE(outcome.err.contains(QStringLiteral("ORA-12541: TNS:no listener")))
            << c.what << ": " << outcome.err.toStdString();
        EXPECT_FALSE(QFile::exists(pdf())) << c.what;
    }
}

TEST_F(ServerBatch, WrongPasswordIsRefusedWithOra01017) {
    const Outcome outcome = runProgram(binary(QStringLiteral("erp-host")), arguments(serverUri()),
                                       environment(*server_, QStringLiteral("not-the-password")));
    EXPECT_EQ(outcome.exitStatus, QProcess::NormalExit);
    EXPECT_NE(outcome.exitCode, 0);
    EXPECT_TRUE(
        outcome.err.contains(QStringLiteral("ORA-01017: invalid username/password; logon denied")))
        << outcome.err.toStdString();
    EXPECT_FALSE(outcome.err.contains(QStringLiteral("not-the-password")));
    EXPECT_FALSE(QFile::exists(pdf()));
}

// The account's password comes from VAREK_DB_PASSWORD only, as for `erpdb sql`: PGPASSWORD and
// ~/.pgpass are the administrator's.
TEST_F(ServerBatch, AccountPasswordNeverComesFromPgpassword) {
    QProcessEnvironment env = environment(*server_, server_->userPassword());
    env.remove(QStringLiteral("VAREK_DB_PASSWORD"));
    env.insert(QStringLiteral("PGPASSWORD"), server_->userPassword());
    const Outcome outcome =
        runProgram(binary(QStringLiteral("erp-host")), arguments(serverUri()), env);
    EXPECT_NE(outcome.exitCode, 0);
    EXPECT_TRUE(
        outcome.err.contains(QStringLiteral("ORA-01005: null password given; logon denied")))
        << outcome.err.toStdString();
    EXPECT_FALSE(QFile::exists(pdf()));
}

// The host's session in the interactive path: lost, then used again.
TEST_F(ServerBatch, HostSessionEstablishedAgainIsPreparedAsAtTheStart) {
    session::DeploymentSettings settings;
    settings.serverName = serverUri();
    settings.userName = server_->userName();
    settings.password = server_->userPassword();
    settings.rolePassword = server_->rolePassword();
    host::HostSession session({settings, 3, 2});
    db::Database reader;
    reader.setDatabaseName(QStringLiteral("Reader"));
    reader.setHandle(session.handle());
    // What the plug-in reads: the staged parameters, the company and rows only the role sees.
    const auto prepared = [] {
        db::Query query;
        query.setDatabaseName(QStringLiteral("Reader"));
        query.setSqlText(QStringLiteral(
            "select (select count(*) from varek.varek_session) || '|' || "
            "VAREK.PKG_VAREK.GET_EMPRESA || '|' || (select count(*) from varek_mat.nota_entrada) "
            "from dual"));
        query.open();
        return query.field(0).asString();
    };
    const QString before = prepared();
    EXPECT_EQ(before, QStringLiteral("4|2|120"));

    Administrator admin(databaseName());
    ASSERT_TRUE(admin.ok());
    const int pid = PQbackendPID(session.handle()->postgres());
    ASSERT_GT(pid, 0);
    EXPECT_EQ(admin.value(QStringLiteral("SELECT pg_terminate_backend(%1, 5000)").arg(pid)), "t");
    try {
        prepared();
        ADD_FAILURE() << "a statement on the lost session succeeded";
    } catch (const db::DatabaseError& e) {
        EXPECT_TRUE(e.message().startsWith(
            QStringLiteral("ORA-03113: end-of-file on communication channel")))
            << e.message().toStdString();
    }
    EXPECT_EQ(prepared(), before);
    reader.setHandle(nullptr);
}

} // namespace
