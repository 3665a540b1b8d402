#pragma once
// Thin RAII helpers over the SQLite C API for erpdb's own statements. Failures raise
// core::Error with SQLite's message.

#include <QByteArray>
#include <QString>
#include <QVariant>
#include <sqlite3.h>

namespace erpdb::sql {

/// The connection's last error in the user's words (a full disk says so as the system does).
QString errorText(sqlite3* connection);

/// Whether the connection's last error is the database's own (full disk, lock, I/O, a file
/// that cannot be written) rather than one of a statement or a row.
bool isDatabaseFault(sqlite3* connection);
[[noreturn]] void fail(sqlite3* connection, const QString& context);

/// Runs statements that return no rows.
void exec(sqlite3* connection, const QString& sql);

/// The text of a table name as SQLite stores it: "SCHEMA.NAME" upper case, quoted.
QString quotedName(const QString& name);

class Statement {
public:
    Statement(sqlite3* connection, const QString& sql);
    ~Statement();
    Statement(const Statement&) = delete;
    Statement& operator=(const Statement&) = delete;

    Statement& bind(int index, const QVariant& value);
    Statement& bindNull(int index);
    Statement& bind(int index, qint64 value);
    Statement& bind(int index, double value);
    Statement& bind(int index, const QString& value);
    Statement& bind(int index, const QByteArray& blob);

    /// True while a row is available.
    bool step();
    /// Steps to the end (statements without rows).
    void run();
    void reset();

    int columnCount() const;
    QString columnName(int column) const;
    bool isNull(int column) const;
    qint64 integer(int column) const;
    double real(int column) const;
    QString text(int column) const;
    QVariant value(int column) const;
    sqlite3_stmt* handle() const { return stmt_; }

private:
    sqlite3* connection_;
    sqlite3_stmt* stmt_ = nullptr;
};

/// A transaction that rolls back unless committed.
class Transaction {
public:
    explicit Transaction(sqlite3* connection);
    ~Transaction();
    Transaction(const Transaction&) = delete;
    Transaction& operator=(const Transaction&) = delete;
    void commit();

private:
    sqlite3* connection_;
    bool open_ = true;
};

} // namespace erpdb::sql
