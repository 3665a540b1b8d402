/*
 * Runs translated statements on one libpq connection and hands their rows back as layer values,
 * raising server errors as Oracle-style messages. A use first passes through ensureSession, which
 * reconnects and prepares the session again after a loss. Results share the driver's connection,
 * statement cache and pipeline of runs sent ahead, so code that issues its own command must first
 * finish or clear that pipeline. A process-wide DDL counter serves as the version that tells
 * catalogs and prepared statements when they are stale. Units and snapshots open transactions on
 * the same connection, and a snapshot forbids reconnecting until it ends.
 */
#include "pg_driver.h"

#include "column_value.h"
#include "context.h"
#include "errors.h"
#include "layer_settings.h"
#include "libpq.h"
#include "pg_connect.h"
#include "pg_error.h"
#include "pg_pipeline.h"
#include "pg_statements.h"
#include "pg_wait.h"
#include "printer.h"
#include "statistics.h"

#include <QRegularExpression>
#include <atomic>
#include <charconv>

namespace db {

namespace {

// Type OIDs of the server's built-in types (pg_type.h is a server header).
constexpr Oid kBool = 16, kBytea = 17, kInt8 = 20, kInt2 = 21, kInt4 = 23, kText = 25, kOid = 26,
              kFloat4 = 700, kFloat8 = 701, kDate = 1082, kTimestamp = 1114, kTimestampTz = 1184,
              kNumeric = 1700;

// DDL run through any server connection of the process; the catalogs forget what they read.
std::atomic<qint64> ddlCounter{0};

struct ResultDeleter {
    void operator()(PGresult* r) const { libpq().PQclear(r); }
};
using ResultPtr = std::unique_ptr<PGresult, ResultDeleter>;

// The lost connection is tested first, because a result left by a broken connection would
// otherwise read as an ordinary statement error. Without a result there are no error fields to
// read, so the connection's own message is used.
[[noreturn]] void throwResult(const PGresult* result, PGconn* conn) {
    if (detail::connectionLost(conn))
        throw DatabaseError(detail::lostMessage(result, conn));
    if (!result)
        throw DatabaseError(detail::oracleMessage(
            QString(), QString::fromUtf8(libpq().PQerrorMessage(conn)).trimmed()));
    throw DatabaseError(detail::oracleMessage(result));
}

// For statements without binds. A null result counts as a fatal error, so the caller gets either a
// usable result, which it owns, or a DatabaseError.
ResultPtr run(PGconn* conn, const QString& sql) {
    ResultPtr r(detail::exec(conn, sql.toUtf8().constData()));
    const ExecStatusType status = r ? libpq().PQresultStatus(r.get()) : PGRES_FATAL_ERROR;
    if (status != PGRES_COMMAND_OK && status != PGRES_TUPLES_OK)
        throwResult(r.get(), conn);
    return r;
}

// The numeric types, oid included, share one field type. A type not listed here is reported as a
// string.
FieldType typeOfOid(Oid oid) {
    switch (oid) {
    case kInt2:
    case kInt4:
    case kInt8:
    case kOid:
    case kFloat4:
    case kFloat8:
    case kNumeric:
        return FieldType::Float;
    case kBytea:
        return FieldType::Blob;
    case kDate:
    case kTimestamp:
    case kTimestampTz:
        return FieldType::DateTime;
    default:
        return FieldType::String;
    }
}

bool isNumberOid(Oid oid) {
    return typeOfOid(oid) == FieldType::Float;
}

// to_chars without a precision writes the shortest digits that read back as the same double,
// whatever the locale: 0.1 becomes "0.1", not "0.1000000000000000055". It writes no terminating
// zero, so the length comes from the end pointer.
QByteArray shortestText(double value) {
    char buffer[64];
    const auto r = std::to_chars(buffer, buffer + sizeof buffer, value);
    return QByteArray(buffer, static_cast<qsizetype>(r.ptr - buffer));
}

/// The highest "$N" a statement uses, and which of 1..N it uses.
std::vector<bool> placeholdersUsed(const QString& sql) {
    static const QRegularExpression placeholder(QStringLiteral("\\$(\\d+)"));
    std::vector<bool> used;
    auto it = placeholder.globalMatch(sql);
    while (it.hasNext()) {
        const int n = it.next().captured(1).toInt();
        // Numbers may come in any order and repeat, so the vector grows to the highest one seen:
        // "$3 ... $1" yields three entries, true, false, true.
        if (n > static_cast<int>(used.size()))
            used.resize(n, false);
        used[n - 1] = true;
    }
    return used;
}

/// A statement's binds as the text values libpq sends: the caller's parameters by position,
/// then the statement's own bound texts; a "$N" the statement never uses goes as untyped text.
struct BoundValues {
    // With two names and one bound text, $1 and $2 take the caller's parameters and $3 takes
    // boundTexts[0], since own = 2 - 2 = 0. The count comes from the highest placeholder in the
    // SQL, not from the lists, so surplus parameters are not sent.
    BoundValues(const QString& statement, const QStringList& names,
                const std::vector<Param>& params, const QStringList& boundTexts)
        : sql(statement.toUtf8()) {
        const std::vector<bool> used = placeholdersUsed(statement);
        const int count = static_cast<int>(used.size());
        // Sized once, before any pointer is taken: values points into the buffers of texts, which
        // must stay unchanged from then on.
        texts.resize(count);
        values.assign(count, nullptr);
        types.assign(count, 0);
        for (int i = 0; i < count; ++i) {
            const qsizetype own = i - names.size();
            if (own >= 0 && own < boundTexts.size()) {
                texts[i] = boundTexts[own].toUtf8();
                values[i] = texts[i].constData();
                continue;
            }
            // In "$1 ... $3" the server still expects three parameters but cannot infer a type for
            // $2, which nothing refers to. Naming it text, with a null value, keeps the statement
            // from being rejected.
            if (!used[i] || i >= names.size()) {
                types[i] = kText;
                continue;
            }
            const Param& param = boundParam(params, names[i]);
            const core::Variant& v = param.value();
            // The value pointer stays null, which libpq sends as SQL NULL, and type 0 leaves the
            // server to infer the type from the context.
            if (v.isNull())
                continue;
            switch (param.dataType()) {
            case Param::Type::Float:
                texts[i] = shortestText(v.toDouble());
                break;
            case Param::Type::Integer:
                texts[i] = QByteArray::number(v.toInt());
                break;
            case Param::Type::Date:
            case Param::Type::DateTime:
                texts[i] = v.toDateTime().toIso().toUtf8();
                break;
            default:
                texts[i] = v.toString().toUtf8();
                break;
            }
            values[i] = texts[i].constData();
        }
    }
    // The pointers in values belong to the buffers held by this object's texts, so the object is
    // used where it was built and not copied.
    BoundValues(const BoundValues&) = delete;
    BoundValues& operator=(const BoundValues&) = delete;

