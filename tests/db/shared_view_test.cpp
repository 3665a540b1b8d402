// A grouped view that a query reads more than once (in both branches of a UNION ALL, in a
// subquery) is computed once per statement: the backend's text names it once, and the rows
// are those of reading it at every place. Views read once, plain views, tables and DML keep
// their text.

#include "fixture.h"
#include "platform/db/connection.h"
#include "platform/db/context.h"
#include "platform/db/driver.h"

#include <utility>

namespace dbtest {
namespace {

// VAREK.B: (1, 1, 'b1'), (2, 1, 'b2'), (3, 9, 'b3'); V_TOTAIS gives (1, 2) and (9, 1).
const char* const kSqliteViews = R"(
    CREATE VIEW "VAREK.V_TOTAIS" AS SELECT A_ID, COUNT(*) AS N FROM "VAREK.B" GROUP BY A_ID;
    CREATE VIEW "VAREK.V_PLANO" AS SELECT ID, A_ID FROM "VAREK.B";
    CREATE TABLE VIEW_ONCE_1 (K NUMBER);
    INSERT INTO VIEW_ONCE_1 VALUES (7);
)";

// The PostgreSQL form of the same relations, where the quotes keep the capitals that unquoted
// names would lose. The grant on VAREK comes after the views because ALL TABLES covers only
// relations, views included, that exist when it runs. VIEW_ONCE_1 sits in public, outside that
// grant, so it needs its own.
const char* const kServerViews = R"(
    CREATE VIEW "VAREK"."V_TOTAIS" AS
        SELECT "A_ID", COUNT(*) AS "N" FROM "VAREK"."B" GROUP BY "A_ID";
    CREATE VIEW "VAREK"."V_PLANO" AS SELECT "ID", "A_ID" FROM "VAREK"."B";
    GRANT ALL ON ALL TABLES IN SCHEMA "VAREK" TO tester;
    DROP TABLE IF EXISTS public."VIEW_ONCE_1";
    CREATE TABLE public."VIEW_ONCE_1" ("K" numeric);
    INSERT INTO public."VIEW_ONCE_1" VALUES (7);
    GRANT SELECT ON public."VIEW_ONCE_1" TO tester;
)";

struct ViewCase {
    const char* name;
    const char* sql;
    /// The view the statement reads (none for tables), as written, and whether it is
    /// computed once.
    const char* view;
    // When true, the text must name the view once and contain AS MATERIALIZED; when false, it must
    // name the view as often as the SQL does and lack that marker.
    bool shared;
    Rows expected;
};

// In ConditionSubqueriesAndAFromSubquery, EXISTS keeps A.ID 1 and N + 1 gives 3 and 2, so all
// three ids come back. In ScalarSubqueryAndJoin, ids 2 and 3 have no group: the (+) join keeps
// them and the subquery yields NULL. PlainViewTwice stays unshared although it reads its view
// twice, because that view groups nothing; row 2 of VAREK.B has A_ID 1, which rows 1 and 2 carry.
const ViewCase kCases[] = {
    {"BranchesOfAUnionAll",
     "SELECT V.A_ID, V.N FROM VAREK.V_TOTAIS V WHERE V.A_ID = 1 "
     "UNION ALL SELECT W.A_ID, W.N FROM VAREK.V_TOTAIS W WHERE W.A_ID = 9 ORDER BY 1",
     "VAREK.V_TOTAIS",
     true,
     {row({"1", "2"}), row({"9", "1"})}},
    {"ScalarSubqueryAndJoin",
     "SELECT A.ID, (SELECT V.N FROM VAREK.V_TOTAIS V WHERE V.A_ID = A.ID) "
     "FROM VAREK.A A, VAREK.V_TOTAIS T WHERE T.A_ID(+) = A.ID ORDER BY A.ID",
     "VAREK.V_TOTAIS",
     true,
     {row({"1", "2"}), row({"2", kNull}), row({"3", kNull})}},
    {"ConditionSubqueriesAndAFromSubquery",
     "SELECT X.ID FROM (SELECT A.ID FROM VAREK.A A WHERE EXISTS (SELECT 1 FROM VAREK.V_TOTAIS V "
     "WHERE V.A_ID = A.ID) OR A.ID IN (SELECT N + 1 FROM VAREK.V_TOTAIS)) X ORDER BY X.ID",
     "VAREK.V_TOTAIS",
     true,
     {row({"1"}), row({"2"}), row({"3"})}},
    {"ATableNamedAsTheCommonExpression",
     "SELECT V.N, VIEW_ONCE_1.K FROM VAREK.V_TOTAIS V, VIEW_ONCE_1, VAREK.V_TOTAIS W "
     "WHERE V.A_ID = W.A_ID AND W.A_ID = 9",
     "VAREK.V_TOTAIS",
     true,
     {row({"1", "7"})}},
    {"ReadOnce",
     "SELECT V.A_ID, V.N FROM VAREK.V_TOTAIS V WHERE V.N > 1",
     "VAREK.V_TOTAIS",
     false,
     {row({"1", "2"})}},
    {"PlainViewTwice",
     "SELECT P.ID FROM VAREK.V_PLANO P WHERE P.A_ID IN "
     "(SELECT Q.A_ID FROM VAREK.V_PLANO Q WHERE Q.ID = 2) ORDER BY P.ID",
     "VAREK.V_PLANO",
     false,
     {row({"1"}), row({"2"})}},
    {"TableTwice",
     "SELECT B1.ID FROM VAREK.B B1, VAREK.B B2 WHERE B1.ID = B2.ID AND B2.A_ID = 9",
     nullptr,
     false,
     {row({"3"})}},
};

