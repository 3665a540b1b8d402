#pragma once
// A fresh ERP database for one test: a file in its own temporary folder with the schema, the
// role VAREK_USER and the account VAREK (random passwords), plus the test's own rows.

#include "erpdb/seed.h"

#include <QStringList>
#include <QTemporaryDir>
#include <QVariantMap>
#include <memory>

struct sqlite3;

namespace db {
class Connection;
}

namespace erpdb::test {

class ErpDatabase {
public:
    /// Creates the database and installs erpdb's connection hook in the database layer.
    ErpDatabase();
    ~ErpDatabase();
    ErpDatabase(const ErpDatabase&) = delete;
    ErpDatabase& operator=(const ErpDatabase&) = delete;

    QString path() const { return path_; }
    QString userName() const { return QStringLiteral("VAREK"); }
    QString userPassword() const { return userPassword_; }
    QString rolePassword() const { return rolePassword_; }

    /// The database layer's connection parameters for an account ("SERVER NAME", "USER
    /// NAME", "PASSWORD"); the account VAREK when `user` is empty.
    QStringList params(const QString& user = {}) const;

    /// Adds an account (granted the role) and returns its random password.
    QString addUser(const QString& name);

    /// The administration connection: SQLite statements on the file without any role check.
    /// Objects are named as stored: "VAREK_MAT.NOTA_ENTRADA" in double quotes.
    sqlite3* admin() const { return admin_; }
    /// Runs SQLite statements on the administration connection.
    void exec(const QString& sql);
    /// Inserts one row: column name to value (QDate and QDateTime become DATE text).
    void insert(const QString& table, const QVariantMap& row);
    /// Fills the database with demo data.
    SeedCounts seed(const SeedOptions& options = {});
    /// Moves the server clock (SYSDATE) by `seconds` for connections opened afterwards.
    void setClockOffset(qint64 seconds);

    /// Opens a connection through the database layer as `user` (VAREK when empty). With
    /// `prepare`, the session is set up as the host does it: role VAREK_USER, NLS settings
    /// and current company `company`.
    std::unique_ptr<db::Connection> connect(const QString& user = {}, bool prepare = true,
                                            int company = 1);

    /// Adds the minimum master data a note needs (company 1, category 1, supplier 1, the
    /// CFOPs 1102 active and 1111 inactive, tax types 1 and 2) and a note whose posting fails
    /// (its CFOP 1111 is inactive). Returns the note's key (SEQUENCIAL_NOTA_ENTRADA).
    qint64 addFailingPostingNote();

private:
    QTemporaryDir dir_;
    QString path_;
    QString userPassword_;
    QString rolePassword_;
    QMap<QString, QString> passwords_;
    sqlite3* admin_ = nullptr;
};

} // namespace erpdb::test
