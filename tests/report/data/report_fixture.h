#pragma once
// The report's fixture: an ERP database with a handful of notes whose report rows are worked
// out by hand in the tests, a session prepared as the host prepares it, and the alias
// "Data_Base" adopting that session; on a file or on a server, with the same rows.

#include "platform/core/format_settings.h"
#include "platform/db/connection.h"
#include "platform/db/database.h"
#include "report/data/report_statements.h"
#include "support/erpdb_fixture.h"
#include "support/fixture_sql.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <memory>

namespace db {
class Query;
}

namespace report::test {

class ReportDatabase {
public:
    /// The fixture's rows on `backend`; on a server, nothing when none is reachable (see
    /// skipWithoutServer).
    explicit ReportDatabase(testpg::Backend backend = testpg::Backend::Sqlite);
    ~ReportDatabase();

    erpdb::test::ErpDatabase& erp() { return erp_; }
    /// Runs statements written in the file's spelling on the administration connection (see
    /// erpdb::test::serverSpelling).
    void exec(const QString& sql) { erpdb::test::execFileSql(erp_, sql); }

    /// In a fixture's SetUp: skips the test (fails it when a server is required) when the
    /// server database could not be made.
    void skipWithoutServer() const;

    /// The filters of a run over January 2026 with nothing else set (fiscal books on).
    static FilterValues january();

    /// Inserts notes and their tax lines, each given as the values of one row, "(...)", in the
    /// columns' order of the fixture's own inserts.
    void addNotes(const QStringList& notes, const QStringList& taxLines);

    /// Replaces the CFOPs staged under key 1 on the report's session.
    void stageCfops(const QList<int>& cfops);

    /// The report's session connection.
    db::Connection& session() { return *connection_; }

    /// Opens `query` on "Data_Base" with the given statement.
    void open(db::Query& query, const QStringList& sql, const FilterValues& values);

    /// The current and following rows, each as the listed columns joined by '|' ("~" for Null).
    static QStringList rows(db::Query& query, const QStringList& columns);

private:
    void seed();

    core::ScopedFormatSettings format_{core::FormatSettings::brazilian()};
    erpdb::test::ErpDatabase erp_;
    std::unique_ptr<db::Connection> connection_;
    db::Database database_;
};

} // namespace report::test