class SharedViewTest : public BackendTest {
protected:
    void SetUp() override {
        BackendTest::SetUp();
        // A skip or fatal failure in the base SetUp returns only from that function, so it has to
        // be tested here before a script runs against a backend that is not ready.
        if (IsSkipped() || HasFatalFailure())
            return;
        if (backend() == testpg::Backend::PostgreSql)
            serverSetup(kServerViews);
        else
            setup(kSqliteViews);
    }

    // How the backend's text names a relation of the ERP's schemas ("VAREK.V").
    QString spelled(const QString& name) const {
        // Each part gets its own quotes, so VAREK.V_TOTAIS becomes "VAREK"."V_TOTAIS". On SQLite
        // the dot is part of one quoted name, "VAREK.V_TOTAIS".
        if (backend() == testpg::Backend::PostgreSql)
            return u'"' + QString(name).replace(u'.', QLatin1String("\".\"")) + u'"';
        return u'"' + name + u'"';
    }

    // The backend's text of an Oracle statement, as the session translates it.
    QString translated(const QString& sql) {
        // The driver is reached through the handle, which is null until the database is open, so
        // the first call opens it.
        if (!database_->handle())
            database_->open();
        const db::Translation t = database_->handle()->driver().translate(sql, {});
        // Returns the first statement's text, or a null string when there is none; a search for an
        // expected name then finds nothing.
        return t.statements.empty() ? QString() : t.statements.front().sql;
    }
};

INSTANTIATE_TEST_SUITE_P(Backends, SharedViewTest, testpg::backends(), testpg::backendName);

TEST_P(SharedViewTest, RepeatedGroupedViewIsComputedOnceWithTheSameRows) {
    for (const ViewCase& c : kCases) {
        SCOPED_TRACE(c.name);
        const QString sql = QString::fromUtf8(c.sql);
        try {
            const QString text = translated(sql);
            if (c.view) {
                const QString view = QString::fromUtf8(c.view);
                // The search is case-sensitive, so a case's SQL must spell the view exactly as its
                // view field does. For PlainViewTwice the SQL holds the name twice and so must the
                // text; in a shared case the one mention is inside the common expression.
                EXPECT_EQ(text.count(spelled(view)), c.shared ? 1 : sql.count(view))
                    << text.toStdString();
            }
            EXPECT_EQ(text.contains(QLatin1String("AS MATERIALIZED")), c.shared)
                << text.toStdString();
            EXPECT_EQ(rows(sql), c.expected);
        } catch (const std::exception& e) {
            ADD_FAILURE() << c.sql << " raised " << e.what();
        }
    }
}

// The statement is translated but not run, so VAREK.C stays unchanged. In a plain SELECT this
// self-join would be shared; as the source of an INSERT both reads must stay in place.
TEST_P(SharedViewTest, DmlKeepsItsText) {
    const QString text = translated(QStringLiteral(
        "INSERT INTO VAREK.C (ID, B_ID, FLAG) SELECT V.N, W.A_ID, 'X' FROM VAREK.V_TOTAIS V, "
        "VAREK.V_TOTAIS W WHERE V.A_ID = W.A_ID"));
    EXPECT_EQ(text.count(spelled(QStringLiteral("VAREK.V_TOTAIS"))), 2) << text.toStdString();
    EXPECT_FALSE(text.contains(QLatin1String("WITH"))) << text.toStdString();
}

