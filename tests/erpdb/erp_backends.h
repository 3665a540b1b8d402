#pragma once
// One ERP database on either backend, for tests that expect the same rows and the same errors
// on both: a file made by the fixture, or a fresh database on the test server made by
// createServerDatabase.

#include "erpdb/seed.h"
#include "support/pg_server.h"
#include "table_writer.h"

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <memory>

namespace erpdb::test {

class ErpBackend {
public:
    /// A new, empty ERP database; nullptr (with the reason) when the backend is a server and
    /// none is reachable.
    static std::unique_ptr<ErpBackend> make(testpg::Backend backend, QString* reason);
    virtual ~ErpBackend() = default;

    /// What `erpdb` takes as PATH: the file, or the server's key/value string.
    virtual QString target() const = 0;
    virtual SeedCounts seed(const SeedOptions& options) = 0;
    /// A table writer on the database; a server writer sends its rows every `flushBytes`.
    virtual std::unique_ptr<TableWriter> writer(qsizetype flushBytes) = 0;
    /// importCsv's error message, empty on success.
    virtual QString importError(const QString& table, const QByteArray& csv) = 0;
    /// The rows of a query, each as its values joined by '|' (NULL as "NULL", numbers in one
    /// form on both backends). `{SCHEMA.NAME}` in the text names a table of the ERP schema; words
    /// in upper case are column names, so SQL's own words are written in lower case.
    virtual QStringList rows(const QString& sql) = 0;
    /// The first value of the first row.
    QString value(const QString& sql) {
        const QStringList r = rows(sql);
        return r.isEmpty() ? QString() : r.first().section(QLatin1Char('|'), 0, 0);
    }
};

} // namespace erpdb::test
