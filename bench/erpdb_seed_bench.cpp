// How long seeding the demo database takes, by number of notes.
// Usage: bench_erpdb_seed [NOTES...]   (default: 100000 1000000)
#include "erpdb/erpdb.h"
#include "erpdb/seed.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QTemporaryDir>
#include <cstdio>
#include <sqlite3.h>

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    QList<qint64> sizes;
    for (const QString& arg : app.arguments().mid(1))
        sizes << arg.toLongLong();
    if (sizes.isEmpty())
        sizes = {100000, 1000000};
    std::printf("%12s %12s %10s %12s %10s\n", "notes", "tax lines", "seconds", "notes/s",
                "file MB");
    for (const qint64 notes : sizes) {
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("bench.db"));
        erpdb::CreateOptions options;
        options.rolePassword = QStringLiteral("BENCHROLE");
        options.userPassword = QStringLiteral("BENCHUSER");
        erpdb::createDatabase(path, options);
        sqlite3* connection = nullptr;
        sqlite3_open(path.toUtf8().constData(), &connection);
        erpdb::SeedOptions seed;
        seed.notes = notes;
        seed.from = QDate(2025, 1, 1);
        seed.to = QDate(2025, 12, 31);
        QElapsedTimer timer;
        timer.start();
        const erpdb::SeedCounts counts = erpdb::seed(connection, seed);
        const double seconds = timer.nsecsElapsed() / 1e9;
        sqlite3_close(connection);
        std::printf("%12lld %12lld %10.2f %12.0f %10.1f\n", static_cast<long long>(counts.notes),
                    static_cast<long long>(counts.taxLines), seconds, counts.notes / seconds,
                    QFileInfo(path).size() / 1048576.0);
        std::fflush(stdout);
    }
    return 0;
}
