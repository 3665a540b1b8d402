// Oracle statements against the fixture schema, checked by their result sets.

#include "fixture.h"
#include "platform/core/datetime.h"

namespace dbtest {
namespace {

// Stands for a NULL cell in the expected rows. It has to be defined before kCases, which copies it
// while the globals here are initialised in order.
const QString n = kNull;

// Rows are compared in order. NULL adds nothing to a concatenation and 0.5 prints as ,5, so 'a' ||
// NULL || 1 || 2.5 || 0.5 gives a12,5,5. The format 09 keeps a place for the sign, hence ' 05',
// which fm removes; 123 does not fit and gives ###. ROUND(2.675, 2) is 2,68 in decimal arithmetic,
// while the nearest binary double lies just below 2.675. Parameter names match in any case: iD = 1
// fills :id, :ID and :Id, so ids 1 and 2 qualify.
const StatementCase kCases[] = {
    {"OuterJoinMarkOnRight",
     "SELECT A.ID, B.ID FROM VAREK.A A, VAREK.B B WHERE A.ID = B.A_ID(+) ORDER BY A.ID, B.ID",
     {},
     {row({"1", "1"}), row({"1", "2"}), row({"2", n}), row({"3", n})}},
    {"OuterJoinMarkOnLeft",
     "select a.id, b.id from varek.a a, varek.b b where b.a_id (+) = a.id order by 1, 2",
     {},
     {row({"1", "1"}), row({"1", "2"}), row({"2", n}), row({"3", n})}},
    {"TwoOuterJoinedTables",
     "SELECT A.ID, B.ID, C.FLAG FROM VAREK.C C, VAREK.B B, VAREK.A A "
     "WHERE C.B_ID(+) = B.ID AND B.A_ID(+) = A.ID ORDER BY A.ID, B.ID",
     {},
     {row({"1", "1", "S"}), row({"1", "2", n}), row({"2", n, n}), row({"3", n, n})}},
    {"PlainFilterOnOuterTableMakesItInner",
     "SELECT A.ID, B.ID FROM VAREK.A A, VAREK.B B WHERE A.ID = B.A_ID(+) AND B.DESCR = 'b2'",
     {},
     {row({"1", "2"})}},
    {"OuterJoinWithConstantCondition",
     "SELECT A.ID, B.ID FROM VAREK.A A, VAREK.B B "
     "WHERE A.ID = B.A_ID(+) AND B.DESCR(+) = 'b2' ORDER BY A.ID",
     {},
     {row({"1", "2"}), row({"2", n}), row({"3", n})}},
    {"DecodeMatchesNullWithNull",
     "SELECT DECODE(A.NOME, NULL, 'sem', 'com') FROM VAREK.A A ORDER BY A.ID",
     {},
     {row({"com"}), row({"com"}), row({"sem"})}},
    {"DecodeWithNullFirstResultIsText",
     "SELECT DECODE(A.ID, 1, NULL, A.VALOR) FROM VAREK.A A WHERE A.ID IN (1, 3) ORDER BY A.ID",
     {},
     {row({n}), row({"1102,1"})}},
    {"Nvl",
     "SELECT NVL(A.VALOR, 0) FROM VAREK.A A ORDER BY A.ID",
     {},
     {row({"10,5"}), row({"0"}), row({"1102,1"})}},
    {"EmptyStringIsNull",
     "SELECT COUNT(*), NVL('', 'x') FROM VAREK.A WHERE NOME = '' OR NOME IS NULL",
     {},
     {row({"1", "x"})}},
    {"ConcatWithNullAndNumbers",
     "SELECT 'a' || NULL || 1 || 2.5 || 0.5, A.NOME || '-' || A.ID FROM VAREK.A A WHERE A.ID = 3",
     {},
     {row({"a12,5,5", "-3"})}},
    {"ConcatOfNullsIsNull", "SELECT NULL || '' FROM DUAL", {}, {row({n})}},
    {"DecimalTruncOfADifference",
     "SELECT TRUNC(1102.1 - TRUNC(1102.1), 1), TRUNC(A.VALOR - TRUNC(A.VALOR), 1), "
     "TRIM(DECODE(TRUNC(A.VALOR - TRUNC(A.VALOR), 1), 0, TRUNC(A.VALOR), TRUNC(A.VALOR, 1))) "
     "FROM VAREK.A A WHERE A.ID = 3",
     {},
     {row({"0,1", "0,1", "1102,1"})}},
    {"DecimalSums",
     "SELECT 0.1 + 0.2, SUM(V) FROM (SELECT 0.1 V FROM DUAL UNION ALL SELECT 0.2 FROM DUAL) "
     "HAVING SUM(V) = 0.3",
     {},
     {row({"0,3", "0,3"})}},
    {"RoundHalfAwayFromZero",
     "SELECT ROUND(2.675, 2), ROUND(-1.5), TRUNC(-1.59, 1) FROM DUAL",
     {},
     {row({"2,68", "-2", "-1,5"})}},
    {"TruncOfADate",
     "SELECT TRUNC(A.DATA) FROM VAREK.A A WHERE A.ID = 1",
     {},
     {row({"05/01/2024"})}},
    {"ToCharFormats",
     "SELECT TO_CHAR(5, '09'), TO_CHAR(5, 'fm09'), TO_CHAR(A.DATA, 'dd/mm/yyyy'), "
     "TO_CHAR(123, '09') FROM VAREK.A A WHERE A.ID = 1",
     {},
     {row({" 05", "05", "05/01/2024", "###"})}},
    // The format is read once per statement only while it stays the same: a format that
    // changes from row to row is read again.
    {"ToCharFormatPerRow",
     "SELECT TO_CHAR(V, F) FROM (SELECT 5 V, 'fm09' F FROM DUAL UNION ALL SELECT 5, '09' FROM "
     "DUAL UNION ALL SELECT 13, 'fm09' FROM DUAL UNION ALL SELECT 123, '09' FROM DUAL)",
     {},
     {row({"05"}), row({" 05"}), row({"13"}), row({"###"})}},
    {"ToCharFormatAsParameter",
     "SELECT TO_CHAR(A.ID, :F) FROM VAREK.A A ORDER BY A.ID",
     {{"f", core::Variant("fm09")}},
     {row({"01"}), row({"02"}), row({"03"})}},
    {"CastAsCharPads",
     "SELECT '[' || CAST('ab' AS CHAR(4)) || ']', CAST(7 AS CHAR(3)) FROM DUAL",
     {},
     {row({"[ab  ]", "7  "})}},
    {"DateComparedWithText",
     "SELECT A.ID FROM VAREK.A A WHERE A.DATA >= ' 01/02/2024 '",
     {},
     {row({"2"})}},
    {"DateBetweenTextParameters",
     "SELECT A.ID FROM VAREK.A A WHERE A.DATA BETWEEN :INICIO AND :FIM ORDER BY 1",
     {{"inicio", core::Variant("01/01/2024")}, {"fim", core::Variant("01/02/2024")}},
     {row({"1"}), row({"2"})}},
    {"DateBetweenDateParameters",
     "SELECT A.ID FROM VAREK.A A WHERE TRUNC(A.DATA) BETWEEN :INICIO AND :FIM",
     {{"inicio", core::Variant(core::DateTime::fromDate(2024, 1, 5))},
      {"fim", core::Variant(core::DateTime::fromDate(2024, 1, 5))}},
     {row({"1"})}},
    {"NumberComparedWithText",
     "SELECT A.ID FROM VAREK.A A WHERE A.VALOR = '10,5' OR A.ID = :P ORDER BY 1",
     {{"p", core::Variant("2")}},
     {row({"1"}), row({"2"})}},
    {"PackageFunctionWithoutParentheses",
     "select VAREK.PKG_TESTE.GET_VALOR valor, varek.pkg_teste.get_valor() from dual",
     {},
     {row({"42", "42"})}},
    {"DuplicateAliasResolvedByColumn",
     "SELECT C.DESCR, C.TIPO FROM VAREK.B C, VAREK.CONFIG C WHERE C.ID = 1",
     {},
     {row({"b1", "X"})}},
    {"HintsAndComments",
     "SELECT /*+ MATERIALIZE */ COUNT(*) /* total */ FROM VAREK.A -- fim\n",
     {},
     {row({"3"})}},
    {"NamedParameterInSeveralCasesBoundOnce",
     "SELECT A.ID FROM VAREK.A A WHERE A.ID = :id OR A.ID = :ID + 1 OR :Id = 0 ORDER BY 1",
     {{"iD", core::Variant(1)}},
     {row({"1"}), row({"2"})}},
    {"PositionalParameter",
     "SELECT NOME FROM VAREK.A WHERE ID = :1",
     {{"1", core::Variant("2")}},
     {row({"dois"})}},
    {"AscendingOrderPutsNullsLast",
     "SELECT NOME FROM VAREK.A ORDER BY NOME",
     {},
     {row({"dois"}), row({"um"}), row({n})}},
    {"DescendingOrderPutsNullsFirst",
     "SELECT NOME FROM VAREK.A ORDER BY NOME DESC",
     {},
     {row({n}), row({"um"}), row({"dois"})}},
    {"UserAndQuotedAlias",
     "SELECT USER \"Usuário\", trim(user) u FROM DUAL",
     {},
     {row({"TESTER", "TESTER"})}},
    {"TableNameAsQualifier",
     "select codigo from (select id codigo from varek.a where a.id = 2)",
     {},
     {row({"2"})}},
    {"SubstrInstrAndCase",
     "SELECT SUBSTR('abcdef', 2, 3), INSTR('0613', TO_CHAR(6, 'fm09')), "
     "CASE WHEN 1 = 1 THEN 'x' END FROM DUAL",
     {},
     {row({"bcd", "1", "x"})}},
    {"UnionWithOrderByAlias",
     "select * from (select id \"Código\", nome \"Nome\" from varek.a where nome is not null "
     "union all select 0 \"Código\", '< Todos >' from dual) order by \"Nome\"",
     {},
     {row({"0", "< Todos >"}), row({"2", "dois"}), row({"1", "um"})}},
    // DISTINCT over UNION ALL runs as UNION: duplicates go within and across branches, and
    // Oracle's NULLs-last order holds.
    {"DistinctOfUnionAllWithOrderByAlias",
     "select distinct * from (select a_id \"K\", descr \"D\" from varek.b "
     "union all select a_id, descr from varek.b union all select id, nome from varek.a "
     "union all select 1, 'b1' from dual) order by \"D\" desc, 1",
     {},
     {row({"3", n}), row({"1", "um"}), row({"2", "dois"}), row({"9", "b3"}), row({"1", "b2"}),
      row({"1", "b1"})}},
    {"DistinctOfUnionAllOrderedByAnExpression",
     "select distinct * from (select a_id k from varek.b union all select id from varek.a) "
     "order by k * -1",
     {},
     {row({"9"}), row({"3"}), row({"2"}), row({"1"})}},
};

// Adds nothing to BackendTest; it gives the two tests below a suite name of their own to be
// instantiated under.
class TranslateTest : public BackendTest {};

// Supplies the backend each test runs on; the TEST_P bodies have no parameter, and do not run,
// without it.
INSTANTIATE_TEST_SUITE_P(Backends, TranslateTest, testpg::backends(), testpg::backendName);

// The same expected rows serve each backend, so a difference between backends shows as a failure
// of one instantiation and not the other.
TEST_P(TranslateTest, StatementsGiveOraclesResults) {
    for (const StatementCase& c : kCases) {
        // Names the case in the failures reported inside the loop body, as the whole table runs as
        // one test.
        SCOPED_TRACE(c.name);
        try {
            // Cells are compared as printed text, so the decimal comma and the dd/mm/yyyy dates
            // are part of what is tested: TRUNC of a date must print 05/01/2024 without a time.
            EXPECT_EQ(rows(QString::fromUtf8(c.sql), c.params), c.expected) << c.sql;
        } catch (const std::exception& e) {
            // Catching here keeps one statement that raises from hiding the cases after it.
            ADD_FAILURE() << c.sql << " raised " << e.what();
        }
    }
}

// Holds no parameters or rows, unlike StatementCase, since the statement is judged by its error
// text alone. Running without parameters is also what makes SELECT :X raise ORA-01008.
struct ErrorCase {
    const char* name;
    const char* sql;
    // The start of the message, not only its number: a bare ORA-01722 accepts whatever text
    // follows, while the ORA-00904 entry also pins the quoted column name.
    const char* code;
};

// Some entries differ little from statements that work in kCases. C.ID is ambiguous because both
// tables under the alias C have an ID, whereas DuplicateAliasResolvedByColumn reads columns that
// can be told apart. In TrailingText, DUAL2 is taken as the alias of DUAL and x is left over. In
// OuterJoinedInACircle B is optional to C and C to B, so neither can come first.
// OuterJoinOnACorrelationColumn marks A, which belongs to the enclosing query. UniqueKey repeats
// the id 1 that the fixture already holds, so the insert adds no row.
const ErrorCase kErrors[] = {
    {"MissingTable", "SELECT * FROM VAREK.NAO_EXISTE", "ORA-00942: table or view does not exist"},
    {"MissingColumn", "SELECT NAO_EXISTE FROM VAREK.A",
     "ORA-00904: \"NAO_EXISTE\": invalid identifier"},
    {"InvalidNumber", "SELECT TO_NUMBER('abc') FROM DUAL", "ORA-01722: invalid number"},
    {"TextComparedWithNumber", "SELECT ID FROM VAREK.A WHERE VALOR = 'x'", "ORA-01722"},
    {"DayOutOfRange", "SELECT TO_DATE('32/01/2024', 'DD/MM/YYYY') FROM DUAL", "ORA-01847"},
    {"NotADate", "SELECT ID FROM VAREK.A WHERE DATA = 'xx/01/2024'", "ORA-01858"},
    {"BadMonth", "SELECT TO_DATE('01/13/2024') FROM DUAL", "ORA-01843"},
    {"UniqueKey", "INSERT INTO VAREK.A (ID) VALUES (1)", "ORA-00001: unique constraint"},
    {"MissingExpression", "SELECT FROM DUAL", "ORA-00936"},
    {"OpenString", "SELECT 'abc FROM DUAL", "ORA-01756"},
    {"TrailingText", "SELECT 1 FROM DUAL DUAL2 x", "ORA-00933"},
    {"AmbiguousDuplicateAlias", "SELECT C.ID FROM VAREK.B C, VAREK.C C", "ORA-00918"},
    {"OuterJoinBothWays", "SELECT 1 FROM VAREK.A A, VAREK.B B WHERE A.ID(+) = B.A_ID(+)",
     "ORA-01468"},
    {"OuterJoinUnderOr", "SELECT 1 FROM VAREK.A A, VAREK.B B WHERE A.ID = B.A_ID(+) OR 1 = 1",
     "ORA-01719"},
    {"OuterJoinedInACircle",
     "SELECT 1 FROM VAREK.A A, VAREK.B B, VAREK.C C WHERE B.ID(+) = C.B_ID AND C.B_ID(+) = B.ID",
     "ORA-01416"},
    {"OuterJoinOnACorrelationColumn",
     "SELECT A.ID FROM VAREK.A A WHERE EXISTS (SELECT 1 FROM VAREK.B B WHERE B.A_ID = A.ID(+))",
     "ORA-01705"},
    {"OuterJoinBesideAnAnsiJoin",
     "SELECT 1 FROM VAREK.A A JOIN VAREK.B B ON B.A_ID = A.ID WHERE A.ID(+) = 1", "ORA-25156"},
    {"DivideByZero", "SELECT 1 / 0 FROM DUAL", "ORA-01476"},
    {"PackageError", "SELECT VAREK.PKG_TESTE.FALHA FROM DUAL", "ORA-20001: falha do pacote"},
    {"UnboundParameter", "SELECT :X FROM DUAL", "ORA-01008"},
};

TEST_P(TranslateTest, ErrorsCarryOraclesMessages) {
    // The statements run one after another on the same fixture, so a failure must leave the
    // database usable for the next one, on PostgreSQL too, where an error aborts the open
    // transaction.
    for (const ErrorCase& c : kErrors) {
        SCOPED_TRACE(c.name);
        const QString error = errorOf(QString::fromUtf8(c.sql));
        // An empty error text starts with none of these codes, so it fails the case too.
        EXPECT_TRUE(error.startsWith(QLatin1String(c.code)))
            << c.sql << " -> " << error.toStdString();
    }
}

} // namespace
} // namespace dbtest
