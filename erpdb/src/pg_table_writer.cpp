// The table writer over a PostgreSQL server: rows are kept as COPY text per target and
// streamed with COPY ... FROM STDIN, all targets in their declared order, whenever the
// pending text grows large and at commit.
#include "copy_text.h"
#include "erpdb/server.h"
#include "pg_foreign_keys.h"
#include "platform/db/libpq.h"
#include "server_schema.h"
#include "table_writer.h"

#include <QRegularExpression>

namespace erpdb {

namespace {

using db::libpq;

struct ResultDeleter {
    void operator()(PGresult* r) const { libpq().PQclear(r); }
};
using Result = std::unique_ptr<PGresult, ResultDeleter>;

// Prefers the fields of the result, which come without the severity prefix. A null result, as
// after a lost connection, has none, and the connection's own message is used instead.
QString serverMessage(PGconn* c, const PGresult* r) {
    auto* result = const_cast<PGresult*>(r);
    const char* primary =
        result ? libpq().PQresultErrorField(result, PG_DIAG_MESSAGE_PRIMARY) : nullptr;
    if (!primary)
        return QString::fromUtf8(libpq().PQerrorMessage(c)).trimmed();
    QString message = QString::fromUtf8(primary);
    if (const char* detail = libpq().PQresultErrorField(result, PG_DIAG_MESSAGE_DETAIL))
        message += QStringLiteral(" (%1)").arg(QString::fromUtf8(detail));
    return message;
}

// The ERP table "SCHEMA.NAME" where the administrator writes it: the quoted table NAME in the
// schema that keeps SCHEMA's tables (its ERP name is a view, which COPY cannot fill).
QString quoted(const QString& table) {
    const qsizetype dot = table.indexOf(QLatin1Char('.'));
    // A quote inside a name is doubled, so a"b becomes "a""b" and cannot end the identifier early.
    auto part = [](QString name) {
        return QLatin1Char('"') + name.replace(QLatin1Char('"'), QLatin1String("\"\"")) +
               QLatin1Char('"');
    };
    return part(server::storageSchema(table.left(dot))) + QLatin1Char('.') +
           part(table.mid(dot + 1));
}

// The server's type (format_type) under the Oracle name the producers read.
QString oracleType(const QString& serverType) {
    // Splits a type into its name and an optional size at the end: numeric(10,2) gives numeric and
    // (10,2), and so NUMBER(10,2).
    static const QRegularExpression sized(QStringLiteral(R"(^([a-z ]+?)\s*(\(.*\))?$)"));
    const auto m = sized.match(serverType);
    const QString base = m.captured(1);
    const QString size = m.captured(2);
    if (base == QLatin1String("numeric"))
        return QStringLiteral("NUMBER") + size;
    if (base == QLatin1String("integer") || base == QLatin1String("bigint") ||
        base == QLatin1String("smallint"))
        return QStringLiteral("INTEGER");
    if (base == QLatin1String("character varying") || base == QLatin1String("text"))
        return QStringLiteral("VARCHAR2") + size;
    if (base == QLatin1String("character"))
        return QStringLiteral("CHAR") + size;
    // A type such as timestamp(0) without time zone has words after the size and does not match
    // the pattern, so base is empty and the full text has to be tested.
    if (base == QLatin1String("date") || serverType.startsWith(QLatin1String("timestamp")))
        return QStringLiteral("DATE");
    if (base == QLatin1String("bytea"))
        return QStringLiteral("BLOB");
    return serverType.toUpper();
}

// Used in the order begin, target, add, commit. Rows gather as COPY text per target and reach the
// server in flush; until commit succeeds, destroying the writer undoes all it wrote. Failures are
// thrown, as RowError when a COPY is refused, and the writer is then meant to be destroyed.
class ServerTableWriter final : public TableWriter {
public:
    ServerTableWriter(PGconn* connection, qsizetype flushBytes)
        : c_(connection), flushBytes_(flushBytes) {}

