#include "pg_pipeline.h"

#include "libpq.h"
#include "pg_wait.h"

#include <poll.h>

namespace db::detail {

PgPipeline::~PgPipeline() {
    abandon();
}

QByteArray PgPipeline::key(const QByteArray& sql, int count, const char* const* values) {
    QByteArray key = sql;
    for (int i = 0; i < count; ++i) {
        // A value is its text after a marker byte, so NULL and '' differ.
        key += '\0';
        if (values[i]) {
            key += '\1';
            key += values[i];
        }
    }
    return key;
}

bool PgPipeline::send(const QByteArray& name, const QByteArray& key, int count,
                      const char* const* values) {
    if (failed_ || entries_.size() >= kMaxQueued)
        return false;
    if (!inPipeline_) {
        if (libpq().PQenterPipelineMode(conn_) != 1)
            return false;
        // Never blocked writing while the server waits for us to read its results.
        libpq().PQsetnonblocking(conn_, 1);
        inPipeline_ = true;
    }
    // A sync point after each run: its result comes back as soon as it is ready, and a failed
    // run spoils none after it beyond what its transaction does.
    if (libpq().PQsendQueryPrepared(conn_, name.constData(), count, values, nullptr, nullptr, 0) !=
        1)
        return false;
    entries_.push_back(Entry{key});
    if (libpq().PQpipelineSync(conn_) == 1 && flush())
        return true;
    // What was queued cannot be told apart any more: nothing is read back, and the next
    // statement meets the broken connection.
    failed_ = true;
    return false;
}

bool PgPipeline::flush() {
    for (;;) {
        const int pending = libpq().PQflush(conn_);
        if (pending <= 0)
            return pending == 0;
        const short ready = awaitSocket(conn_, POLLIN | POLLOUT);
        if (ready == 0)
            return false;
        // Reading what the server sent lets it go on and take more of what we send.
        if ((ready & POLLIN) && libpq().PQconsumeInput(conn_) != 1)
            return false;
    }
}

void PgPipeline::readNext() {
    Entry& entry = entries_[readCount_++];
    entry.read = true;
    if (failed_ || libpq().PQstatus(conn_) == CONNECTION_BAD)
        return;
    entry.result = getResult(conn_);
    if (!entry.result)
        return;
    // Then the end of this run's results, and its sync point.
    while (PGresult* rest = getResult(conn_))
        libpq().PQclear(rest);
    libpq().PQclear(getResult(conn_));
}

PGresult* PgPipeline::take(const QByteArray& key) {
    std::size_t index = 0;
    while (index < entries_.size() && entries_[index].key != key)
        ++index;
    if (index == entries_.size())
        return nullptr;
    while (readCount_ <= index)
        readNext();
    PGresult* result = entries_[index].result;
    entries_.erase(entries_.begin() + static_cast<std::ptrdiff_t>(index));
    --readCount_;
    if (result && libpq().PQresultStatus(result) == PGRES_PIPELINE_ABORTED) {
        libpq().PQclear(result);
        return nullptr;
    }
    return result;
}

void PgPipeline::finish() {
    while (readCount_ < entries_.size())
        readNext();
    if (!inPipeline_)
        return;
    inPipeline_ = false;
    if (failed_ || libpq().PQstatus(conn_) == CONNECTION_BAD)
        return;
    libpq().PQexitPipelineMode(conn_);
    libpq().PQsetnonblocking(conn_, 0);
}

void PgPipeline::clear() {
    finish();
    abandon();
}

void PgPipeline::abandon() {
    for (Entry& entry : entries_)
        libpq().PQclear(entry.result);
    entries_.clear();
    readCount_ = 0;
    inPipeline_ = false;
    failed_ = false;
}

} // namespace db::detail
