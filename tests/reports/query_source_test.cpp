// Report pipelines over database queries: group footers read the closing group's last row
// from the query itself.
#include "fixtures.h"
#include "platform/db/database.h"
#include "platform/db/query.h"
#include "platform/db/session.h"
#include "platform/reports/query_source.h"

#include <gtest/gtest.h>

namespace reports::test {
namespace {

// Session, database and query find each other by name, not by pointer. The session is declared
// first, so it exists before the other two and outlives them.
class QuerySourceTest : public ::testing::Test {
protected:
    void SetUp() override {
        query.setSessionName("ReportTests");
        database.setDatabaseName("Report_Test");
        database.setParams({"SERVER NAME=:memory:", "USER NAME=varek"});
        database.open();
        query.setDatabaseName("Report_Test");
    }

    void open(const QString& sql) {
        query.setSqlText(sql);
        query.open();
    }

    db::Session session{"ReportTests"};
    db::Database database{nullptr, "ReportTests"};
    db::Query query;
};

TEST_F(QuerySourceTest, FooterHandlerReadsTheGroupsLastRowFromTheQuery) {
    // Note 1 has two rows, 5102 and 6102, and note 2 has one, 1102, so the first group closes in
    // mid-data and the second at the end.
    open("select 1 note, 5102 cfop from dual union all select 1, 6102 from dual "
         "union all select 2, 1102 from dual");
    QueryRowSource source(query);
    DataPipeline pipeline(source, "ppBDEPipeline1");
    Report report;
    report.pipeline = &pipeline;
    report.addBand(BandKind::Detail, "detail", 4)
        .add<DBText>("cfop", QRectF(0, 0, 20, 3), "CODIGO");
    Group& notes = report.addGroup("notes", "NOTE");
    auto& closing = notes.footer().add<Label>("closing", QRectF(0, 0, 40, 3));
    notes.footer().height = 4;
    // The handler bypasses the pipeline and reads the query itself. The change of note shows only
    // once row 3 is reached, so the query must stand on row 2 again while this footer prints;
    // otherwise the text would be "2/1102" instead of "1/6102".
    notes.footer().beforePrint = [&] {
        closing.text = QStringLiteral("%1/%2").arg(query.fieldByName("NOTE").asString(),
                                                   query.fieldByName("CFOP").asString());
    };

    EXPECT_THROW(producePages(report), core::Error); // no field CODIGO
    // Correcting the field is enough: the same report, pipeline and query can be run again after
    // the failed production.
    static_cast<DBText*>(report.findItem("cfop"))->field = "cfop";
    const auto pages = producePages(report);

    EXPECT_EQ(allTexts(pages), (QStringList{"5102", "6102", "1/6102", "1102", "2/1102"}));
    EXPECT_EQ(source.fieldType(0), core::VarType::Double);
}

TEST_F(QuerySourceTest, ClosedQueryIsAnEmptySource) {
    QueryRowSource source(query);
    DataPipeline pipeline(source);
    pipeline.first();
    EXPECT_TRUE(pipeline.eof());
    EXPECT_TRUE(source.fieldNames().isEmpty());
    // The query was never opened, so there is no column 0 either, yet reading by index gives a
    // missing value and does not throw.
    EXPECT_TRUE(pipeline.value(0).isMissing());
}

} // namespace
} // namespace reports::test
