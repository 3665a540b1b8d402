/*
 * Runs SQL on an SQLite file through prepared statements borrowed from a per-connection cache.
 * open() picks the file name and flags, configures the connection and hands it to a driver, which
 * closes it on destruction. createResult() prepares the text at once, but nothing runs until
 * exec() binds the values and takes the first step; next() then moves row by row and value() reads
 * the current row. A result refers to the driver's cache and returns its statement there, so it
 * must be destroyed before the driver. Units are savepoints, while a snapshot is a whole
 * transaction, begun only when none is open.
 */
#include "sqlite_driver.h"

#include "column_value.h"
#include "context.h"
#include "errors.h"
#include "platform/core/file_access.h"
#include "session_state.h"
#include "sqlite_error.h"

#include <QFileInfo>
#include <QUrl>
#include <sqlite3.h>

namespace db {

namespace {

constexpr int kBusyTimeoutMs = 5000;

struct OpenTarget {
    QByteArray name;
    int flags;
};

// A connection is used by one thread at a time (the one that opened it), so SQLite need not
// lock it on every call.
constexpr int kOneThread = SQLITE_OPEN_NOMUTEX;
// Without SQLITE_OPEN_CREATE, opening a path that does not exist fails instead of leaving a new
// empty database there.
constexpr int kReadWrite = SQLITE_OPEN_READWRITE | SQLITE_OPEN_URI | kOneThread;

// SQLite counts every allocation under a global lock for statistics nothing here reads. The
// setting holds only before SQLite's first use, so it is made when this library loads.
[[maybe_unused]] const bool memoryStatisticsOff = [] {
    return sqlite3_config(SQLITE_CONFIG_MEMSTATUS, 0) == SQLITE_OK;
}();

// A write-protected file, or one in a write-protected folder (read-only media, a share), is
// opened read-only, so that reading works and a write fails with ORA-16000. Without its WAL
// file and a folder to create it in, SQLite can read the file only as immutable: nothing can
// change it from here then.
OpenTarget openTarget(const QString& file) {
    const QFileInfo info(file);
    // URIs and in-memory names are passed on as given. So is a path with no file behind it, where
    // the open itself then reports the failure.
    if (file.startsWith(QLatin1String("file:")) || file == QLatin1String(":memory:") ||
        !info.isFile())
        return {file.toUtf8(), kReadWrite};
    // The folder counts as well as the file, because SQLite creates its journal and WAL files
    // beside the database.
    const bool folderProtected = core::isWriteProtected(info.absolutePath());
    if (!folderProtected && !core::isWriteProtected(file))
        return {file.toUtf8(), kReadWrite};
    QByteArray uri =
        QUrl::fromLocalFile(info.absoluteFilePath()).toString(QUrl::FullyEncoded).toUtf8() +
        "?mode=ro";
    // An immutable file is read without locks and without looking at a WAL, so the option is left
    // out when a "-wal" file exists: commits still held there would be missed.
    if (folderProtected && !QFileInfo::exists(file + QStringLiteral("-wal")))
        uri += "&immutable=1";
    return {uri, SQLITE_OPEN_READONLY | SQLITE_OPEN_URI | kOneThread};
}

// The declared type wins. An expression such as count(*) has no declaration, so its type comes
// from the storage class in the current row; the statement must then stand on a row, and a NULL
// there gives Unknown.
FieldType runtimeType(sqlite3_stmt* stmt, int column) {
    if (const char* decl = sqlite3_column_decltype(stmt, column)) {
        const FieldType t =
            detail::fieldTypeOf(detail::typeFromDeclaration(QString::fromUtf8(decl)));
        if (t != FieldType::Unknown)
            return t;
    }
    switch (sqlite3_column_type(stmt, column)) {
    case SQLITE_INTEGER:
    case SQLITE_FLOAT:
        return FieldType::Float;
    case SQLITE_BLOB:
        return FieldType::Blob;
    case SQLITE_TEXT:
        return FieldType::String;
    default:
        return FieldType::Unknown;
    }
}

/// A prepared statement borrowed from the connection's cache while it runs.
class SqliteResult final : public Result {
public:
    SqliteResult(sqlite3* db, StatementCache& cache, QString sql)
        : db_(db), cache_(cache), sql_(std::move(sql)), stmt_(cache_.acquire(sql_)) {}
    ~SqliteResult() override { cache_.release(sql_, stmt_); }

    // Named values take parameters 1 to n and the bound texts follow: with two names, the first
    // text is parameter 3. A result serves one run, as done_ is not cleared and the statement is
    // not reset for another.
    void exec(const QStringList& names, const std::vector<Param>& params,
              const QStringList& boundTexts) override {
        bind(names, params);
        bindTexts(static_cast<int>(names.size()), boundTexts);
        // The first step runs the statement; its row (if any) is the first one read.
        hasPending_ = step();
    }

