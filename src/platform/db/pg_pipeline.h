#pragma once
// Queries sent ahead on a server connection (libpq's pipeline mode): the server runs them while
// the client works on the rows before, and a later run of the same query with the same binds
// takes the result waiting for it instead of a round trip of its own. A report's per-footer
// summary is the case: thousands of small queries, each otherwise waited for in turn.

#include <QByteArray>
#include <deque>
#include <libpq-fe.h>

namespace db::detail {

class PgPipeline {
public:
    explicit PgPipeline(PGconn* conn) : conn_(conn) {}
    ~PgPipeline();
    PgPipeline(const PgPipeline&) = delete;
    PgPipeline& operator=(const PgPipeline&) = delete;

    /// Sends a run of the prepared statement `name` with `count` text values (nullptr: NULL),
    /// remembered under `key` (the statement and its values, see key()). Returns false, having
    /// sent nothing, when kMaxQueued runs are already waiting or the send failed.
    bool send(const QByteArray& name, const QByteArray& key, int count, const char* const* values);
    /// The result of the first run sent under `key`, read off the connection after those sent
    /// before it; the caller owns it. nullptr when none was sent, or it was cut short by an
    /// earlier failure in the pipeline: the caller runs the query itself.
    PGresult* take(const QByteArray& key);
    /// Reads what is still on its way and leaves pipeline mode, keeping the results for take():
    /// before a synchronous command that only reads (a catalog lookup, a prepare).
    void finish();
    /// finish(), then drops every result not taken: before any other use of the connection, so
    /// no result taken later predates what the session did since it was sent.
    void clear();
    /// Forgets everything without reading: the connection is being reset or closed.
    void abandon();

    bool empty() const { return entries_.empty(); }

    /// The statement and its bound values as one comparable key.
    static QByteArray key(const QByteArray& sql, int count, const char* const* values);

    static constexpr int kMaxQueued = 256;

private:
    struct Entry {
        QByteArray key;
        PGresult* result = nullptr;
        bool read = false;
    };
    /// Reads the next entry's result off the connection.
    void readNext();
    bool flush();

    PGconn* conn_;
    std::deque<Entry> entries_;
    /// Entries before this index have been read off the connection.
    std::size_t readCount_ = 0;
    bool inPipeline_ = false;
    /// A send failed half-way: the connection's queue no longer matches the entries.
    bool failed_ = false;
};

} // namespace db::detail
