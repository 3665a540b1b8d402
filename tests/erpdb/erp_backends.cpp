/*
 * Puts a SQLite file and a PostgreSQL database behind one interface, so that a test body can run
 * unchanged on both. ErpBackend::make chooses the class and, for the server, opens the
 * administration connection before handing the object out, because seeding, importing and querying
 * there all use it. A query is written once: tablesNamed gives it the quoting of the backend, and
 * normalised brings the values read back to one form, so the rows can be compared as text.
 */
#include "erp_backends.h"

#include "erpdb/csv_import.h"
#include "platform/core/errors.h"
#include "support/erpdb_fixture.h"

#include <QRegularExpression>
#include <libpq-fe.h>
#include <sqlite3.h>

namespace erpdb::test {

namespace {

// Numbers as doubles in one text: a NUMBER(15,2) reads "0.00" on the server and 0 in a file.
QString normalised(const QString& value) {
    // Both "0.00" and "0" become "0". The pattern looks at the text and not at the column type, so
    // a text value of digits alone changes too: "007" reads "7". Dates do not match and pass
    // unchanged.
    static const QRegularExpression number(QStringLiteral(R"(^-?\d+(\.\d+)?$)"));
    return number.match(value).hasMatch() ? QString::number(value.toDouble(), 'g', 15) : value;
}

QString tablesNamed(QString sql, bool server) {
    // {VAREK_MAT.FORNECEDOR} becomes "VAREK_MAT"."FORNECEDOR" on the server, a schema and a table,
    // but the single name "VAREK_MAT.FORNECEDOR" in a file. The column pattern skips words next to
    // a brace, a dot or an apostrophe, so table names and literals such as 'N' are left alone.
    static const QRegularExpression table(QStringLiteral(R"(\{(VAREK\w*)\.(\w+)\})"));
    // The server keeps the case of the quoted upper-case column names.
    static const QRegularExpression column(
        QStringLiteral(R"((?<![{.'\w])([A-Z][A-Z0-9_]*)(?![.}'\w]))"));
    // Columns go first: once the braces are gone, the table names stand in double quotes, which
    // the column pattern does not exclude, and they would be quoted a second time.
    if (server)
        sql.replace(column, QStringLiteral("\"\\1\""));
    return sql.replace(table,
                       server ? QStringLiteral("\"\\1\".\"\\2\"") : QStringLiteral("\"\\1.\\2\""));
}

class FileBackend final : public ErpBackend {
public:
    QString target() const override { return erp_.path(); }
    SeedCounts seed(const SeedOptions& options) override { return erp_.seed(options); }
    // The flush size concerns only the server's writer, so it is ignored here.
    std::unique_ptr<TableWriter> writer(qsizetype) override {
        return sqliteTableWriter(erp_.admin());
    }
    QString importError(const QString& table, const QByteArray& csv) override {
        try {
            importCsv(erp_.admin(), table, csv, QStringLiteral("dados.csv"));
        } catch (const core::Error& e) {
            return e.message();
        }
        return {};
    }
    QStringList rows(const QString& sql) override {
        sqlite3_stmt* stmt = nullptr;
        if (sqlite3_prepare_v2(erp_.admin(), tablesNamed(sql, false).toUtf8().constData(), -1,
                               &stmt, nullptr) != SQLITE_OK)
            throw core::Error(QString::fromUtf8(sqlite3_errmsg(erp_.admin())));
        QStringList result;
        while (sqlite3_step(stmt) == SQLITE_ROW) {
            QStringList values;
            // The type is read before the text, because sqlite3_column_text may convert the value
            // and the type is undefined after a conversion.
            for (int i = 0; i < sqlite3_column_count(stmt); ++i)
                values << (sqlite3_column_type(stmt, i) == SQLITE_NULL
                               ? QStringLiteral("NULL")
                               : normalised(QString::fromUtf8(
                                     reinterpret_cast<const char*>(sqlite3_column_text(stmt, i)))));
            result << values.join(QLatin1Char('|'));
        }
        sqlite3_finalize(stmt);
        return result;
    }

private:
    ErpDatabase erp_;
};

// The fixture's server database (shared login password, group role dropped at the end), with
// a libpq administration connection of its own.
class ServerBackend final : public ErpBackend {
public:
    ServerBackend() : erp_(testpg::Backend::PostgreSql) {}
    // The destructor body runs before the members are destroyed, so this connection is closed
    // before erp_ is torn down. PQfinish accepts the null pointer left when open() returned early.
    ~ServerBackend() override { PQfinish(admin_); }

    // The error, empty on success.
    QString open() {
        if (!erp_.serverUnavailable().isEmpty())
            return erp_.serverUnavailable();
        admin_ = PQconnectdb(target().toUtf8().constData());
        if (PQstatus(admin_) != CONNECTION_OK)
            return QString::fromUtf8(PQerrorMessage(admin_));
        return {};
    }

    QString target() const override { return erp_.path(); }
    // Qualified because the member function of the same name hides the free one.
    SeedCounts seed(const SeedOptions& options) override { return erpdb::seed(admin_, options); }
    std::unique_ptr<TableWriter> writer(qsizetype flushBytes) override {
        return serverTableWriter(admin_, flushBytes);
    }
    QString importError(const QString& table, const QByteArray& csv) override {
        try {
            importCsv(admin_, table, csv, QStringLiteral("dados.csv"));
        } catch (const core::Error& e) {
            return e.message();
        }
        return {};
    }
    QStringList rows(const QString& sql) override {
        PGresult* r = PQexec(admin_, tablesNamed(sql, true).toUtf8().constData());
        if (PQresultStatus(r) != PGRES_TUPLES_OK) {
            // The message belongs to the result, so it is copied before PQclear frees it.
            const QString error = QString::fromUtf8(PQresultErrorMessage(r));
            PQclear(r);
            throw core::Error(error);
        }
        QStringList result;
        for (int row = 0; row < PQntuples(r); ++row) {
            QStringList values;
            for (int i = 0; i < PQnfields(r); ++i)
                values << (PQgetisnull(r, row, i)
                               ? QStringLiteral("NULL")
                               : normalised(QString::fromUtf8(PQgetvalue(r, row, i))));
            result << values.join(QLatin1Char('|'));
        }
        PQclear(r);
        return result;
    }

private:
    ErpDatabase erp_;
    PGconn* admin_ = nullptr;
};

} // namespace

std::unique_ptr<ErpBackend> ErpBackend::make(testpg::Backend backend, QString* reason) {
    if (backend == testpg::Backend::Sqlite)
        return std::make_unique<FileBackend>();
    // open() must succeed before the object is used. An empty reason means success; otherwise the
    // backend is destroyed here, which also frees a connection that failed, and the caller gets
    // nullptr.
    auto server = std::make_unique<ServerBackend>();
    *reason = server->open();
    return reason->isEmpty() ? std::move(server) : nullptr;
}

} // namespace erpdb::test