    // Hands out the row exec() already fetched before stepping again. With two rows, exec()
    // reaches row 1, the first call returns it without a step, the second steps to row 2 and the
    // third finds the end.
    bool next() override {
        if (hasPending_) {
            hasPending_ = false;
            return true;
        }
        return step();
    }
    // Turns true once a step has found the end, so it is still false while the last row is being
    // read; after exec() on an empty result it is true at once.
    bool atEnd() const override { return done_ && !hasPending_; }
    int columnCount() const override { return sqlite3_column_count(stmt_); }
    QString columnName(int column) const override {
        return QString::fromUtf8(sqlite3_column_name(stmt_, column));
    }
    FieldType columnType(int column) const override { return runtimeType(stmt_, column); }

    // The storage class of the value in this row chooses the conversion, and the requested type
    // only shapes numbers and texts. The decimal character is read from the session on each such
    // call, so a change applies from the next value on.
    core::Variant value(int column, FieldType type) const override {
        const int storage = sqlite3_column_type(stmt_, column);
        if (storage == SQLITE_NULL)
            return core::Variant::null();
        if (storage == SQLITE_BLOB) {
            // The QByteArray copies the bytes, since SQLite's pointer ends with the next step. A
            // zero-length blob gives a null pointer and length 0, which makes an empty array.
            const auto* data = static_cast<const char*>(sqlite3_column_blob(stmt_, column));
            return core::Variant::fromBytes(QByteArray(data, sqlite3_column_bytes(stmt_, column)));
        }
        const QChar decimal = sessionState(db_).decimalCharacter();
        if (storage == SQLITE_INTEGER || storage == SQLITE_FLOAT) {
            return detail::numberValue(sqlite3_column_double(stmt_, column), type, decimal);
        }
        const QString text =
            QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(stmt_, column)),
                              sqlite3_column_bytes(stmt_, column));
        return detail::textValue(text, type, decimal);
    }

    // sqlite3_changes() keeps the count of the connection's last write, so a query would report an
    // earlier statement's rows; read-only statements therefore give 0. Read it before another
    // statement writes on this connection.
    int rowsAffected() const override {
        return sqlite3_stmt_readonly(stmt_) == 0 ? sqlite3_changes(db_) : 0;
    }

private:
    bool step() {
        // Stepping a finished statement would start it again, and an INSERT would insert twice.
        if (done_)
            return false;
        const int rc = sqlite3_step(stmt_);
        if (rc == SQLITE_ROW)
            return true;
        done_ = true;
        if (rc != SQLITE_DONE) {
            // The reset ends the failed statement's hold on the database before the exception
            // leaves. It reports the step's error once more, so the connection still has it for
            // throwSqliteError().
            sqlite3_reset(stmt_);
            detail::throwSqliteError(db_, stmt_);
        }
        return false;
    }

    // Parameter i takes the value named by names[i - 1]. The loop ends at the shorter of the two
    // counts, which leaves parameters beyond the names to bindTexts().
    void bind(const QStringList& names, const std::vector<Param>& params) {
        const int count = sqlite3_bind_parameter_count(stmt_);
        for (int i = 1; i <= count && i <= names.size(); ++i) {
            const Param& param = boundParam(params, names[i - 1]);
            const core::Variant& v = param.value();
            int rc = SQLITE_OK;
            // Null is tested before the type, so a null date or number is bound as NULL and not
            // converted.
            if (v.isNull()) {
                rc = sqlite3_bind_null(stmt_, i);
            } else {
                switch (param.dataType()) {
                case Param::Type::Float:
                    rc = sqlite3_bind_double(stmt_, i, v.toDouble());
                    break;
                case Param::Type::Integer:
                    rc = sqlite3_bind_int64(stmt_, i, v.toInt());
                    break;
                case Param::Type::Date:
                case Param::Type::DateTime: {
                    // Dates are bound as ISO text. The buffer is gone at the end of this case, so
                    // SQLITE_TRANSIENT makes SQLite take its own copy.
                    const QByteArray iso = v.toDateTime().toIso().toUtf8();
                    rc = sqlite3_bind_text(stmt_, i, iso.constData(), static_cast<int>(iso.size()),
                                           SQLITE_TRANSIENT);
                    break;
                }
                default: {
                    const QByteArray text = v.toString().toUtf8();
                    rc = sqlite3_bind_text(stmt_, i, text.constData(),
                                           static_cast<int>(text.size()), SQLITE_TRANSIENT);
                    break;
                }
                }
            }
            if (rc != SQLITE_OK)
                detail::throwSqliteError(db_);
        }
    }

    void bindTexts(int after, const QStringList& texts) {
        for (int i = 0; i < texts.size(); ++i) {
            const QByteArray text = texts[i].toUtf8();
            // SQLite numbers parameters from 1, hence the + 1: after = 2 and i = 0 give parameter
            // 3.
            if (sqlite3_bind_text(stmt_, after + i + 1, text.constData(),
                                  static_cast<int>(text.size()), SQLITE_TRANSIENT) != SQLITE_OK)
                detail::throwSqliteError(db_);
        }
    }