TEST_P(SharedViewTest, ResultColumnsAreTypedAsTheViewsColumns) {
    const QString sql = QStringLiteral("SELECT V.A_ID, V.N FROM VAREK.V_TOTAIS V, VAREK.V_TOTAIS W "
                                       "WHERE V.A_ID = W.A_ID AND V.A_ID = 1");
    if (!database_->handle())
        database_->open();
    db::Driver& driver = database_->handle()->driver();
    const db::Translation twice = driver.translate(sql, {});
    const db::Translation once = driver.translate(
        QStringLiteral("SELECT V.A_ID, V.N FROM VAREK.V_TOTAIS V WHERE V.A_ID = 1"), {});
    // Confirms that the first statement is shared at all; otherwise the comparison would set two
    // direct reads side by side and prove nothing.
    ASSERT_TRUE(twice.statements.front().sql.contains(QLatin1String("AS MATERIALIZED")));
    EXPECT_EQ(twice.columnNames, once.columnNames);
    EXPECT_EQ(twice.columnTypes, once.columnTypes);
    EXPECT_EQ(rows(sql), Rows{row({"1", "2"})});
}

TEST_P(SharedViewTest, SharedViewsAreNamedInTheOrderOfTheirNamesPastTheNamesTheQueryReads) {
    const auto with = [this](const QString& cteName) {
        return QStringLiteral("WITH \"%1\" AS MATERIALIZED (SELECT * FROM %2) SELECT ")
            .arg(cteName, spelled(QStringLiteral("VAREK.V_TOTAIS")));
    };
    // The second query reads a real table VIEW_ONCE_1. A common expression of that name would hide
    // the table, so the number moves on to 2.
    const std::pair<const char*, QString> cases[] = {
        {"SELECT V.N FROM VAREK.V_TOTAIS V, VAREK.V_TOTAIS W WHERE V.A_ID = W.A_ID",
         with(QStringLiteral("VIEW_ONCE_1"))},
        {"SELECT V.N, O.K FROM VAREK.V_TOTAIS V, VAREK.V_TOTAIS W, VIEW_ONCE_1 O "
         "WHERE V.A_ID = W.A_ID",
         with(QStringLiteral("VIEW_ONCE_2"))},
    };
    for (const auto& [sql, prefix] : cases) {
        const QString text = translated(QString::fromUtf8(sql));
        EXPECT_TRUE(text.startsWith(prefix)) << text.toStdString();
    }
}

// A file's views are read again when the file's schema changes. A server session reads its
// catalog again only after its own DDL, so this case is the file's alone.
using RedefinedViewTest = SharedViewTest;

TEST_P(RedefinedViewTest, ARedefinedViewIsTranslatedAgain) {
    const QString sql = QStringLiteral("SELECT V.N FROM VAREK.V_TOTAIS V, VAREK.V_TOTAIS W "
                                       "WHERE V.A_ID = W.A_ID ORDER BY 1");
    ASSERT_TRUE(translated(sql).contains(QLatin1String("AS MATERIALIZED")));
    setup(R"(
        DROP VIEW "VAREK.V_TOTAIS";
        CREATE VIEW "VAREK.V_TOTAIS" AS SELECT A_ID, ID AS N FROM "VAREK.B";
    )");
    EXPECT_FALSE(translated(sql).contains(QLatin1String("AS MATERIALIZED")));
    // The join pairs the two rows of A_ID 1 with each other, which gives N 1 and 2 twice each; the
    // single row of A_ID 9 gives 3 once.
    EXPECT_EQ(rows(sql), (Rows{row({"1"}), row({"1"}), row({"2"}), row({"2"}), row({"3"})}));
}

// The fixture is an alias but the suite has its own name, so the instantiation for SharedViewTest
// does not cover it.
INSTANTIATE_TEST_SUITE_P(File, RedefinedViewTest, testing::Values(testpg::Backend::Sqlite),
                         testpg::backendName);

TEST(GroupsRows, TellsGroupingFromComparisons) {
    // Case and line breaks must not matter: "group", a newline and "by" still count. DISTINCT
    // after SELECT merges rows and counts too, but in IS NOT DISTINCT FROM it is part of a
    // comparison.
    const std::pair<const char*, bool> definitions[] = {
        {"SELECT A_ID, COUNT(*) N FROM B GROUP BY A_ID", true},
        {"SELECT a_id,\n count(*) FROM b group\n  by a_id", true},
        {"SELECT DISTINCT A_ID FROM B", true},
        {"SELECT ID FROM B WHERE A_ID IS NOT DISTINCT FROM 1", false},
        {"SELECT ID, A_ID FROM B", false},
        {"", false},
    };
    for (const auto& [definition, grouped] : definitions)
        EXPECT_EQ(db::detail::groupsRows(QString::fromUtf8(definition)), grouped) << definition;
}

} // namespace
} // namespace dbtest
