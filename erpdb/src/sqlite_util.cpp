/*
 * Wraps SQLite statements and transactions in objects that release them, and turns failures into
 * core::Error. A Statement is prepared in its constructor, takes values through bind(), is moved
 * by step() and read by the column methods; reset() makes it ready for another round. Error texts
 * pass through describe(), which looks at the connection's last error, so they must be built
 * before another call on that connection replaces it. A Transaction holds the write lock from its
 * construction until commit() or its destructor.
 */
#include "sqlite_util.h"

#include "platform/core/errors.h"

#include <cerrno>

namespace erpdb::sql {

namespace {

// SQLite reports a full disk as "database or disk is full", or as an I/O error when the shared
// memory file cannot grow; the user's words for both are the system's.
// A lock held by another program is named with the file, so that the user knows which one
// to look for.
QString describe(sqlite3* connection, const QString& message) {
    if (sqlite3_extended_errcode(connection) == SQLITE_FULL ||
        sqlite3_system_errno(connection) == ENOSPC)
        return QStringLiteral("no space left on device");
    // Extended codes keep the primary code in the low byte: SQLITE_BUSY_SNAPSHOT is 517, and 517 &
    // 0xff is 5, SQLITE_BUSY.
    if ((sqlite3_extended_errcode(connection) & 0xff) == SQLITE_BUSY) {
        const char* file = sqlite3_db_filename(connection, "main");
        // The file name is null or empty for an in-memory or temporary database, hence the
        // fallback words.
        return QStringLiteral("database is locked: another program is writing to %1; try again "
                              "when it has finished")
            .arg(QString::fromUtf8(file && *file ? file : "the database"));
    }
    return message;
}

} // namespace

QString errorText(sqlite3* connection) {
    return describe(connection, QString::fromUtf8(sqlite3_errmsg(connection)));
}

// Separates trouble with the database from a refused row. A failed foreign key has the extended
// code 787, whose low byte is 19, SQLITE_CONSTRAINT, so it gives false.
bool isDatabaseFault(sqlite3* connection) {
    switch (sqlite3_extended_errcode(connection) & 0xff) {
    case SQLITE_FULL:
    case SQLITE_BUSY:
    case SQLITE_LOCKED:
    case SQLITE_IOERR:
    case SQLITE_READONLY:
    case SQLITE_CANTOPEN:
    case SQLITE_CORRUPT:
    case SQLITE_NOMEM:
        return true;
    default:
        return false;
    }
}

void fail(sqlite3* connection, const QString& context) {
    throw core::Error(QStringLiteral("%1: %2").arg(context, errorText(connection)));
}

void exec(sqlite3* connection, const QString& sql) {
    char* error = nullptr;
    // The text may hold several statements; they run in order up to the first failure, and those
    // before it keep their effect unless a transaction surrounds them.
    if (sqlite3_exec(connection, sql.toUtf8().constData(), nullptr, nullptr, &error) != SQLITE_OK) {
        // The message is copied before its buffer, which SQLite allocated, is freed.
        const QString message = QString::fromUtf8(error ? error : "unknown error");
        sqlite3_free(error);
        throw core::Error(describe(connection, message));
    }
}

QString quotedName(const QString& name) {
    QString upper = name.trimmed().toUpper();
    // Inner quotes are dropped so that the name cannot end its own quoting: varek.items becomes
    // "VAREK.ITEMS", one table name with a dot in it, not a schema and a table.
    upper.remove(QLatin1Char('"'));
    return QLatin1Char('"') + upper + QLatin1Char('"');
}

Statement::Statement(sqlite3* connection, const QString& sql) : connection_(connection) {
    const QByteArray text = sql.toUtf8();
    // Only the first statement of the text is compiled. On an error SQLite leaves stmt_ null, so
    // nothing leaks although the destructor does not run after a throwing constructor.
    if (sqlite3_prepare_v2(connection, text.constData(), static_cast<int>(text.size()), &stmt_,
                           nullptr) != SQLITE_OK)
        fail(connection, QStringLiteral("Cannot prepare \"%1\"").arg(sql.simplified()));
}

Statement::~Statement() {
    sqlite3_finalize(stmt_);
}

Statement& Statement::bindNull(int index) {
    sqlite3_bind_null(stmt_, index);
    return *this;
}

Statement& Statement::bind(int index, qint64 value) {
    sqlite3_bind_int64(stmt_, index, value);
    return *this;
}

Statement& Statement::bind(int index, double value) {
    sqlite3_bind_double(stmt_, index, value);
    return *this;
}

Statement& Statement::bind(int index, const QString& value) {
    // A null string is stored as NULL and an empty one as empty text.
    if (value.isNull())
        return bindNull(index);
    const QByteArray text = value.toUtf8();
    // SQLITE_TRANSIENT makes SQLite copy the bytes, since the local buffer is gone when this
    // returns.
    sqlite3_bind_text(stmt_, index, text.constData(), static_cast<int>(text.size()),
                      SQLITE_TRANSIENT);
    return *this;
}

Statement& Statement::bind(int index, const QByteArray& blob) {
    if (blob.isNull())
        return bindNull(index);
    sqlite3_bind_blob(stmt_, index, blob.constData(), static_cast<int>(blob.size()),
                      SQLITE_TRANSIENT);
    return *this;
}

Statement& Statement::bind(int index, const QVariant& value) {
    if (!value.isValid() || value.isNull())
        return bindNull(index);
    switch (value.typeId()) {
    case QMetaType::Int:
    case QMetaType::LongLong:
    case QMetaType::UInt:
    case QMetaType::ULongLong:
    case QMetaType::Bool:
        return bind(index, value.toLongLong());
    case QMetaType::Double:
    case QMetaType::Float:
        return bind(index, value.toDouble());
    case QMetaType::QByteArray:
        return bind(index, value.toByteArray());
    // Types without a case of their own are stored as the text that QVariant makes of them.
    default:
        return bind(index, value.toString());
    }
}

// Callers stop at false: another step after the end would run the statement again from its start.
bool Statement::step() {
    const int rc = sqlite3_step(stmt_);
    if (rc == SQLITE_ROW)
        return true;
    if (rc == SQLITE_DONE)
        return false;
    fail(connection_, QStringLiteral("SQLite"));
}

void Statement::run() {
    while (step()) {
    }
}

void Statement::reset() {
    sqlite3_reset(stmt_);
    // sqlite3_reset keeps the bound values; clearing them stops a parameter left unbound in the
    // next round from repeating the old one.
    sqlite3_clear_bindings(stmt_);
}

int Statement::columnCount() const {
    return sqlite3_column_count(stmt_);
}

QString Statement::columnName(int column) const {
    return QString::fromUtf8(sqlite3_column_name(stmt_, column));
}

bool Statement::isNull(int column) const {
    return sqlite3_column_type(stmt_, column) == SQLITE_NULL;
}

// Columns count from 0, whereas bind() counts from 1. NULL reads as 0 here, so ask isNull() where
// the difference matters.
qint64 Statement::integer(int column) const {
    return sqlite3_column_int64(stmt_, column);
}

double Statement::real(int column) const {
    return sqlite3_column_double(stmt_, column);
}

QString Statement::text(int column) const {
    const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(stmt_, column));
    // The length is asked for after the text, because fetching the text may convert the value and
    // change its size.
    return text ? QString::fromUtf8(text, sqlite3_column_bytes(stmt_, column)) : QString();
}

QVariant Statement::value(int column) const {
    switch (sqlite3_column_type(stmt_, column)) {
    case SQLITE_INTEGER:
        return integer(column);
    case SQLITE_FLOAT:
        return real(column);
    case SQLITE_TEXT:
        return text(column);
    case SQLITE_BLOB:
        return QByteArray(static_cast<const char*>(sqlite3_column_blob(stmt_, column)),
                          sqlite3_column_bytes(stmt_, column));
    default:
        return {};
    }
}

Transaction::Transaction(sqlite3* connection) : connection_(connection) {
    // Takes the write lock now, so a busy database shows before any work is done. Inside an open
    // transaction this raises an error.
    exec(connection, QStringLiteral("BEGIN IMMEDIATE"));
}

Transaction::~Transaction() {
    // Calls SQLite directly because exec() throws, which a destructor must not do.
    if (open_)
        sqlite3_exec(connection_, "ROLLBACK", nullptr, nullptr, nullptr);
}

void Transaction::commit() {
    exec(connection_, QStringLiteral("COMMIT"));
    // Left true when COMMIT raises, so that the destructor still rolls back.
    open_ = false;
}

} // namespace erpdb::sql
