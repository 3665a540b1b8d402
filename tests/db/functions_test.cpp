// The Oracle functions a report calls on every row (SUBSTR, INSTR, TO_CHAR with a format,
// TO_NUMBER of text, ||), over NULLs, numbers as text and text as numbers: both backends give
// Oracle's result, whichever form (inline expression or function call) the server runs.

#include "fixture.h"

namespace dbtest {
namespace {

// A short name keeps the expected rows narrow. It must stand above kCases, which copies it:
// variables of one file are initialised in the order they are written.
const QString n = kNull;

// Rows as readable text for the comparison's message.
std::string text(const Rows& rows) {
    // The row {"um1", "um"} becomes um1|um, and each row takes a line of its own. A cell holding a
    // bar or a line break would blur the limits between cells, so the cases avoid both.
    QStringList lines;
    for (const QStringList& r : rows)
        lines << r.join(u'|');
    return lines.join(u'\n').toStdString();
}

// VAREK.A: (1, 'um', 10.5), (2, 'dois', NULL), (3, NULL, 1102.1).
const StatementCase kCases[] = {
    {"SubstrAtNumberPositions",
     "SELECT SUBSTR(NOME, 1, 2), SUBSTR(NOME, ID), SUBSTR(NOME, -ID, 2), SUBSTR(NOME, 0, ID), "
     "SUBSTR(NOME, ID + 0.5, 1.9), SUBSTR(NOME, 5), SUBSTR(NOME, 1, 0), SUBSTR(NOME, 1, -1) "
     "FROM VAREK.A ORDER BY ID",
     {},
     {row({"um", "um", "m", "u", "u", n, n, n}), row({"do", "ois", "is", "do", "o", n, n, n}),
      row({n, n, n, n, n, n, n, n})}},
    {"SubstrWithNullTextAndBoundPositions",
     "SELECT SUBSTR(NOME, NULL), SUBSTR(NOME, :P, :L), SUBSTR(NOME, '2'), SUBSTR(NOME, ID, '1'), "
     "SUBSTR(VALOR, 1, 2), SUBSTR(NOME, 1, NULL), SUBSTR(NOME, '1', NULL) FROM VAREK.A ORDER BY ID",
     {{"P", core::Variant(2)}, {"L", core::Variant(2)}},
     {row({n, "m", "m", "u", "10", n, n}), row({n, "oi", "ois", "o", n, n, n}),
      row({n, n, n, n, "11", n, n})}},
    {"InstrFromTheStartAndElsewhere",
     "SELECT INSTR(NOME, 'o'), INSTR(NOME, 'o', 1, 1), INSTR(NOME, 's', -1), "
     "INSTR(NOME, 'u', 1.7), INSTR(NOME, 'o', ID), INSTR(NOME, 'i', 2, 2), INSTR(NOME, NULL), "
     "INSTR(NOME, 'o', '1'), INSTR(VALOR, ',') FROM VAREK.A ORDER BY ID",
     {},
     {row({"0", "0", "0", "1", "0", "0", n, "0", "3"}),
      row({"2", "2", "4", "0", "2", "0", n, "2", n}), row({n, n, n, n, n, n, n, n, "5"})}},
    {"InstrOfAFormattedNumber",
     "SELECT INSTR(NVL(NOME, '0613'), TO_CHAR(NVL(VALOR, ID), 'fm09')), "
     "INSTR('0613', TO_CHAR(ID * 6 - 5, 'fm09')) FROM VAREK.A ORDER BY ID",
     {},
     {row({"0", "0"}), row({"0", "0"}), row({"0", "3"})}},
    {"ToCharWithAFormat",
     "SELECT TO_CHAR(ID, 'fm09'), TO_CHAR(VALOR, 'fm0009'), TO_CHAR(VALOR, 'fm999G990D00'), "
     "TO_CHAR(-ID, '9'), TO_CHAR(ID * 100, '999') FROM VAREK.A ORDER BY ID",
     {},
     {row({"01", "0011", "10,50", "-1", " 100"}), row({"02", n, n, "-2", " 200"}),
      row({"03", "1102", "1.102,10", "-3", " 300"})}},
    {"ToNumberOfText",
     "SELECT TO_NUMBER(' 1,5 '), TO_NUMBER(''), TO_NUMBER('-,5'), "
     "TO_NUMBER(NOME) FROM VAREK.A WHERE ID = 3",
     {},
     {row({"1,5", n, "-0,5", n})}},
    {"TextComparedWithNumbers",
     "SELECT ID FROM VAREK.A WHERE ID = ' 2' OR VALOR = '1102,10' ORDER BY ID",
     {},
     {row({"2"}), row({"3"})}},
    {"ConcatenationWithNullsAndNumbers",
     "SELECT NOME || ID || NULL || '', NULL || NOME, ID || '-' || VALOR, NOME || '', "
     "NULL || '' FROM VAREK.A ORDER BY ID",
     {},
     {row({"um1", "um", "1-10,5", "um", n}), row({"dois2", "dois", "2-", "dois", n}),
      row({"3", n, "3-1102,1", n, n})}},
};

class FunctionsTest : public BackendTest {};

// Each TEST_P below runs once for every entry of testpg::backends(), against the same expected
// values.
INSTANTIATE_TEST_SUITE_P(Backends, FunctionsTest, testpg::backends(), testpg::backendName);

// The expected rows follow from the data of VAREK.A. With ID 2 and NOME 'dois', SUBSTR(NOME, -ID,
// 2) starts two characters from the end and gives 'is', while SUBSTR(NOME, ID + 0.5, 1.9) drops
// the fractions to position 2 and length 1 and gives 'o'. With ID 3, VALOR reads as 1102,1, so
// INSTR(VALOR, ',') is 5.
TEST_P(FunctionsTest, GiveOraclesResults) {
    for (const StatementCase& c : kCases) {
        // All cases share one test, so the trace is what names the failing one.
        SCOPED_TRACE(c.name);
        try {
            EXPECT_EQ(text(rows(QString::fromUtf8(c.sql), c.params)), text(c.expected)) << c.sql;
        } catch (const std::exception& e) {
            // Catching here limits an error to its own case; uncaught, it would end the test and
            // leave the later cases unrun.
            ADD_FAILURE() << c.sql << " raised " << e.what();
        }
    }
}

TEST_P(FunctionsTest, TextThatIsNoNumberIsOra01722) {
    // In turn: a blank between digits, a second decimal comma, the word 'um' from the row with ID
    // 1, and a word where SUBSTR takes a position. Blanks around a number are no error, as ' 1,5 '
    // in kCases shows.
    const char* const statements[] = {
        "SELECT TO_NUMBER('1 2') FROM DUAL",
        "SELECT TO_NUMBER('1,5,') FROM DUAL",
        "SELECT TO_NUMBER(NOME) FROM VAREK.A WHERE ID = 1",
        "SELECT SUBSTR(NOME, 'x') FROM VAREK.A WHERE ID = 1",
    };
    for (const char* sql : statements) {
        // errorOf only opens the query, so the error has to arise by the time open returns.
        const QString error = errorOf(QString::fromUtf8(sql));
        // Only the code at the start is compared, which leaves the rest of the message free. A
        // statement that raises nothing gives an empty text and fails here too.
        EXPECT_TRUE(error.startsWith(QLatin1String("ORA-01722")))
            << sql << " -> " << error.toStdString();
    }
}

} // namespace
} // namespace dbtest
