#pragma once
// The report's fixture: an ERP database with a handful of notes whose report rows are worked
// out by hand in the tests, a session prepared as the host prepares it, and the alias
// "Data_Base" adopting that session.

#include "platform/core/format_settings.h"
#include "platform/db/connection.h"
#include "platform/db/database.h"
#include "report/data/report_statements.h"
#include "support/erpdb_fixture.h"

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
    /// The fixture's rows on `backend`; on the server, check serverUnavailable() first.
    explicit ReportDatabase(testpg::Backend backend = testpg::Backend::Sqlite);
    ~ReportDatabase();

    erpdb::test::ErpDatabase& erp() { return erp_; }
    /// Why no server database could be made; empty when it was (or on a file).
    QString serverUnavailable() const { return erp_.serverUnavailable(); }
    /// Runs SQLite statements on the administration connection; on a server, the same text
    /// with the server's spelling of tables ("S"."N") and of the columns of INSERT lists.
    void exec(const QString& sql);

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
