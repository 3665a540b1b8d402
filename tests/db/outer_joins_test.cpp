// The join plan of a query block: outer tables joined after the outer tables their conditions
// read, conditions grouped by the table they join, and Oracle's refusals in the order Oracle
// checks them.

#include "platform/db/errors.h"
#include "platform/db/outer_joins.h"

#include <gtest/gtest.h>

namespace {

using db::sql::Expr;
using db::sql::ExprKind;

// Without an alias the last part of the name stands for the table, so VAREK.A would be known as A.
// Both branches give upper case for the plain names used here, which the comparison in itemOf
// relies on.
QString aliasOf(const db::sql::TableRef& ref) {
    return ref.alias.isEmpty() ? ref.name.canonical(static_cast<int>(ref.name.parts.size()) - 1)
                               : ref.alias.toUpper();
}

// The fixture's terms are comparisons of columns and numbers.
QString termText(const Expr& e) {
    // A column keeps its (+) in the printed text, so the expected plans also show that the mark
    // stays on the term. Kinds without a case of their own print their bare text, which is enough
    // for numbers.
    switch (e.kind) {
    case ExprKind::Column:
        return e.name.joined().toUpper() + (e.outer ? QStringLiteral("(+)") : QString());
    case ExprKind::Binary:
        return termText(*e.args[0]) + u' ' + e.text + u' ' + termText(*e.args[1]);
    default:
        return e.text;
    }
}

// The terms are pointers to expressions kept elsewhere, so the parsed statement has to be alive
// when this runs.
QString termsText(const std::vector<const Expr*>& terms) {
    QStringList out;
    for (const Expr* term : terms)
        out << termText(*term);
    return out.join(QLatin1String(" & "));
}

// "A, B LEFT C ON t1 & t2 WHERE t3 & t4": the plan in the order it is printed, its terms
// apart.
QString planText(const db::sql::SelectCore& core, const db::detail::JoinPlan& plan) {
    // The numbers in the plan are positions in core.from, here turned back into names.
    QStringList inner;
    for (const int i : plan.inner)
        inner << aliasOf(core.from[i]);
    QString out = (plan.asWritten ? QStringLiteral("AS WRITTEN ") : QString()) +
                  inner.join(QLatin1String(", "));
    // The joins print in the plan's own order, so a case fails when the right joins come in the
    // wrong order.
    for (const db::detail::OuterJoin& join : plan.outer)
        out += QStringLiteral(" LEFT ") + aliasOf(core.from[join.item]) + QStringLiteral(" ON ") +
               termsText(join.on);
    if (!plan.filters.empty())
        out += QStringLiteral(" WHERE ") + termsText(plan.filters);
    return out;
}

struct PlanCase {
    const char* name;
    const char* sql;
    /// The plan, or the start of the error raised (ORA-...).
    const char* expected;
};

// Columns qualified by a FROM alias belong to that item; any other (Q.*) is a correlation
// column.
const PlanCase kCases[] = {
    {"ChainOfOuterTablesJoinsEachAfterTheOneItReads",
     "SELECT 1 FROM D, C, B, A WHERE D.C_ID(+) = C.ID AND C.B_ID(+) = B.ID "
     "AND B.A_ID(+) = A.ID AND A.X = 1",
     "A LEFT B ON B.A_ID(+) = A.ID LEFT C ON C.B_ID(+) = B.ID LEFT D ON D.C_ID(+) = C.ID "
     "WHERE A.X = 1"},
    {"OuterTablesReadingInnerOnesKeepTheirFromOrder",
     "SELECT 1 FROM C, A, B, E WHERE B.X(+) = A.X AND C.Y(+) = E.Y",
     "A, E LEFT C ON C.Y(+) = E.Y LEFT B ON B.X(+) = A.X"},
    {"ConditionsOfOneTableInWrittenOrderAndPlainTermsStayFilters",
     "SELECT 1 FROM A, B WHERE (B.A_ID(+) = A.ID AND A.X = B.X) AND B.K(+) = 2",
     "A LEFT B ON B.A_ID(+) = A.ID & B.K(+) = 2 WHERE A.X = B.X"},
    {"OuterTableReadingACorrelationColumn", "SELECT 1 FROM A, B WHERE B.A_ID(+) = Q.ID",
     "A LEFT B ON B.A_ID(+) = Q.ID"},
    {"AnsiJoinsAsWrittenWithTheirWhereWhole",
     "SELECT 1 FROM A JOIN B ON B.A_ID = A.ID, C WHERE A.X = 1 AND C.Y = 2",
     "AS WRITTEN A, B, C WHERE A.X = 1 AND C.Y = 2"},
    {"NoConditions", "SELECT 1 FROM A, B", "A, B"},
    {"OuterMarkInAnInList", "SELECT 1 FROM A, B WHERE B.ID(+) IN (1, 2)", "ORA-01719"},
    {"OuterMarkOnACorrelationColumn", "SELECT 1 FROM A WHERE A.ID = Q.ID(+)", "ORA-01705"},
    {"EveryTableOuterJoined", "SELECT 1 FROM A, B WHERE A.ID(+) = 1 AND B.ID(+) = 2", "ORA-01416"},
    {"OuterTablesReadingEachOther",
     "SELECT 1 FROM A, B, C WHERE B.ID(+) = C.ID AND C.ID(+) = B.ID AND A.ID = 1", "ORA-01416"},
    {"OuterMarkInTheWhereOfAnsiJoins", "SELECT 1 FROM A JOIN B ON B.A_ID = A.ID WHERE A.X(+) = 1",
     "ORA-25156"},
    {"OuterMarkInAnAnsiCondition", "SELECT 1 FROM A LEFT JOIN B ON B.A_ID(+) = A.ID", "ORA-25156"},
    {"TermsCheckedInWrittenOrder",
     "SELECT 1 FROM A, B WHERE A.ID = Q.ID(+) AND (B.X(+) = 1 OR A.X = 2)", "ORA-01705"},
    {"TermsCheckedInWrittenOrderReversed",
     "SELECT 1 FROM A, B WHERE (B.X(+) = 1 OR A.X = 2) AND A.ID = Q.ID(+)", "ORA-01719"},
    {"OneTermWithTwoOuterTablesBeforeALaterTerm",
     "SELECT 1 FROM A, B, C WHERE B.X(+) = C.X(+) AND A.ID = Q.ID(+)", "ORA-01468"},
};

// In the first case only A carries no (+), so it is the one inner table. B reads A, C reads B and
// D reads C, which gives the order B, C, D although FROM lists them backwards. Where two outer
// tables read only inner ones, as C and B do in the second case, FROM order decides. Two that read
// each other leave no possible order, hence ORA-01416.
TEST(OuterJoins, PlanJoinsOrdersOuterTablesAndRefusesWhatOracleRefuses) {
    for (const PlanCase& c : kCases) {
        SCOPED_TRACE(c.name);
        // Parsing stands outside the try block, so a statement that fails to parse cannot pass for
        // a refusal by planJoins. The statement also has to outlive core, which refers into it.
        const db::sql::Statement statement = db::sql::parse(QString::fromUtf8(c.sql));
        const db::sql::SelectCore& core = statement.select->cores.front();
        // Tells planJoins which FROM item a column belongs to. B.A_ID gives the position of B;
        // Q.ID matches no alias and gives -1, which is how the cases produce a correlation column.
        // A name that is not exactly two parts gives -1 as well.
        const auto itemOf = [&](const Expr& column) {
            if (column.name.parts.size() != 2)
                return -1;
            for (size_t i = 0; i < core.from.size(); ++i)
                if (aliasOf(core.from[i]) == column.name.canonical(0))
                    return static_cast<int>(i);
            return -1;
        };
        QString result;
        try {
            result = planText(core, db::detail::planJoins(core, itemOf));
        } catch (const db::DatabaseError& e) {
            // A refusal takes the place of the plan text, so a case that expects a plan fails with
            // the error message in view.
            result = e.message();
        }
        const QString expected = QString::fromUtf8(c.expected);
        // For an error only the start is compared, which is the code; a plan has to match in full.
        if (expected.startsWith(QLatin1String("ORA-")))
            EXPECT_TRUE(result.startsWith(expected))
                << c.sql << "\n  gives " << result.toStdString();
        else
            EXPECT_EQ(result.toStdString(), c.expected) << c.sql;
    }
}

} // namespace
