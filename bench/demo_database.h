#pragma once
// A demo ERP database for the benchmarks: a new file seeded by erpdb in a temporary folder,
// and a session on it prepared as the host prepares one, under the alias "Data_Base".

#include "erpdb/seed.h"
#include "platform/db/connection.h"
#include "platform/db/database.h"

#include <QTemporaryDir>
#include <memory>

namespace bench {

class DemoDatabase {
public:
    /// Creates and seeds the database; prints how long seeding took.
    explicit DemoDatabase(const erpdb::SeedOptions& options);
    ~DemoDatabase();

    const erpdb::SeedCounts& counts() const { return counts_; }
    QString path() const { return path_; }
    /// Administration connection (plain SQLite, no role check) for extra rows.
    sqlite3* admin() const { return admin_; }

    /// Opens the session (role, NLS, company 1) and the alias "Data_Base" over it.
    void connect();
    db::Connection& connection() { return *connection_; }

private:
    QTemporaryDir dir_;
    QString path_;
    QString rolePassword_;
    QString userPassword_;
    sqlite3* admin_ = nullptr;
    erpdb::SeedCounts counts_;
    std::unique_ptr<db::Connection> connection_;
    db::Database database_;
};

/// Wall and CPU seconds of the process since construction.
class Stopwatch {
public:
    Stopwatch();
    double wallSeconds() const;
    double cpuSeconds() const;

private:
    double wall_;
    double cpu_;
};

/// The peak resident set of the process so far, in megabytes.
double peakMegabytes();

} // namespace bench
