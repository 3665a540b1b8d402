// A grouped view joined on its grouping column by a table the same block filters is read for
// that block's keys only (the view's query with the keys on SQLite, the keys computed once and
// carried into the view on the server), with the rows of reading it whole: inner and outer joins,
// NULL keys, filters with binds, and the joins left as they were where the keys would not be the
// block's.

#include "fixture.h"
#include "platform/db/connection.h"
#include "platform/db/driver.h"

namespace dbtest {
namespace {

// VAREK.B after the extra rows: (1, 1), (2, 1), (3, 9), (4, 3), (5, NULL), (6, 3).
// V_SOMA: A_ID 1 -> N 2, S 3; 9 -> 1, 3; 3 -> 2, 10; NULL -> 1, 5.
const char* const kSqliteView = R"(
    INSERT INTO "VAREK.B" VALUES (4, 3, 'b4'), (5, NULL, 'b5'), (6, 3, 'b6');
    CREATE VIEW "VAREK.V_SOMA" AS
    SELECT B.A_ID, TOTAL(1) N, TOTAL(B.ID) S FROM "VAREK.B" B WHERE B.ID > 0 GROUP BY B.A_ID;
)";

const char* const kServerView = R"(
    INSERT INTO "VAREK"."B" VALUES (4, 3, 'b4'), (5, NULL, 'b5'), (6, 3, 'b6');
    CREATE VIEW "VAREK"."V_SOMA" AS
    SELECT B."A_ID", COUNT(*) AS "N", SUM(B."ID") AS "S" FROM "VAREK"."B" B WHERE B."ID" > 0
     GROUP BY B."A_ID";
    GRANT ALL ON ALL TABLES IN SCHEMA "VAREK" TO tester;
)";

struct PushCase {
    const char* name;
    const char* sql;
    Params params;
    /// Whether the view is read for the block's keys.
    bool pushed;
    Rows expected;
};

const PushCase kCases[] = {
    {"InnerJoinFilteredByValue",
     "SELECT A.ID, V.N, V.S FROM VAREK.A A, VAREK.V_SOMA V "
     "WHERE V.A_ID = A.ID AND A.VALOR > 10 ORDER BY A.ID",
     {},
     true,
     {row({"1", "2", "3"}), row({"3", "2", "10"})}},
    {"KeyOnTheLeftAndATextFilterThatIsNullForOneRow",
     "SELECT A.ID, V.S FROM VAREK.V_SOMA V, VAREK.A A WHERE A.ID = V.A_ID AND A.NOME <> 'x' "
     "ORDER BY A.ID",
     {},
     true,
     {row({"1", "3"})}},
    {"OuterJoinedView",
     "SELECT A.ID, V.N FROM VAREK.A A, VAREK.V_SOMA V "
     "WHERE V.A_ID (+) = A.ID AND A.NOME IS NOT NULL ORDER BY A.ID",
     {},
     true,
     {row({"1", "2"}), row({"2", kNull})}},
    {"FilterWithBindsAllRows",
     "SELECT A.ID, V.S FROM VAREK.A A, VAREK.V_SOMA V "
     "WHERE V.A_ID = A.ID AND A.ID = DECODE(:ID, 0, A.ID, :ID) ORDER BY A.ID",
     {{QStringLiteral("ID"), core::Variant(0)}},
     true,
     {row({"1", "3"}), row({"3", "10"})}},
    {"FilterWithBindsOneRow",
     "SELECT A.ID, V.S FROM VAREK.A A, VAREK.V_SOMA V "
     "WHERE V.A_ID = A.ID AND A.ID = DECODE(:ID, 0, A.ID, :ID) ORDER BY A.ID",
     {{QStringLiteral("ID"), core::Variant(3)}},
     true,
     {row({"3", "10"})}},
    {"BothBranchesOfAUnionAll",
     "SELECT A.ID, V.N FROM VAREK.A A, VAREK.V_SOMA V WHERE V.A_ID = A.ID AND A.ID < 2 "
     "UNION ALL SELECT A.ID, W.S FROM VAREK.A A, VAREK.V_SOMA W WHERE W.A_ID = A.ID "
     "AND A.ID > 2 ORDER BY 1",
     {},
     true,
     {row({"1", "2"}), row({"3", "10"})}},
    {"GroupedFromSubquery",
     "SELECT A.ID, X.S FROM VAREK.A A, (SELECT B.A_ID, COUNT(*) S FROM VAREK.B B "
     "GROUP BY B.A_ID) X WHERE X.A_ID = A.ID AND A.VALOR > 10 ORDER BY A.ID",
     {},
     true,
     {row({"1", "2"}), row({"3", "2"})}},
    {"OuterJoinedTableKeepsTheJoin",
     "SELECT V.A_ID, A.ID FROM VAREK.A A, VAREK.V_SOMA V "
     "WHERE A.ID (+) = V.A_ID AND A.VALOR (+) > 10 AND V.A_ID IS NOT NULL ORDER BY 1",
     {},
     false,
     {row({"1", "1"}), row({"3", "3"}), row({"9", kNull})}},
    {"UnfilteredTableKeepsTheJoin",
     "SELECT A.ID, V.N FROM VAREK.A A, VAREK.V_SOMA V WHERE V.A_ID = A.ID ORDER BY A.ID",
     {},
     false,
     {row({"1", "2"}), row({"3", "2"})}},
    {"FilterReadingTwoTablesIsNotTheKeys",
     "SELECT A.ID, V.N FROM VAREK.A A, VAREK.V_SOMA V "
     "WHERE V.A_ID = A.ID AND (A.VALOR > 1000 OR V.N > 1) ORDER BY A.ID",
     {},
     false,
     {row({"1", "2"}), row({"3", "2"})}},
};

