#pragma once
// Prepared statements of one connection, kept by SQL text and handed out one user at a time.

#include <QHash>
#include <QString>
#include <vector>

struct sqlite3;
struct sqlite3_stmt;

namespace db {

class StatementCache {
public:
    explicit StatementCache(sqlite3* db) : db_(db) {}
    ~StatementCache();
    StatementCache(const StatementCache&) = delete;
    StatementCache& operator=(const StatementCache&) = delete;

    /// A statement for `sql`, reused when one is idle. Raises DatabaseError.
    sqlite3_stmt* acquire(const QString& sql);
    /// Hands a statement back (reset, bindings cleared).
    void release(const QString& sql, sqlite3_stmt* statement);

private:
    sqlite3* db_;
    QHash<QString, std::vector<sqlite3_stmt*>> idle_;
    int idleCount_ = 0;
};

} // namespace db
