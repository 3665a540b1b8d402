#pragma once
// Stands for a database connection that goes away: once `limit` progress calls have passed,
// every statement on the connection is interrupted, as a lost server fails each call.

#include <sqlite3.h>

namespace testsupport {

class FailingConnection {
public:
    explicit FailingConnection(sqlite3* db) : db_(db) {
        sqlite3_progress_handler(db_, 50, &FailingConnection::progress, this);
    }
    ~FailingConnection() { sqlite3_progress_handler(db_, 0, nullptr, nullptr); }
    FailingConnection(const FailingConnection&) = delete;
    FailingConnection& operator=(const FailingConnection&) = delete;

    /// Progress calls so far (a measure of the work done on the connection).
    long calls() const { return calls_; }
    /// Fails every statement after `limit` more calls; negative: never.
    void failAfter(long limit) { limit_ = limit < 0 ? -1 : calls_ + limit; }

private:
    static int progress(void* self) {
        auto* connection = static_cast<FailingConnection*>(self);
        ++connection->calls_;
        return connection->limit_ >= 0 && connection->calls_ > connection->limit_ ? 1 : 0;
    }

    sqlite3* db_;
    long calls_ = 0;
    long limit_ = -1;
};

} // namespace testsupport
