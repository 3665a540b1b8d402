// The statement lines and the filter of the word search, without a database.
#include "lookup/search_statement.h"

#include <gtest/gtest.h>
#include <ostream>
#include <string>

namespace lookup {
namespace {

// Checks the functions that build search SQL as plain text work, comparing exact strings and line
// lists. Predicado turns an operator and a value into a comparison with a placeholder and a
// separate value to bind, and searchFilter puts the quoted column and a WHERE in front of it. The
// statement builders wrap the caller's SQL and add marker lines, which replaceFilter and
// replaceOrder later use to find the part they exchange. alternateOrder needs no markers: it reads
// the current ordering out of the statement text itself.
struct PredicateCase {
    const char* operador;
    const char* valor;
    const char* comparison;
    const char* value;
};

// Readable test names: control characters shown as '?'.
void PrintTo(const PredicateCase& c, std::ostream* os) {
    std::string value = c.valor;
    // The cast keeps the bytes of UTF-8 letters, which are negative where char is signed, from
    // counting as control characters.
    for (char& ch : value)
        if (static_cast<unsigned char>(ch) < ' ')
            ch = '?';
    *os << c.operador << " [" << value << "]";
}

// GoogleTest finds the PrintTo above by argument-dependent lookup, so that function has to stay in
// the namespace of PredicateCase.
class PredicadoTest : public ::testing::TestWithParam<PredicateCase> {};

TEST_P(PredicadoTest, BindsTheTrimmedValueAndNeverWritesItIntoTheText) {
    const PredicateCase& c = GetParam();
    const Predicate p = Predicado(QString::fromUtf8(c.operador), QString::fromUtf8(c.valor));
    EXPECT_EQ(p.comparison, QString::fromUtf8(c.comparison));
    EXPECT_EQ(p.value, QString::fromUtf8(c.value));
}

// The three word operators all become LIKE and put their percent signs into the bound value; the
// six comparison signs pass through and bind the value bare. An empty value with Contendo gives
// "%%", which matches any text that is not null.
INSTANTIATE_TEST_SUITE_P(
    Operators, PredicadoTest,
    ::testing::Values(
        PredicateCase{"Iniciado", "ABC", "LIKE :valor_pesquisa", "ABC%"},
        PredicateCase{"Finalizado", "ABC", "LIKE :valor_pesquisa", "%ABC"},
        PredicateCase{"Contendo", "ABC", "LIKE :valor_pesquisa", "%ABC%"},
        PredicateCase{"Contendo", "", "LIKE :valor_pesquisa", "%%"},
        PredicateCase{"=", "10", "= :valor_pesquisa", "10"},
        PredicateCase{"<", "10", "< :valor_pesquisa", "10"},
        PredicateCase{"<=", "10", "<= :valor_pesquisa", "10"},
        PredicateCase{">", "10", "> :valor_pesquisa", "10"},
        PredicateCase{">=", "10", ">= :valor_pesquisa", "10"},
        PredicateCase{"<>", "10", "<> :valor_pesquisa", "10"},
        // blanks and control characters around the value go, inner ones stay
        PredicateCase{"=", " \t\x01O'NEIL & CIA\r\n ", "= :valor_pesquisa", "O'NEIL & CIA"},
        // quotes and pattern characters reach the database only as data
        PredicateCase{"Iniciado", "X' OR '1'='1", "LIKE :valor_pesquisa", "X' OR '1'='1%"},
        PredicateCase{"Contendo", "50%_", "LIKE :valor_pesquisa", "%50%_%"}));

TEST(SearchFilter, CaseModesWrapTheQuotedColumnAndConvertTheValue) {
    // Column and value are converted together: "alfa" becomes "ALFA%" against Upper("NOME").
    // Converting one side alone would miss rows that differ in case.
    const Predicate upper = searchFilter("NOME", "Iniciado", "alfa", CaseMode::Upper);
    EXPECT_EQ(upper.comparison, R"(WHERE Upper("NOME") LIKE :valor_pesquisa)");
    EXPECT_EQ(upper.value, "ALFA%");
    const Predicate lower = searchFilter("NOME", "=", "Alfa", CaseMode::Lower);
    EXPECT_EQ(lower.comparison, R"(WHERE Lower("NOME") = :valor_pesquisa)");
    EXPECT_EQ(lower.value, "alfa");
    // AsTyped leaves both sides as they are. The quote inside a"b is doubled, so it cannot end the
    // quoted name early.
    const Predicate typed = searchFilter(R"(a"b)", "Finalizado", "Alfa", CaseMode::AsTyped);
    EXPECT_EQ(typed.comparison, R"(WHERE "a""b" LIKE :valor_pesquisa)");
    EXPECT_EQ(typed.value, "%Alfa");
}

TEST(StatementLines, WrapTheCallerStatementBetweenMarkers) {
    const QString sql = "SELECT A, B FROM T ORDER BY B";
    // A blank order field adds no ORDER BY line, but the marker is still written so that a later
    // ordering has its place.
    EXPECT_EQ(buildStatement(sql, "  "),
              QStringList({"SELECT * FROM (", sql, ")", kWhereMarker, kOrderByMarker}));
    EXPECT_EQ(buildStatement(sql, " B "), QStringList({"SELECT * FROM (", sql, ")", kWhereMarker,
                                                       kOrderByMarker, R"(ORDER BY "B")"}));
}

TEST(StatementLines, ASecondFilterReplacesTheFirstAndKeepsTheOrdering) {
    QStringList lines = buildStatement("SELECT A FROM T", "A");
    // The filter lives between the two markers, and each call first clears that stretch. If the
    // second call merely inserted its line, two WHERE lines would follow each other and the
    // statement would not parse.
    replaceFilter(lines, "WHERE 1");
    replaceFilter(lines, "WHERE 2");
    EXPECT_EQ(lines, QStringList({"SELECT * FROM (", "SELECT A FROM T", ")", kWhereMarker,
                                  "WHERE 2", kOrderByMarker, R"(ORDER BY "A")"}));
}

TEST(StatementLines, OrderingReplacesFromTheLastMarkerAndKeepsTheFilter) {
    // The caller's own text mentions the marker: the last occurrence counts.
    const QString sql = "SELECT A FROM T /* Clausula ORDER BY */";
    // The ordering goes from "A" to "B" to C"D, and just the last one is left. Searching for the
    // first marker instead would cut into the caller's own line.
    QStringList lines = buildStatement(sql, "A");
    replaceFilter(lines, "WHERE X");
    replaceOrder(lines, "B");
    replaceOrder(lines, R"(C"D)");
    EXPECT_EQ(lines, QStringList({"SELECT * FROM (", sql, ")", kWhereMarker, "WHERE X",
                                  kOrderByMarker, R"(ORDER BY "C""D")"}));
}

TEST(AlternateOrderTest, SplitsTheTextAtWhereAndOrderBy) {
    struct Case {
        const char* text;
        const char* field;
        const char* statement;
    };
    // The direction has no other store than the text, so one result serves as the next input: the
    // third case's output plus a line break is the fourth case's input. Each such pass puts one
    // more blank before where, going from one to two to three, which SQL ignores.
    const Case cases[] = {
        // No condition, no order: the ordering is appended.
        {"SELECT A FROM T\n", "A", "SELECT A FROM T\n order by \"A\" ASC /* ORDER ASC */"},
        // The condition is kept, trimmed, after a lower-case where.
        {"SELECT A FROM T\nWHERE  B LIKE :WordSearch \n", "A",
         "SELECT A FROM T\n where B LIKE :WordSearch order by \"A\" ASC /* ORDER ASC */"},
        // Ordered ascending by the field: descending next, then ascending again.
        {"SELECT A FROM T where B = 1 order by \"A\" ASC /* ORDER ASC */\n", "A",
         "SELECT A FROM T  where B = 1 order by \"A\" DESC /* ORDER DESC */"},
        {"SELECT A FROM T  where B = 1 order by \"A\" DESC /* ORDER DESC */\n", "A",
         "SELECT A FROM T   where B = 1 order by \"A\" ASC /* ORDER ASC */"},
        // Another column starts ascending; the caller's own order is replaced.
        {"SELECT A, B FROM T ORDER BY A\n", "B",
         "SELECT A, B FROM T  order by \"B\" ASC /* ORDER ASC */"},
        // Ordered by exactly the quoted field without a direction: the ordering goes.
        {"SELECT A FROM T ORDER BY \"A\"\n", "A", "SELECT A FROM T "},
        // Quotes inside the name are doubled.
        {"SELECT 1 AS \"X\"\"Y\" FROM T\n", "X\"Y",
         "SELECT 1 AS \"X\"\"Y\" FROM T\n order by \"X\"\"Y\" ASC /* ORDER ASC */"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        // Compared as std::string so that GoogleTest prints both texts readably when they differ.
        EXPECT_EQ(
            alternateOrder(QString::fromUtf8(c.text), QString::fromUtf8(c.field)).toStdString(),
            c.statement);
    }
}

TEST(StatementLines, TheMultiSelectionStatementAliasesTheCallerStatementAndAddsTheSituation) {
    const QString sql = "SELECT SEL, A, ATIVO FROM T";
    QStringList lines = buildAliasedStatement(sql);
    replaceFilter(lines, "WHERE X");
    // This line starts with AND, so it depends on a WHERE line standing before it. The ordering
    // marker between the two is an SQL comment and does not separate them.
    lines << activeFilterLine("ATIVO", true, false);
    EXPECT_EQ(lines, QStringList({"SELECT T.*  FROM (", sql, ") T ", kWhereMarker, "WHERE X",
                                  kOrderByMarker, " AND ATIVO = 1 "}));
    // The two flags ask for active and inactive rows: the first alone gives = 1, the second alone
    // gives = 0, and both together need no condition, hence the empty line.
    EXPECT_EQ(activeFilterLine("SITUACAO", false, true), " AND SITUACAO = 0 ");
    EXPECT_EQ(activeFilterLine("ATIVO", true, true), "");
}

} // namespace
} // namespace lookup