    int count() const { return static_cast<int>(values.size()); }
    // sendAhead and PgResult::exec both build their key here, so a run sent ahead is found again
    // only when SQL text, count and values agree.
    QByteArray key() const { return detail::PgPipeline::key(sql, count(), values.data()); }

    QByteArray sql;
    std::vector<QByteArray> texts;
    std::vector<const char*> values;
    std::vector<Oid> types;
};

// The rows of one statement, either held whole or read through a cursor in batches. It borrows the
// driver's connection, state, cache and pipeline, so it must not outlive the driver.
class PgResult final : public Result {
public:
    PgResult(PGconn* conn, const SessionState& state, QString sql, std::atomic<qint64>& ddlCount,
             detail::PgStatementCache& statements, detail::PgPipeline& pipeline)
        : conn_(conn), state_(state), sql_(std::move(sql)), ddlCount_(ddlCount),
          statements_(statements), pipeline_(pipeline) {}

    // Only a request: exec honours it for a query inside a healthy open transaction, and otherwise
    // reads the result whole.
    void readInBatches() override { batched_ = true; }

    void exec(const QStringList& names, const std::vector<Param>& params,
              const QStringList& boundTexts) override {
        // Must live until the statement has been sent, as libpq is given pointers into it.
        const BoundValues bound(sql_, names, params, boundTexts);
        // A matching run sent ahead already has its result, which this object then owns. Without a
        // match, the caller has departed from the expected sequence, so the remaining runs are
        // dropped before a new command uses the connection.
        PGresult* ahead = pipeline_.take(bound.key());
        if (ahead)
            detail::countRunTakenAhead();
        else
            pipeline_.clear();
        // A cursor declared without HOLD exists only inside a transaction. PQTRANS_INTRANS also
        // rules out a transaction already aborted by an error, where DECLARE would fail.
        if (!ahead && batched_ && isQuery(bound.sql) &&
            libpq().PQtransactionStatus(conn_) == PQTRANS_INTRANS) {
            declare(bound);
            return;
        }
        result_.reset(ahead ? ahead
                            : statements_.exec(conn_, bound.sql, bound.count(), bound.types.data(),
                                               bound.values.data(), ddlCount_.load()));
        const ExecStatusType status =
            result_ ? libpq().PQresultStatus(result_.get()) : PGRES_FATAL_ERROR;
        if (status != PGRES_COMMAND_OK && status != PGRES_TUPLES_OK)
            throwResult(result_.get(), conn_);
        // The command tag names what ran, such as "CREATE TABLE". Raising the counter makes
        // catalogs read the schema afresh and gives later statements a new version in the
        // statement cache.
        if (status == PGRES_COMMAND_OK) {
            const QByteArray tag = libpq().PQcmdStatus(result_.get());
            if (tag.startsWith("CREATE") || tag.startsWith("DROP") || tag.startsWith("ALTER"))
                ++ddlCount_;
        }
        // A command that returns no rows leaves 0 here, so the first next() is false.
        rows_ = libpq().PQntuples(result_.get());
    }

