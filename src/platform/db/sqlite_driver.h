#pragma once
// The embedded backend: a connection to an SQLite file, with the layer's Oracle functions
// registered on it.

#include "driver.h"
#include "statement_cache.h"

struct sqlite3;

namespace db {

class ConnectParams;

class SqliteDriver final : public Driver {
public:
    /// Opens the file (":memory:" allowed) read-write, with a busy timeout and foreign keys.
    /// Raises DatabaseError (ORA-12154) when it cannot be opened.
    static std::unique_ptr<SqliteDriver> open(const QString& file);
    ~SqliteDriver() override;

    sqlite3* handle() const { return db_; }

    Backend backend() const override { return Backend::Sqlite; }
    SessionState& state() override;
    Translation translate(const QString& oracleSql,
                          const QMap<QString, BindType>& bindTypes) override;
    std::unique_ptr<Result> createResult(const QString& sql) override;
    void beginUnit() override;
    void commitUnit() override;
    void rollbackUnit() override;
    /// A read transaction, on a file in WAL mode only: elsewhere a reader held for a whole
    /// report would lock every other workstation's writes out.
    bool beginSnapshot() override;
    void endSnapshot() override;

private:
    explicit SqliteDriver(sqlite3* db);
    bool walMode();

    sqlite3* db_;
    StatementCache statements_;
};

} // namespace db