    sqlite3* db_;
    StatementCache& cache_;
    QString sql_;
    // Members are initialised in declaration order and acquire() reads sql_, so this has to stay
    // below cache_ and sql_.
    sqlite3_stmt* stmt_;
    bool done_ = false;
    // True while the row fetched by exec() has not yet been handed out by next().
    bool hasPending_ = false;
};

} // namespace

SqliteDriver::SqliteDriver(sqlite3* db) : db_(db), statements_(db) {}

std::unique_ptr<SqliteDriver> SqliteDriver::open(const QString& file) {
    sqlite3* db = nullptr;
    const OpenTarget target = openTarget(file);
    if (sqlite3_open_v2(target.name.constData(), &db, target.flags, nullptr) != SQLITE_OK) {
        // A failed open usually still yields a handle that has to be closed; closing a null one
        // does nothing.
        sqlite3_close_v2(db);
        throw DatabaseError(
            QStringLiteral("ORA-12154: TNS:could not resolve the connect identifier specified"));
    }
    sqlite3_busy_timeout(db, kBusyTimeoutMs);
    // SQLite keeps this setting per connection and ignores a change inside a transaction, so it is
    // made before any statement can open one.
    sqlite3_exec(db, "PRAGMA foreign_keys = ON", nullptr, nullptr, nullptr);
    // The constructor is private, which std::make_unique could not call.
    return std::unique_ptr<SqliteDriver>(new SqliteDriver(db));
}

bool SqliteDriver::walMode() {
    const std::unique_ptr<Result> mode = createResult(QStringLiteral("PRAGMA journal_mode"));
    mode->exec({}, {}, {});
    return mode->next() && mode->value(0, FieldType::String).toString() == u"wal";
}

SqliteDriver::~SqliteDriver() {
    // The statements are finalized after this; close_v2 waits for them.
    sqlite3_close_v2(db_);
}

SessionState& SqliteDriver::state() {
    return sessionState(db_);
}

Translation SqliteDriver::translate(const QString& oracleSql,
                                    const QMap<QString, BindType>& bindTypes) {
    return db::translate(db_, oracleSql, bindTypes);
}

std::unique_ptr<Result> SqliteDriver::createResult(const QString& sql) {
    return std::make_unique<SqliteResult>(db_, statements_, sql);
}

// Outside a transaction the savepoint opens one, and releasing it commits. Inside one, the release
// only merges the changes into the surrounding work. Nested units may share the name, as SQLite
// takes the most recent match.
void SqliteDriver::beginUnit() {
    sqlite3_exec(db_, "SAVEPOINT ora_block", nullptr, nullptr, nullptr);
}

void SqliteDriver::commitUnit() {
    sqlite3_exec(db_, "RELEASE ora_block", nullptr, nullptr, nullptr);
}

void SqliteDriver::rollbackUnit() {
    // ROLLBACK TO undoes the changes but leaves the savepoint open; the RELEASE removes it and
    // ends a transaction it had opened.
    sqlite3_exec(db_, "ROLLBACK TO ora_block", nullptr, nullptr, nullptr);
    sqlite3_exec(db_, "RELEASE ora_block", nullptr, nullptr, nullptr);
}

bool SqliteDriver::beginSnapshot() {
    // BEGIN fails inside an open transaction, so the answer there is false, as it is outside WAL
    // mode, and nothing has been started.
    if (!sqlite3_get_autocommit(db_) || !walMode())
        return false;
    if (sqlite3_exec(db_, "BEGIN", nullptr, nullptr, nullptr) != SQLITE_OK)
        detail::throwSqliteError(db_);
    // The snapshot is taken by the first read after BEGIN: take it now.
    if (sqlite3_exec(db_, "SELECT count(*) FROM sqlite_master", nullptr, nullptr, nullptr) !=
        SQLITE_OK) {
        // The error is read from the connection before ROLLBACK, which would replace it; the
        // exception then goes on once the transaction is closed.
        try {
            detail::throwSqliteError(db_);
        } catch (...) {
            sqlite3_exec(db_, "ROLLBACK", nullptr, nullptr, nullptr);
            throw;
        }
    }
    return true;
}

// Commits whatever transaction is open, not just a snapshot, so call it only after beginSnapshot()
// returned true.
void SqliteDriver::endSnapshot() {
    if (sqlite3_get_autocommit(db_))
        return;
    // A failed COMMIT can leave the transaction open; the rollback ends it.
    if (sqlite3_exec(db_, "COMMIT", nullptr, nullptr, nullptr) != SQLITE_OK)
        sqlite3_exec(db_, "ROLLBACK", nullptr, nullptr, nullptr);
}

} // namespace db