    // row_ starts at -1, before the first row. At the end of a batch a cursor result fetches the
    // next one, which sets row_ back to -1, so the increment below lands on its row 0. Past the
    // end row_ stays at rows_, and further calls keep returning false.
    bool next() override {
        if (row_ + 1 >= rows_ && !cursor_.isEmpty() && more_)
            fetch();
        if (row_ + 1 >= rows_) {
            row_ = rows_;
            return false;
        }
        ++row_;
        return true;
    }
    // Answers without fetching. While more_ is set it says false, even if the next fetch turns out
    // to be empty.
    bool atEnd() const override { return row_ + 1 >= rows_ && !more_; }
    int columnCount() const override { return result_ ? libpq().PQnfields(result_.get()) : 0; }
    QString columnName(int column) const override {
        return QString::fromUtf8(libpq().PQfname(result_.get(), column)).toUpper();
    }
    FieldType columnType(int column) const override {
        return typeOfOid(libpq().PQftype(result_.get(), column));
    }

    // Converts the text form libpq delivers. SQL NULL must be tested first, because PQgetvalue
    // returns an empty string for it, the same as for a real empty text.
    core::Variant value(int column, FieldType type) const override {
        const Libpq& pq = libpq();
        PGresult* r = result_.get();
        if (pq.PQgetisnull(r, row_, column))
            return core::Variant::null();
        const Oid oid = pq.PQftype(r, column);
        const char* raw = pq.PQgetvalue(r, row_, column);
        const int length = pq.PQgetlength(r, row_, column);
        // The server sends bytea as escaped text. PQunescapeBytea allocates the decoded bytes, so
        // they are copied into the QByteArray before PQfreemem releases them.
        if (oid == kBytea) {
            size_t size = 0;
            unsigned char* bytes =
                pq.PQunescapeBytea(reinterpret_cast<const unsigned char*>(raw), &size);
            const QByteArray data(reinterpret_cast<const char*>(bytes),
                                  static_cast<qsizetype>(size));
            pq.PQfreemem(bytes);
            return core::Variant::fromBytes(data);
        }
        const QString text = QString::fromUtf8(raw, length);
        const QChar decimal = state_.decimalCharacter();
        if (isNumberOid(oid)) {
            return detail::numberValue(text.toDouble(), type, decimal);
        }
        // Booleans arrive as "t" or "f" and are handed on as the numbers 1 and 0.
        if (oid == kBool)
            return core::Variant(text == u"t" ? 1.0 : 0.0);
        return detail::textValue(text, type, decimal);
    }

    // Queries end with PGRES_TUPLES_OK and therefore report 0. For commands without a row count,
    // such as CREATE TABLE, PQcmdTuples returns an empty string, which also converts to 0.
    int rowsAffected() const override {
        if (!result_ || libpq().PQresultStatus(result_.get()) != PGRES_COMMAND_OK)
            return 0;
        return QByteArray(libpq().PQcmdTuples(result_.get())).toInt();
    }

private:
    // Compares exact upper-case text at the very start, so a query that begins with a space or in
    // lower case is read whole instead of through a cursor.
    static bool isQuery(const QByteArray& sql) {
        return sql.startsWith("SELECT") || sql.startsWith("WITH");
    }

