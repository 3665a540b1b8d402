#pragma once
// Raw SQLite helpers for the erpdb tests: the first value of a statement, or its error.

#include <QString>
#include <QVariant>
#include <sqlite3.h>
#include <stdexcept>

namespace erpdb::test {

/// Runs the statements; returns the error message, empty when they succeed.
inline QString errorOf(sqlite3* connection, const QString& sql) {
    char* error = nullptr;
    if (sqlite3_exec(connection, sql.toUtf8().constData(), nullptr, nullptr, &error) == SQLITE_OK)
        return {};
    QString message = QString::fromUtf8(error ? error : "error");
    sqlite3_free(error);
    return message;
}

/// The first column of the first row (invalid QVariant for NULL or no row); throws on error.
inline QVariant scalar(sqlite3* connection, const QString& sql) {
    sqlite3_stmt* stmt = nullptr;
    if (sqlite3_prepare_v2(connection, sql.toUtf8().constData(), -1, &stmt, nullptr) != SQLITE_OK)
        throw std::runtime_error(sqlite3_errmsg(connection));
    QVariant value;
    const int rc = sqlite3_step(stmt);
    if (rc == SQLITE_ROW) {
        switch (sqlite3_column_type(stmt, 0)) {
        case SQLITE_INTEGER:
            value = qint64(sqlite3_column_int64(stmt, 0));
            break;
        case SQLITE_FLOAT:
            value = sqlite3_column_double(stmt, 0);
            break;
        case SQLITE_TEXT:
            value = QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(stmt, 0)));
            break;
        case SQLITE_BLOB:
            value = QByteArray(static_cast<const char*>(sqlite3_column_blob(stmt, 0)),
                               sqlite3_column_bytes(stmt, 0));
            break;
        default:
            break;
        }
    }
    const std::string error = sqlite3_errmsg(connection);
    sqlite3_finalize(stmt);
    if (rc != SQLITE_ROW && rc != SQLITE_DONE)
        throw std::runtime_error(error);
    return value;
}

} // namespace erpdb::test