    ~ServerTableWriter() override {
        // Still open means commit did not finish. Inside a caller's transaction only this writer's
        // work is undone, and since rolling back to a savepoint keeps it, it is released too. The
        // outcome is not checked, as a destructor must not throw.
        if (open_)
            Result(libpq().PQexec(
                c_, savepoint_ ? "ROLLBACK TO SAVEPOINT erpdb_write; RELEASE SAVEPOINT erpdb_write"
                               : "ROLLBACK"));
    }

    bool isErpTable(const QString& table) override {
        // Names outside the ERP schemas are answered here without a query.
        if (!table.startsWith(QLatin1String("VAREK")) || !table.contains(QLatin1Char('.')))
            return false;
        // Only ordinary and partitioned tables count, so a view of the same name gives false.
        return libpq().PQntuples(query("SELECT 1 FROM pg_class c JOIN pg_namespace n ON n.oid = "
                                       "c.relnamespace WHERE n.nspname = $1 AND c.relname = $2 AND "
                                       "c.relkind IN ('r', 'p')",
                                       table)
                                     .get()) > 0;
    }

    std::vector<ColumnType> columns(const QString& table) override {
        // Leaves out system and dropped columns, and generated ones, which COPY cannot fill. The
        // order is that of the table's definition.
        const Result r = query("SELECT a.attname, format_type(a.atttypid, a.atttypmod) FROM "
                               "pg_attribute a JOIN pg_class c ON c.oid = a.attrelid JOIN "
                               "pg_namespace n ON n.oid = c.relnamespace WHERE n.nspname = $1 "
                               "AND c.relname = $2 AND a.attnum > 0 AND NOT a.attisdropped AND "
                               "a.attgenerated = '' ORDER BY a.attnum",
                               table);
        std::vector<ColumnType> columns;
        for (int i = 0; i < libpq().PQntuples(r.get()); ++i)
            columns.push_back({QString::fromUtf8(libpq().PQgetvalue(r.get(), i, 0)).toUpper(),
                               oracleType(QString::fromUtf8(libpq().PQgetvalue(r.get(), i, 1)))});
        return columns;
    }

    QStringList accounts() override {
        // The login roles of the database's group role for VAREK_USER.
        const QByteArray group = serverRoleName(QString::fromUtf8(libpq().PQdb(c_))).toUtf8();
        const char* values[] = {group.constData()};
        Result r(
            libpq().PQexecParams(c_,
                                 "SELECT m.rolname FROM pg_auth_members a JOIN pg_roles g ON g.oid "
                                 "= a.roleid JOIN pg_roles m ON m.oid = a.member WHERE g.rolname = "
                                 "$1 AND m.rolcanlogin",
                                 1, nullptr, values, nullptr, nullptr, 0));
        check(r.get());
        QStringList names;
        for (int i = 0; i < libpq().PQntuples(r.get()); ++i)
            names << QString::fromUtf8(libpq().PQgetvalue(r.get(), i, 0)).toUpper();
        names.sort();
        return names;
    }

    void begin() override {
        // Has to be read before anything is sent. A caller's open transaction gets a savepoint
        // instead of a BEGIN, so that committing stays the caller's decision.
        savepoint_ = libpq().PQtransactionStatus(c_) != PQTRANS_IDLE;
        exec(savepoint_ ? "SAVEPOINT erpdb_write" : "BEGIN");
        // Set only after the statement succeeded; otherwise the destructor would roll back
        // something that never began, perhaps the caller's own transaction.
        open_ = true;
    }

    bool holdsRows(const QString& table) override {
        // The mode conflicts with itself and with writers, not with readers.
        const QByteArray name = quoted(table).toUtf8();
        // Needs the transaction from begin, since LOCK TABLE fails outside one. The lock lasts
        // until the transaction ends, so no other session can add rows between this answer and the
        // import's own.
        exec("LOCK TABLE " + name + " IN SHARE ROW EXCLUSIVE MODE");
        return libpq().PQntuples(exec("SELECT 1 FROM " + name + " LIMIT 1").get()) > 0;
    }

