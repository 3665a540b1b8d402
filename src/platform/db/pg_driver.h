#pragma once
// The server backend: a libpq connection to PostgreSQL, translating through the server's
// catalog and running the layer's functions server-side.

#include "driver.h"
#include "session_state.h"

#include <functional>
#include <memory>

struct pg_conn;

namespace db {

namespace detail {
class Context;
class PgStatementCache;
class PgPipeline;
} // namespace detail

class PgDriver final : public Driver {
public:
    /// Connects to `conninfo` (a "postgresql://" URI or a key/value string) as `user` with
    /// `password` when they are given (otherwise what the URI or the PG* environment says).
    /// Raises DatabaseError: ORA-01017 for a login the server refuses, ORA-12541 when no
    /// server answers within the connect time (10 s unless the URI says otherwise), ORA-12154
    /// otherwise. Never names the password.
    static std::unique_ptr<PgDriver> open(const QString& conninfo, const QString& user,
                                          const QString& password);
    ~PgDriver() override;

    /// The libpq connection, for work outside the layer (COPY, password hashing). Runs sent
    /// ahead and not taken are dropped first: the connection is the caller's until its next use
    /// through the layer.
    pg_conn* handle();

    /// Runs after the connection was established again, once the layer's own session setup
    /// is done (the connection hooks). What it raises fails that use; the next one retries.
    void setSessionSetup(std::function<void()> setup) { sessionSetup_ = std::move(setup); }

    Backend backend() const override { return Backend::PostgreSql; }
    SessionState& state() override { return state_; }
    Translation translate(const QString& oracleSql,
                          const QMap<QString, BindType>& bindTypes) override;
    std::unique_ptr<Result> createResult(const QString& sql) override;
    void beginUnit() override;
    void commitUnit() override;
    void rollbackUnit() override;
    bool sendAhead(const QString& sql, const QStringList& names, const std::vector<Param>& params,
                   const QStringList& boundTexts) override;
    bool beginSnapshot() override;
    void endSnapshot() override;

    /// Runs SQL text of the server's own dialect without binds (scripts, DDL). Raises
    /// DatabaseError with the server's error as an Oracle-style message.
    void execute(const QString& sql);

private:
    explicit PgDriver(pg_conn* conn);
    /// The session's NLS settings, for the server-side functions; a fresh translation context.
    void prepareSession();
    /// Every use starts here. A connection that was lost is established again with the same
    /// parameters and prepared anew (raising ORA-01017, ORA-12541 or ORA-03114 while the
    /// server is still away); inside a snapshot it is not, and ORA-03114 is raised instead.
    void ensureSession();

    pg_conn* conn_;
    SessionState state_;
    std::unique_ptr<detail::Context> context_;
    /// The statements this server session runs by name.
    std::unique_ptr<detail::PgStatementCache> statements_;
    /// Queries sent ahead, waiting to be taken.
    std::unique_ptr<detail::PgPipeline> pipeline_;
    std::function<void()> sessionSetup_;
    bool unitOwnsTransaction_ = false;
    bool inSnapshot_ = false;
    /// The session setup after a reconnect has not completed.
    bool unprepared_ = false;
};

} // namespace db
