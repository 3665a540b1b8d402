// How long seeding the demo database takes, by number of notes: into a file, and with
// --server into fresh databases on the PostgreSQL server that the PG* environment names
// (its administrator creates and drops them).
// Usage: bench_erpdb_seed [--server] [NOTES...]   (default: 100000 1000000)
#include "erpdb/erpdb.h"
#include "erpdb/seed.h"
#include "erpdb/server.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QTemporaryDir>
#include <cstdio>
#include <ctime>
#include <libpq-fe.h>
#include <sqlite3.h>

namespace {

erpdb::CreateOptions createOptions() {
    erpdb::CreateOptions options;
    options.rolePassword = QStringLiteral("BENCHROLE");
    options.userPassword = QStringLiteral("BENCHUSER");
    // The benchmark's server is a throwaway one: its logins are its own.
    options.adoptExistingLogin = true;
    return options;
}

double cpuSeconds() {
    return static_cast<double>(std::clock()) / CLOCKS_PER_SEC;
}

// One line of the printed table. Both times cover the seed alone, while the size is that of the
// whole database afterwards.
struct Measure {
    erpdb::SeedCounts counts;
    double seconds = 0;
    double cpu = 0;
    double megabytes = 0;
};

// The seed alone, without making the database.
template <typename Connection>
void timedSeed(Connection* connection, const erpdb::SeedOptions& seed, Measure& m) {
    QElapsedTimer timer;
    timer.start();
    const double cpu = cpuSeconds();
    // The pointer type, sqlite3 or PGconn, selects the seed overload, so both targets are timed by
    // the same code.
    m.counts = erpdb::seed(connection, seed);
    m.seconds = timer.nsecsElapsed() / 1e9;
    m.cpu = cpuSeconds() - cpu;
}

Measure seedFile(const erpdb::SeedOptions& seed) {
    Measure m;
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("bench.db"));
    erpdb::createDatabase(path, createOptions());
    sqlite3* connection = nullptr;
    sqlite3_open(path.toUtf8().constData(), &connection);
    timedSeed(connection, seed, m);
    sqlite3_close(connection);
    // Read after the connection has closed but while dir still exists, because its destructor
    // removes the file on return.
    m.megabytes = QFileInfo(path).size() / 1048576.0;
    return m;
}

// Succeeds just for statements that return no rows: a SELECT yields PGRES_TUPLES_OK and would
// count as a failure here.
bool run(PGconn* admin, const QString& sql) {
    PGresult* r = PQexec(admin, sql.toUtf8().constData());
    const bool ok = PQresultStatus(r) == PGRES_COMMAND_OK;
    if (!ok)
        std::fprintf(stderr, "%s", PQresultErrorMessage(r));
    PQclear(r);
    return ok;
}

// Client CPU only: the server's work shows in the wall time.
Measure seedServer(const erpdb::SeedOptions& seed) {
    Measure m;
    // The process id keeps simultaneous runs apart. Every size in one run gets the same name, so
    // the database must be dropped before the next size starts.
    const QString name = QStringLiteral("varek_bench_%1").arg(QCoreApplication::applicationPid());
    // Only the database name is given, so libpq takes host, port and user from the PG*
    // environment. This connection stays on "postgres" because PostgreSQL refuses to drop the
    // database a session is connected to.
    PGconn* admin = PQconnectdb("dbname=postgres");
    if (PQstatus(admin) != CONNECTION_OK ||
        !run(admin, QStringLiteral("CREATE DATABASE %1").arg(name))) {
        std::fprintf(stderr, "no server: %s", PQerrorMessage(admin));
        PQfinish(admin);
        std::exit(1);
    }
    const QString conninfo = QStringLiteral("dbname=") + name;
    erpdb::createServerDatabase(conninfo, createOptions());
    PGconn* connection = PQconnectdb(conninfo.toUtf8().constData());
    timedSeed(connection, seed, m);
    PGresult* size = PQexec(connection, "SELECT pg_database_size(current_database())");
    m.megabytes = QByteArray(PQgetvalue(size, 0, 0)).toDouble() / 1048576.0;
    PQclear(size);
    PQfinish(connection);
    // FORCE ends sessions still attached to the database, which would otherwise block the drop.
    run(admin, QStringLiteral("DROP DATABASE %1 WITH (FORCE)").arg(name));
    // PostgreSQL refuses to drop a role that still owns objects or holds privileges on them, so
    // the database goes first.
    run(admin, QStringLiteral("DROP ROLE \"%1\"").arg(erpdb::serverRoleName(name)));
    PQfinish(admin);
    return m;
}

} // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    QStringList args = app.arguments().mid(1);
    // removeAll also strips the flag, leaving only the note counts in args for the loop below.
    const bool server = args.removeAll(QStringLiteral("--server")) > 0;
    QList<qint64> sizes;
    for (const QString& arg : args)
        sizes << arg.toLongLong();
    if (sizes.isEmpty())
        sizes = {100000, 1000000};
    std::printf("%8s %12s %12s %10s %10s %12s %10s\n", "target", "notes", "tax lines", "seconds",
                "cpu s", "notes/s", "size MB");
    for (const qint64 notes : sizes) {
        erpdb::SeedOptions seed;
        seed.notes = notes;
        // The date range is the same for every size, so the rows of the table differ in the number
        // of notes alone.
        seed.from = QDate(2025, 1, 1);
        seed.to = QDate(2025, 12, 31);
        const Measure m = server ? seedServer(seed) : seedFile(seed);
        // The rate uses wall time: 100,000 notes in 4 seconds print as 25000 notes/s.
        std::printf("%8s %12lld %12lld %10.2f %10.2f %12.0f %10.1f\n", server ? "server" : "file",
                    static_cast<long long>(m.counts.notes),
                    static_cast<long long>(m.counts.taxLines), m.seconds, m.cpu,
                    m.counts.notes / m.seconds, m.megabytes);
        // Shows each finished row while the next size runs, even when stdout is a pipe and
        // therefore fully buffered.
        std::fflush(stdout);
    }
    return 0;
}