    // The rows through a cursor of the transaction, kBatch at a time: the client holds one
    // batch, never the whole result. Other statements run between the fetches.
    void declare(const BoundValues& bound) {
        // The counter is shared by the whole process, so several results open in one transaction
        // get different cursor names, such as ora_rows_1 and ora_rows_2.
        static std::atomic<qint64> cursors{0};
        cursor_ = "ora_rows_" + QByteArray::number(++cursors);
        const QByteArray declaration = "DECLARE " + cursor_ + " NO SCROLL CURSOR FOR " + bound.sql;
        // The binds are given here once; the FETCH statements that follow carry none.
        ResultPtr declared(detail::execParams(conn_, declaration.constData(), bound.count(),
                                              bound.types.data(), bound.values.data()));
        if (!declared || libpq().PQresultStatus(declared.get()) != PGRES_COMMAND_OK)
            throwResult(declared.get(), conn_);
        more_ = true;
        fetch();
    }

    void fetch() {
        // What was sent ahead is kept: a fetch only reads, inside the same snapshot.
        pipeline_.finish();
        static const QByteArray sql = "FETCH FORWARD " + QByteArray::number(kBatch) + " FROM ";
        result_.reset(detail::exec(conn_, (sql + cursor_).constData()));
        if (!result_ || libpq().PQresultStatus(result_.get()) != PGRES_TUPLES_OK)
            throwResult(result_.get(), conn_);
        rows_ = libpq().PQntuples(result_.get());
        row_ = -1;
        // A full batch means there may be more. 2500 rows come as 1000, 1000 and 500, and the
        // short batch ends the reading; 2000 rows need a third fetch that returns none.
        more_ = rows_ == kBatch;
    }

    static constexpr int kBatch = 1000;

    PGconn* conn_;
    const SessionState& state_;
    QString sql_;
    std::atomic<qint64>& ddlCount_;
    detail::PgStatementCache& statements_;
    detail::PgPipeline& pipeline_;
    ResultPtr result_;
    int rows_ = 0;
    int row_ = -1;
    bool batched_ = false;
    /// The cursor the rows come through; empty when the result came whole.
    QByteArray cursor_;
    /// Whether the cursor may hold more rows than fetched.
    bool more_ = false;
};

// The category is the server's typcategory letter: N for numbers, S for strings, D for dates and
// times. bytea has no category of its own, so its name is tested first.
detail::SqlType sqlTypeOf(const QByteArray& category, const QByteArray& typeName) {
    if (typeName == "bytea")
        return detail::SqlType::Blob;
    if (category == "N")
        return detail::SqlType::Number;
    if (category == "S")
        return detail::SqlType::Text;
    if (category == "D")
        return detail::SqlType::Date;
    return detail::SqlType::Unknown;
}

/// The schema as the server's catalog describes it; cached by the context per connection.
class PgCatalog final : public detail::Catalog {
public:
    PgCatalog(PGconn* conn, const std::atomic<qint64>& ddlCount, detail::PgPipeline& pipeline)
        : conn_(conn), ddlCount_(ddlCount), pipeline_(pipeline) {}

    std::optional<detail::TableInfo> table(const QString& name) override {
        // Temporary tables cannot live in a named schema: a session's temporary table whose
        // name is the whole storage name ("S.T") stands for S.T, as a TEMP table does on SQLite.
        if (auto temporary = columns(name.toUtf8(), QByteArray(), true)) {
            temporary->relation = QStringLiteral("pg_temp.") + detail::quoteIdentifier(name);
            return temporary;
        }
        // "S.T" is looked up as T in schema S. A name without a dot passes an empty schema, which
        // makes the query search what is visible on the search path.
        const qsizetype dot = name.indexOf(u'.');
        return columns((dot < 0 ? name : name.mid(dot + 1)).toUtf8(),
                       dot < 0 ? QByteArray() : name.left(dot).toUtf8(), false);
    }

    // Any visible overload counts, as the arguments are not compared. The name is lowered because
    // the server stores unquoted names in lower case.
    bool hasFunction(const QString& upperName) override {
        const QByteArray name = upperName.toLower().toUtf8();
        const char* values[] = {name.constData()};
        // finish rather than clear: this lookup may happen between sending runs ahead and taking
        // them, and their results must survive it.
        pipeline_.finish();
        ResultPtr r(detail::execParams(conn_,
                                       "SELECT 1 FROM pg_catalog.pg_proc p WHERE p.proname = $1 "
                                       "AND pg_catalog.pg_function_is_visible(p.oid) LIMIT 1",
                                       1, nullptr, values));
        throwIfLost(r.get());
        return r && libpq().PQresultStatus(r.get()) == PGRES_TUPLES_OK &&
               libpq().PQntuples(r.get()) > 0;
    }