    int target(const QString& table, const QStringList& columns) override {
        QStringList names;
        for (const QString& column : columns)
            names << QLatin1Char('"') +
                         QString(column).replace(QLatin1Char('"'), QLatin1String("\"\"")) +
                         QLatin1Char('"');
        // Targets are flushed in the order they are declared here, so a parent table goes before
        // the tables that refer to it. The caller gets an index and not a reference, because a
        // later push_back may move the targets.
        targets_.push_back({table,
                            QStringLiteral("COPY %1 (%2) FROM STDIN")
                                .arg(quoted(table), names.join(QStringLiteral(", ")))
                                .toUtf8(),
                            {},
                            0,
                            0,
                            pg::foreignKeys(c_, table, columns),
                            {}});
        return static_cast<int>(targets_.size()) - 1;
    }

    void add(int target, const std::vector<QVariant>& values) override {
        Target& t = targets_[static_cast<std::size_t>(target)];
        const qsizetype before = t.pending.size();
        copy::appendRow(t.pending, values);
        // One entry per pending row, in the same order as the COPY lines, so a position in this
        // list is a row number. Tables without usable keys skip the cost.
        if (!t.keys.empty())
            t.pendingKeys.push_back(pg::keyValues(t.keys, values));
        ++t.pendingRows;
        pendingBytes_ += t.pending.size() - before;
        // The limit applies to the sum over all targets, and reaching it sends all of them, not
        // just the largest, so that parents still go before children.
        if (pendingBytes_ >= flushBytes_)
            flush();
    }

    void commit() override {
        // The remaining rows must go before the transaction ends; an error here leaves open_ set
        // and the destructor rolls back.
        flush();
        exec(savepoint_ ? "RELEASE SAVEPOINT erpdb_write" : "COMMIT");
        open_ = false;
        // Under a savepoint the caller's transaction is still running, and a refused ANALYZE would
        // abort it, so statistics are refreshed only after a COMMIT of our own.
        if (!savepoint_)
            analyzeWritten();
    }

private:
    // The pending fields grow together in add and are emptied together in copy. writtenRows counts
    // rows the server has already taken, so that reported row numbers run over the whole import
    // and not just the last batch.
    struct Target {
        QString table;
        QByteArray copySql;
        QByteArray pending;
        qint64 pendingRows;
        qint64 writtenRows;
        std::vector<pg::ForeignKey> keys;
        /// The key values of the pending rows, to name the row of a missing parent.
        std::vector<std::vector<QVariant>> pendingKeys;
    };

    Result exec(const QByteArray& sql) {
        Result r(libpq().PQexec(c_, sql.constData()));
        check(r.get());
        return r;
    }

    // A statement with the table's storage schema and name as $1 and $2.
    Result query(const char* sql, const QString& table) {
        const qsizetype dot = table.indexOf(QLatin1Char('.'));
        const QByteArray schema = server::storageSchema(table.left(dot)).toUtf8();
        const QByteArray name = table.mid(dot + 1).toUtf8();
        const char* values[] = {schema.constData(), name.constData()};
        Result r(libpq().PQexecParams(c_, sql, 2, nullptr, values, nullptr, nullptr, 0));
        check(r.get());
        return r;
    }

    // Accepts only finished commands and row sets; a null result counts as fatal. COPY passes
    // through other states, so copy makes its own checks.
    void check(const PGresult* r) {
        const ExecStatusType status = r ? libpq().PQresultStatus(r) : PGRES_FATAL_ERROR;
        if (status != PGRES_COMMAND_OK && status != PGRES_TUPLES_OK)
            throw core::Error(serverMessage(c_, r));
    }

