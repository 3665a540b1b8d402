#pragma once
// A fresh ERP database for one test, with the schema, the role VAREK_USER (random password) and
// the account VAREK, plus the test's own rows: a file in its own temporary folder, or a scratch
// database on the PostgreSQL server of the PG* environment.

#include "erpdb/seed.h"
#include "support/pg_server.h"

#include <QStringList>
#include <QTemporaryDir>
#include <QVariantMap>
#include <memory>

struct sqlite3;

namespace db {
class Connection;
}

namespace erpdb::test {

/// The password of every account the server fixtures make. Accounts are the server's login
/// roles, shared by all its databases and by test processes running at once: one password
/// keeps them from changing it under each other.
inline constexpr char kServerLoginPassword[] = "erp-test-login";

class ErpDatabase {
public:
    /// Creates the database and installs erpdb's connection hook in the database layer. On
    /// the server backend, check serverUnavailable() before use.
    explicit ErpDatabase(testpg::Backend backend = testpg::Backend::Sqlite);
    ~ErpDatabase();
    ErpDatabase(const ErpDatabase&) = delete;
    ErpDatabase& operator=(const ErpDatabase&) = delete;

    testpg::Backend backend() const { return backend_; }
    /// Why no server database could be made (a server fixture only); empty when it was.
    QString serverUnavailable() const { return unavailable_; }
    /// The file, or the server database's libpq key/value string ("dbname=...").
    QString path() const { return path_; }
    QString userName() const { return QStringLiteral("VAREK"); }
    QString userPassword() const { return userPassword_; }
    QString rolePassword() const { return rolePassword_; }

    /// The database layer's connection parameters for an account ("SERVER NAME", "USER
    /// NAME", "PASSWORD"); the account VAREK when `user` is empty.
    QStringList params(const QString& user = {}) const;

    /// Adds an account (granted the role) and returns its random password.
    QString addUser(const QString& name);

    /// The administration connection of a file: SQLite statements without any role check.
    /// Objects are named as stored: "VAREK_MAT.NOTA_ENTRADA" in double quotes. nullptr on the
    /// server.
    sqlite3* admin() const { return admin_; }
    /// The administration connection of a server database; nullptr on a file.
    db::Connection* serverAdmin() const { return serverAdmin_.get(); }
    /// Runs statements of the backend's own dialect on the administration connection.
    void exec(const QString& sql);
    /// Inserts one row on either backend: column name to value (QDate and QDateTime become
    /// DATE values).
    void insert(const QString& table, const QVariantMap& row);
    /// Fills the database with demo data, on a file or on a server.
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

    /// Runs Oracle statements through the database layer's translation on `connection`.
    static void run(db::Connection& connection, const QString& oracleSql);
    /// The first column of the first row of an Oracle query as text ("" for NULL or no row),
    /// numbers and dates as the session writes them.
    static QString text(db::Connection& connection, const QString& oracleSql);
    /// The Oracle message of the error the statements raise; empty when they succeed.
    static QString errorOf(db::Connection& connection, const QString& oracleSql);

private:
    qint64 nextNoteKey();
    void insertRow(const QString& table, const QVariantMap& row, bool keepExisting);

    testpg::Backend backend_;
    QString unavailable_;
    QTemporaryDir dir_;
    QString path_;
    QString userPassword_;
    QString rolePassword_;
    QMap<QString, QString> passwords_;
    sqlite3* admin_ = nullptr;
    std::unique_ptr<db::Connection> serverAdmin_;
};

} // namespace erpdb::test
