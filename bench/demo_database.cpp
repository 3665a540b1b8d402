/*
 * Creates and seeds a SQLite file in a temporary folder, then opens a session on it for the
 * benchmarks to query. The constructor makes the database with two fresh random passwords, opens a
 * raw administration connection, seeds through it and installs the connection hook. connect() must
 * follow before connection() is used, and it presents the same two passwords for the login and the
 * role. The stopwatch subtracts clock readings taken at construction from current ones.
 */
#include "demo_database.h"

#include "erpdb/erpdb.h"
#include "platform/db/session.h"

#include <QFile>
#include <QRandomGenerator>
#include <cstdio>
#include <ctime>
#include <sqlite3.h>
#include <stdexcept>
#include <sys/resource.h>

namespace bench {

namespace {

QString randomPassword() {
    static const char alphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789";
    QString password;
    // The first character comes from the 26 letters and the other 23 from all 36 entries, so a
    // password never starts with a digit.
    for (int i = 0; i < 24; ++i)
        password += QLatin1Char(alphabet[QRandomGenerator::global()->bounded(i == 0 ? 26 : 36)]);
    return password;
}

void run(sqlite3* connection, const QString& sql) {
    char* error = nullptr;
    if (sqlite3_exec(connection, sql.toUtf8().constData(), nullptr, nullptr, &error) != SQLITE_OK) {
        // Copied before sqlite3_free releases the buffer; SQLite can leave the pointer null, hence
        // the fallback text.
        const std::string message = error ? error : "unknown error";
        sqlite3_free(error);
        throw std::runtime_error(message);
    }
}

double nowSeconds(clockid_t clock) {
    timespec t{};
    clock_gettime(clock, &t);
    return t.tv_sec + t.tv_nsec / 1e9;
}

} // namespace

DemoDatabase::DemoDatabase(const erpdb::SeedOptions& options)
    : path_(dir_.filePath(QStringLiteral("demo.db"))), rolePassword_(randomPassword()),
      userPassword_(randomPassword()) {
    erpdb::CreateOptions create;
    create.rolePassword = rolePassword_;
    create.userPassword = userPassword_;
    erpdb::createDatabase(path_, create);
    if (sqlite3_open(QFile::encodeName(path_).constData(), &admin_) != SQLITE_OK)
        throw std::runtime_error("cannot open the demo database");
    const Stopwatch clock;
    counts_ = erpdb::seed(admin_, options);
    std::printf("seeded %lld notes, %lld tax lines: %.2f s wall, %.2f s CPU\n",
                static_cast<long long>(counts_.notes), static_cast<long long>(counts_.taxLines),
                clock.wallSeconds(), clock.cpuSeconds());
    erpdb::installConnectionHook();
}

DemoDatabase::~DemoDatabase() {
    // database_ was handed a raw pointer to the connection, so it closes before the connection is
    // destroyed. The folder goes last, when dir_ is destroyed after this body.
    database_.close();
    connection_.reset();
    sqlite3_close(admin_);
}

void DemoDatabase::connect() {
    connection_ =
        db::Connection::open(db::Session::defaultSession(),
                             db::ConnectParams({QStringLiteral("SERVER NAME=") + path_,
                                                QStringLiteral("USER NAME=VAREK"),
                                                QStringLiteral("PASSWORD=") + userPassword_}));
    sqlite3* c = connection_->sqlite();
    run(c, QStringLiteral("SELECT ORA_SET_ROLE('%1', '%2')")
               .arg(QString::fromLatin1(erpdb::kRole), rolePassword_));
    run(c, QStringLiteral(
               "SELECT VAREK__SET_NLS_PARAMETERS(); SELECT VAREK__PKG_VAREK__SET_EMPRESA(1)"));
    database_.setDatabaseName(QStringLiteral("Data_Base"));
    database_.setHandle(connection_.get());
}

Stopwatch::Stopwatch()
    : wall_(nowSeconds(CLOCK_MONOTONIC)), cpu_(nowSeconds(CLOCK_PROCESS_CPUTIME_ID)) {}

double Stopwatch::wallSeconds() const {
    return nowSeconds(CLOCK_MONOTONIC) - wall_;
}

double Stopwatch::cpuSeconds() const {
    // This clock adds up every thread of the process, so CPU seconds can exceed wall seconds.
    return nowSeconds(CLOCK_PROCESS_CPUTIME_ID) - cpu_;
}

double peakMegabytes() {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return usage.ru_maxrss / 1024.0;
}

} // namespace bench