    // Fetches the view's definition from the server and lets groupsRows judge the text. A name
    // that is not a view gives no row and so false.
    bool groupedView(const QString& name) override {
        const qsizetype dot = name.indexOf(u'.');
        const QByteArray object = (dot < 0 ? name : name.mid(dot + 1)).toUtf8();
        const QByteArray schema = dot < 0 ? QByteArray() : name.left(dot).toUtf8();
        const char* values[] = {object.constData(), schema.constData()};
        pipeline_.finish();
        ResultPtr r(detail::execParams(
            conn_,
            "SELECT pg_catalog.pg_get_viewdef(c.oid) FROM pg_catalog.pg_class c "
            "JOIN pg_catalog.pg_namespace n ON n.oid = c.relnamespace "
            "WHERE c.relname = $1 AND c.relkind = 'v' AND (CASE WHEN $2 = '' "
            "THEN pg_catalog.pg_table_is_visible(c.oid) ELSE n.nspname = $2 END)",
            2, nullptr, values));
        throwIfLost(r.get());
        return r && libpq().PQresultStatus(r.get()) == PGRES_TUPLES_OK &&
               libpq().PQntuples(r.get()) > 0 &&
               detail::groupsRows(QString::fromUtf8(libpq().PQgetvalue(r.get(), 0, 0)));
    }

    // DDL run on this connection forgets what was read; other sessions' DDL is not seen
    // until then (the product's schema is fixed while it runs).
    qint64 schemaVersion() override { return ddlCount_.load(); }

private:
    // Lists columns in table order; the names and types of a TableInfo run in parallel. With
    // temporary set only this session's temporary schema is searched; otherwise the named schema,
    // or the search path when schema is empty. System columns (attnum below 1) and dropped ones
    // are left out. No rows means nullopt, which lets table() go on from the temporary lookup to
    // the ordinary one.
    std::optional<detail::TableInfo> columns(const QByteArray& object, const QByteArray& schema,
                                             bool temporary) {
        const char* values[] = {object.constData(), schema.constData(), temporary ? "t" : "f"};
        pipeline_.finish();
        static const char* const sql =
            "SELECT a.attname, t.typcategory, t.typname FROM pg_catalog.pg_class c "
            "JOIN pg_catalog.pg_namespace n ON n.oid = c.relnamespace "
            "JOIN pg_catalog.pg_attribute a ON a.attrelid = c.oid "
            "JOIN pg_catalog.pg_type t ON t.oid = a.atttypid "
            "WHERE c.relname = $1 AND c.relkind IN ('r', 'v', 'm', 'p', 'f') "
            "AND a.attnum > 0 AND NOT a.attisdropped "
            "AND (CASE WHEN $3::boolean THEN n.oid = pg_catalog.pg_my_temp_schema() "
            "WHEN $2 = '' THEN pg_catalog.pg_table_is_visible(c.oid) "
            "ELSE n.nspname = $2 END) ORDER BY a.attnum";
        ResultPtr r(detail::execParams(conn_, sql, 3, nullptr, values));
        throwIfLost(r.get());
        if (!r || libpq().PQresultStatus(r.get()) != PGRES_TUPLES_OK ||
            libpq().PQntuples(r.get()) == 0)
            return std::nullopt;
        detail::TableInfo info;
        for (int i = 0; i < libpq().PQntuples(r.get()); ++i) {
            info.columns << QString::fromUtf8(libpq().PQgetvalue(r.get(), i, 0)).toUpper();
            info.types.push_back(
                sqlTypeOf(libpq().PQgetvalue(r.get(), i, 1), libpq().PQgetvalue(r.get(), i, 2)));
        }
        return info;
    }

    // A lost connection is not a missing table: the statement fails with ORA-03113. Nor is a
    // read that failed (a cancel): taking it for a missing object would be remembered with the
    // schema.
    void throwIfLost(const PGresult* r) const {
        if (detail::connectionLost(conn_))
            throw DatabaseError(detail::lostMessage(r, conn_));
        if (r && libpq().PQresultStatus(r) == PGRES_FATAL_ERROR)
            throw DatabaseError(detail::oracleMessage(r));
    }