class ViewPushdownTest : public BackendTest {
protected:
    void SetUp() override {
        BackendTest::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        if (backend() == testpg::Backend::PostgreSql)
            serverSetup(kServerView);
        else
            setup(kSqliteView);
    }

    QString translated(const QString& sql, const Params& params) {
        if (!database_->handle())
            database_->open();
        QMap<QString, db::BindType> types;
        for (const auto& [name, value] : params)
            types.insert(name, db::BindType::Number);
        const db::Translation t = database_->handle()->driver().translate(sql, types);
        return t.statements.empty() ? QString() : t.statements.front().sql;
    }

    // Whether the backend's text reads the view for the block's keys: on the file the view's
    // query stands in its place with the keys; on the server the keys come as one array.
    bool readByKeys(const QString& text) const {
        if (backend() == testpg::Backend::PostgreSql)
            return text.contains(QLatin1String("= ANY (ARRAY(SELECT"));
        return !text.contains(QLatin1String("V_SOMA")) && text.contains(QLatin1String(" IN ("));
    }
};

INSTANTIATE_TEST_SUITE_P(Backends, ViewPushdownTest, testpg::backends(), testpg::backendName);

TEST_P(ViewPushdownTest, ReadsTheBlocksKeysWithTheRowsOfTheWholeView) {
    for (const PushCase& c : kCases) {
        SCOPED_TRACE(c.name);
        const QString sql = QString::fromUtf8(c.sql);
        try {
            const QString text = translated(sql, c.params);
            EXPECT_EQ(readByKeys(text), c.pushed) << text.toStdString();
            EXPECT_FALSE(text.contains(QLatin1String("AS MATERIALIZED"))) << text.toStdString();
            EXPECT_EQ(rows(sql, c.params), c.expected);
        } catch (const std::exception& e) {
            ADD_FAILURE() << c.sql << " raised " << e.what();
        }
    }
}

TEST_P(ViewPushdownTest, ResultColumnsKeepTheViewsNamesAndTypes) {
    if (!database_->handle())
        database_->open();
    db::Driver& driver = database_->handle()->driver();
    const db::Translation pushed = driver.translate(
        QStringLiteral("SELECT V.* FROM VAREK.A A, VAREK.V_SOMA V WHERE V.A_ID = A.ID AND "
                       "A.VALOR > 10"),
        {});
    const db::Translation whole =
        driver.translate(QStringLiteral("SELECT V.* FROM VAREK.V_SOMA V"), {});
    ASSERT_TRUE(readByKeys(pushed.statements.front().sql));
    EXPECT_EQ(pushed.columnNames, whole.columnNames);
    EXPECT_EQ(pushed.columnTypes, whole.columnTypes);
}

} // namespace
} // namespace dbtest