    void flush() {
        // An earlier target's rows reach the server before a later target's COPY checks its
        // foreign keys.
        for (Target& t : targets_) {
            if (t.pendingRows > 0)
                copy(t);
        }
        pendingBytes_ = 0;
    }

    void copy(Target& t) {
        Result started(libpq().PQexec(c_, t.copySql.constData()));
        if (!started || libpq().PQresultStatus(started.get()) != PGRES_COPY_IN)
            throw core::Error(serverMessage(c_, started.get()));
        // Success here only means that the data was handed over; the server's verdict on the rows
        // comes with PQgetResult.
        if (libpq().PQputCopyData(c_, t.pending.constData(), static_cast<int>(t.pending.size())) !=
                1 ||
            libpq().PQputCopyEnd(c_, nullptr) != 1)
            throw core::Error(QString::fromUtf8(libpq().PQerrorMessage(c_)).trimmed());
        Result finished(libpq().PQgetResult(c_));
        // libpq needs PQgetResult called until it returns null before the connection takes a new
        // command. This happens before any throw, so the rollback can be sent.
        while (Result rest{libpq().PQgetResult(c_)}) {
        }
        if (!finished || libpq().PQresultStatus(finished.get()) != PGRES_COMMAND_OK) {
            // A foreign key is checked after the last row, so its error has no line number and the
            // row is sought by value first. With 1000 rows written and the match at position 4,
            // row 1004 is reported, counted from zero.
            if (const auto missing = pg::missingParent(finished.get(), t.keys, t.pendingKeys))
                throw RowError(missing->message, t.table, t.writtenRows + missing->row);
            throw RowError(serverMessage(c_, finished.get()), t.table,
                           failedRow(t, finished.get()));
        }
        // Done only once the server has accepted the batch, as the error paths above need the
        // count from before it.
        t.writtenRows += t.pendingRows;
        t.pendingRows = 0;
        t.pending.clear();
        t.pendingKeys.clear();
    }

    // Fresh statistics for the tables just filled, so the next report is planned for the rows
    // they now hold rather than for what autovacuum saw last. The rows are committed already:
    // a refusal (another owner's table) is the server's business, not the import's failure.
    void analyzeWritten() {
        for (const Target& t : targets_) {
            if (t.writtenRows > 0)
                libpq().PQclear(
                    libpq().PQexec(c_, ("ANALYZE " + quoted(t.table)).toUtf8().constData()));
        }
    }

    // The row a COPY failed at, from the "COPY name, line N" of the error's context.
    static qint64 failedRow(const Target& t, const PGresult* r) {
        const char* context =
            r ? libpq().PQresultErrorField(const_cast<PGresult*>(r), PG_DIAG_CONTEXT) : nullptr;
        static const QRegularExpression line(QStringLiteral(R"(COPY [^\n]*, line (\d+))"));
        const auto m = line.match(QString::fromUtf8(context ? context : ""));
        return m.hasMatch() ? t.writtenRows + m.captured(1).toLongLong() - 1 : -1;
    }

    // Borrowed from the caller; the writer never closes it.
    PGconn* c_;
    qsizetype flushBytes_;
    std::vector<Target> targets_;
    // The size of the pending text of all targets together, set back to zero once a flush has sent
    // them all.
    qsizetype pendingBytes_ = 0;
    bool open_ = false;
    // Chosen in begin and read again by commit and the destructor, so that the closing statement
    // fits the opening one.
    bool savepoint_ = false;
};

} // namespace

// The connection must outlive the writer, whose destructor may still send a rollback on it. A
// flushBytes of 0 would send each row in a COPY of its own.
std::unique_ptr<TableWriter> serverTableWriter(pg_conn* connection, qsizetype flushBytes) {
    // 8 MB by default: large enough that COPY's cost per statement vanishes, small enough to
    // bound the memory.
    return std::make_unique<ServerTableWriter>(connection, flushBytes);
}

} // namespace erpdb