    PGconn* conn_;
    const std::atomic<qint64>& ddlCount_;
    detail::PgPipeline& pipeline_;
};

} // namespace

PgDriver::PgDriver(pg_conn* conn)
    : conn_(conn), statements_(std::make_unique<detail::PgStatementCache>()),
      pipeline_(std::make_unique<detail::PgPipeline>(conn)) {}

// The message is built before PQfinish, since it is read from the handle. Once the driver exists
// it owns the connection, so an exception from prepareSession closes it through the destructor.
std::unique_ptr<PgDriver> PgDriver::open(const QString& conninfo, const QString& user,
                                         const QString& password) {
    PGconn* conn = detail::connectServer(conninfo, user, password);
    if (!conn || libpq().PQstatus(conn) != CONNECTION_OK) {
        const QString message = detail::loginError(
            conn,
            QStringLiteral("ORA-12154: TNS:could not resolve the connect identifier specified"));
        libpq().PQfinish(conn);
        throw DatabaseError(message);
    }
    // Server notices (a long alias cut to 63 characters) are not the user's business.
    libpq().PQsetNoticeProcessor(
        conn, [](void*, const char*) {}, nullptr);
    std::unique_ptr<PgDriver> driver(new PgDriver(conn));
    driver->state_.userName = QString::fromUtf8(libpq().PQuser(conn)).toUpper();
    driver->prepareSession();
    return driver;
}

void PgDriver::prepareSession() {
    // Translations read the catalog of this session (its temp tables): a new one starts empty.
    context_ = std::make_unique<detail::Context>(
        std::make_unique<PgCatalog>(conn_, ddlCounter, *pipeline_), detail::postgresDialect());
    // Prepared statements live in one server session, so names remembered from an earlier one
    // would refer to nothing.
    statements_->clear();
    const QByteArray format = state_.nlsDateFormat.toUtf8();
    const QByteArray numeric = state_.nlsNumericCharacters.toUtf8();
    const char* nls[] = {format.constData(), numeric.constData()};
    const QByteArray prefix = layerSettings().serverSettingsPrefix.toUtf8();
    // The false argument makes the settings last for the session instead of the current
    // transaction. The values are bound, while the prefix becomes part of the SQL text.
    const QByteArray sql = "SELECT set_config('" + prefix + ".nls_date_format', $1, false), " +
                           "set_config('" + prefix + ".nls_numeric_characters', $2, false)";
    ResultPtr r(detail::execParams(conn_, sql.constData(), 2, nullptr, nls));
    if (!r || libpq().PQresultStatus(r.get()) != PGRES_TUPLES_OK)
        throwResult(r.get(), conn_);
}

// libpq's status changes only when an operation meets the broken connection, so the statement that
// hits the loss fails and the next use reconnects here.
void PgDriver::ensureSession() {
    if (!unprepared_ && !detail::connectionLost(conn_))
        return;
    // Reconnecting inside a snapshot would mix two pictures of the data.
    if (inSnapshot_)
        throw DatabaseError(QStringLiteral("ORA-03114: not connected to ORACLE (the connection "
                                           "was lost during a read snapshot)"));
    // Set before the reset: if a later step throws, the connection may already be sound again, and
    // only this flag makes the next use repeat the preparation.
    unprepared_ = true;
    pipeline_->abandon();
    // PQreset reconnects with the original parameters and keeps the same handle, so the copies of
    // conn_ held by the pipeline and by existing results stay valid.
    libpq().PQreset(conn_);
    if (libpq().PQstatus(conn_) != CONNECTION_OK)
        throw DatabaseError(
            detail::loginError(conn_, QStringLiteral("ORA-03114: not connected to ORACLE")));
    // A new server session: the old one's transaction, roles and package state are gone.
    unitOwnsTransaction_ = false;
    state_.roles.clear();
    state_.packageState.clear();
    prepareSession();
    // The setup runs statements through this driver, which must not land here again.
    unprepared_ = false;
    if (sessionSetup_) {
        try {
            sessionSetup_();
        } catch (...) {
            unprepared_ = true;
            throw;
        }
    }
}

PgDriver::~PgDriver() {
    // The context holds the catalog, which refers to the pipeline and the connection, so it goes
    // first. The pipeline is abandoned while the connection still exists.
    context_.reset();
    pipeline_->abandon();
    libpq().PQfinish(conn_);
}

pg_conn* PgDriver::handle() {
    pipeline_->clear();
    return conn_;
}

Translation PgDriver::translate(const QString& oracleSql,
                                const QMap<QString, BindType>& bindTypes) {
    ensureSession();
    return detail::translate(*context_, oracleSql, bindTypes);
}

std::unique_ptr<Result> PgDriver::createResult(const QString& sql) {
    ensureSession();
    return std::make_unique<PgResult>(conn_, state_, sql, ddlCounter, *statements_, *pipeline_);
}

// Sends a run whose result a later PgResult::exec with the same SQL and values takes. False means
// that nothing was sent although the connection still stands.
bool PgDriver::sendAhead(const QString& sql, const QStringList& names,
                         const std::vector<Param>& params, const QStringList& boundTexts) {
    ensureSession();
    const BoundValues bound(sql, names, params, boundTexts);
    // Read once, so that the check and the preparation below judge the statement by the same
    // version.
    const qint64 version = ddlCounter.load();
    // Preparing is a command of its own, never sent while runs are on their way.
    if (!statements_->isPrepared(bound.sql, version))
        pipeline_->finish();
    const QByteArray name =
        statements_->prepared(conn_, bound.sql, bound.count(), bound.types.data(), version);
    if (!name.isEmpty() && pipeline_->send(name, bound.key(), bound.count(), bound.values.data()))
        return true;
    // The first statement to meet a lost connection says so, as a run would.
    if (detail::connectionLost(conn_))
        throw DatabaseError(detail::lostMessage(nullptr, conn_));
    return false;
}

void PgDriver::execute(const QString& sql) {
    ensureSession();
    pipeline_->clear();
    run(conn_, sql);
    // The text may be a script with DDL anywhere in it, so every successful call counts as a
    // schema change.
    ++ddlCounter;
}

void PgDriver::beginUnit() {
    ensureSession();
    pipeline_->clear();
    // On an idle connection the unit opens its own transaction; inside an open one it sets a
    // savepoint, so that undoing the unit leaves the earlier work in place. commitUnit and
    // rollbackUnit choose their statements by this flag.
    unitOwnsTransaction_ = libpq().PQtransactionStatus(conn_) == PQTRANS_IDLE;
    run(conn_,
        unitOwnsTransaction_ ? QStringLiteral("BEGIN") : QStringLiteral("SAVEPOINT ora_block"));
}

// Does not call ensureSession: a new session would not hold the unit's work, so a lost connection
// has to surface as an error here.
void PgDriver::commitUnit() {
    pipeline_->clear();
    run(conn_, unitOwnsTransaction_ ? QStringLiteral("COMMIT")
                                    : QStringLiteral("RELEASE SAVEPOINT ora_block"));
}

void PgDriver::rollbackUnit() {
    // Runs while an error travels: a failure here must not replace it.
    const char* const statements[] = {"ROLLBACK TO SAVEPOINT ora_block",
                                      "RELEASE SAVEPOINT ora_block"};
    pipeline_->clear();
    if (unitOwnsTransaction_) {
        libpq().PQclear(detail::exec(conn_, "ROLLBACK"));
        return;
    }
    // ROLLBACK TO undoes the work but keeps the savepoint itself; the RELEASE then removes it.
    // Results are discarded unchecked, unlike in run, which would throw.
    for (const char* sql : statements)
        libpq().PQclear(detail::exec(conn_, sql));
}

// Returns false, changing nothing, when a transaction is already open. Under REPEATABLE READ the
// statements up to endSnapshot see the data as of the first query, and the open transaction also
// lets batched results use cursors.
bool PgDriver::beginSnapshot() {
    ensureSession();
    pipeline_->clear();
    if (libpq().PQtransactionStatus(conn_) != PQTRANS_IDLE)
        return false;
    run(conn_, QStringLiteral("BEGIN TRANSACTION ISOLATION LEVEL REPEATABLE READ READ ONLY"));
    inSnapshot_ = true;
    return true;
}

void PgDriver::endSnapshot() {
    // Cleared first and in every case, so that after a loss the next use may reconnect instead of
    // raising ORA-03114.
    inSnapshot_ = false;
    pipeline_->clear();
    // COMMIT also ends a transaction that a failed statement aborted; a lost connection has
    // none left to end.
    if (!detail::connectionLost(conn_))
        libpq().PQclear(detail::exec(conn_, "COMMIT"));
}

} // namespace db
