/*
 * Keeps idle prepared statements by their exact SQL text, so that running the same text again
 * skips preparing it. acquire() takes a statement out of the cache, so two users of one text at
 * the same time get two statements, and release() puts it back. The destructor finalizes the idle
 * ones only; a statement still out belongs to its user.
 */
#include "statement_cache.h"

#include "errors.h"
#include "sqlite_error.h"
#include "statistics.h"

#include <sqlite3.h>

namespace db {

namespace {
// Limits the idle statements over all texts together; those in use are not counted.
constexpr int kMaxIdle = 256;
}

StatementCache::~StatementCache() {
    for (auto& list : idle_)
        for (sqlite3_stmt* s : list)
            sqlite3_finalize(s);
}

sqlite3_stmt* StatementCache::acquire(const QString& sql) {
    auto it = idle_.find(sql);
    if (it != idle_.end() && !it->empty()) {
        sqlite3_stmt* s = it->back();
        it->pop_back();
        --idleCount_;
        detail::countStatement(true);
        return s;
    }
    detail::countStatement(false);
    const QByteArray utf8 = sql.toUtf8();
    sqlite3_stmt* s = nullptr;
    const char* tail = nullptr;
    if (sqlite3_prepare_v3(db_, utf8.constData(), static_cast<int>(utf8.size()),
                           SQLITE_PREPARE_PERSISTENT, &s, &tail) != SQLITE_OK) {
        sqlite3_finalize(s);
        detail::throwSqliteError(db_);
    }
    // Blank text or a lone comment prepares without an error but yields no statement.
    if (!s)
        throw DatabaseError(QStringLiteral("ORA-00900: invalid SQL statement"));
    // Blanks and semicolons may follow the statement: "SELECT 1; " passes, while "SELECT 1; SELECT
    // 2" raises ORA-00933.
    while (tail && *tail &&
           (*tail == ' ' || *tail == '\n' || *tail == '\t' || *tail == '\r' || *tail == ';'))
        ++tail;
    if (tail && *tail) {
        sqlite3_finalize(s);
        throw DatabaseError(QStringLiteral("ORA-00933: SQL command not properly ended"));
    }
    return s;
}

void StatementCache::release(const QString& sql, sqlite3_stmt* statement) {
    sqlite3_reset(statement);
    // A reset keeps the bound values, which the next user would otherwise inherit in any parameter
    // it leaves unbound.
    sqlite3_clear_bindings(statement);
    if (idleCount_ >= kMaxIdle) {
        sqlite3_finalize(statement);
        return;
    }
    idle_[sql].push_back(statement);
    ++idleCount_;
}

} // namespace db
