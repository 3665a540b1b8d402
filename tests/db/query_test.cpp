// Queries: parameters, fields and their types, navigation, cached edits, DML and blocks.

#include "fixture.h"
#include "platform/core/datetime.h"
#include "platform/db/errors.h"
#include "platform/db/query.h"

#include <functional>
#include <vector>

namespace dbtest {
namespace {

// The tests are value-parameterised, so each one runs once per backend that testpg::backends()
// yields and its expectations have to hold on each of them. openOn() opens at once; a test that
// needs parameters sets the name and text itself and opens after filling them.
class QueryTest : public BackendTest {
protected:
    void openOn(db::Query& q, const QString& sql) {
        q.setDatabaseName(QStringLiteral("DATA_BASE"));
        q.setSqlText(sql);
        q.open();
    }
};

INSTANTIATE_TEST_SUITE_P(Backends, QueryTest, testpg::backends(), testpg::backendName);

TEST_P(QueryTest, FieldsCarryNamesAndTypes) {
    db::Query q;
    // An unquoted name comes back in upper case (nome gives NOME, the alias dia gives DIA), a
    // quoted one keeps its case, and an expression without an alias is named by its own text with
    // the blanks taken out: ID * 2 gives ID*2.
    openOn(q, QStringLiteral("SELECT ID, nome, valor \"Valor\", DATA, TRUNC(DATA) dia, SYSDATE "
                             "\"Data\", ID * 2 FROM VAREK.A WHERE ID = 1"));
    ASSERT_EQ(q.fieldCount(), 7);
    const QStringList names = {"ID", "NOME", "Valor", "DATA", "DIA", "Data", "ID*2"};
    for (int i = 0; i < 7; ++i)
        EXPECT_EQ(q.field(i).fieldName(), names[i]);
    EXPECT_EQ(q.field(0).dataType(), db::FieldType::Float);
    EXPECT_EQ(q.field(1).dataType(), db::FieldType::String);
    EXPECT_EQ(q.field(3).dataType(), db::FieldType::DateTime);
    EXPECT_EQ(q.field(4).dataType(), db::FieldType::DateTime);
    EXPECT_EQ(q.field(5).dataType(), db::FieldType::DateTime);
    EXPECT_EQ(q.fieldByName(QStringLiteral("valor")).asFloat(), 10.5);
    // The lookup ignores case, so "data" fits both DATA (field 3) and "Data" (field 5, SYSDATE).
    // The first in select order wins, which is why the row's stored date is expected here and not
    // the current time.
    EXPECT_EQ(q.fieldByName(QStringLiteral("data")).asDateTime(),
              core::DateTime::fromDateTime(2024, 1, 5, 10, 30, 0));
    EXPECT_EQ(q.fieldByName(QStringLiteral("DATA")).asString(),
              QStringLiteral("05/01/2024 10:30:00"));
    EXPECT_EQ(q.field(6).asInteger(), 2);
    EXPECT_THROW(q.fieldByName(QStringLiteral("NADA")), db::DatabaseError);
}

TEST_P(QueryTest, NavigatesRowsReadOnDemand) {
    db::Query q;
    openOn(q, QStringLiteral("SELECT ID FROM VAREK.A ORDER BY ID"));
    // Opening reads just the first row. The check has to stand before any move, because each move
    // further on fetches more.
    EXPECT_EQ(q.fetchedRowCount(), 1);
    EXPECT_TRUE(q.bof());
    EXPECT_FALSE(q.eof());
    EXPECT_EQ(q.recNo(), 1);
    const db::Query::Bookmark first = q.bookmark();
    q.next();
    q.next();
    EXPECT_EQ(q.field(0).asInteger(), 3);
    // Standing on the last row is not yet the end: eof() turns true only when a next() finds no
    // further row, and recNo() then stays at 3.
    EXPECT_FALSE(q.eof());
    q.next();
    EXPECT_TRUE(q.eof());
    EXPECT_EQ(q.recNo(), 3);
    // The failed next() left the cursor on row 3, so one step back from the end gives row 2, not
    // row 3 again.
    q.prior();
    EXPECT_EQ(q.field(0).asInteger(), 2);
    // moveBy() returns the distance really moved. From row 2 a move of -5 can go back one row
    // only, so it gives -1 and sets bof().
    EXPECT_EQ(q.moveBy(-5), -1);
    EXPECT_TRUE(q.bof());
    q.last();
    EXPECT_EQ(q.recNo(), 3);
    q.gotoBookmark(first);
    EXPECT_EQ(q.field(0).asInteger(), 1);
    q.first();
    EXPECT_EQ(q.moveBy(2), 2);
    EXPECT_EQ(q.recNo(), 3);
}

TEST_P(QueryTest, ForwardOnlyNavigatesAsTheFullQueryWhileReleasingRows) {
    // The moves a report makes (step, step back one row at a break, go back to a bookmark) and
    // the ones it never makes (back to the first row) give the rows of the full query.
    const std::vector<std::function<void(db::Query&)>> moves = {
        [](db::Query& q) { q.next(); },          [](db::Query& q) { q.next(); },
        [](db::Query& q) { q.prior(); },         [](db::Query& q) { q.gotoBookmark(2); },
        [](db::Query& q) { q.prior(); },         [](db::Query& q) { q.prior(); },
        [](db::Query& q) { q.last(); },          [](db::Query& q) { q.first(); },
        [](db::Query& q) { q.setRecNo(3); },     [](db::Query& q) { q.next(); },
        [](db::Query& q) { q.gotoBookmark(0); },
    };
    // The full query serves as the reference: after each move both must agree on value, position
    // and both end flags. The moves run in sequence, each from where the last one ended, so
    // inserting one changes the starting point of those after it.
    db::Query full;
    db::Query forward;
    forward.setForwardOnly(true);
    openOn(full, QStringLiteral("SELECT ID FROM VAREK.A ORDER BY ID"));
    openOn(forward, QStringLiteral("SELECT ID FROM VAREK.A ORDER BY ID"));
    for (std::size_t i = 0; i < moves.size(); ++i) {
        moves[i](full);
        moves[i](forward);
        SCOPED_TRACE(i);
        EXPECT_EQ(forward.field(0).asInteger(), full.field(0).asInteger());
        EXPECT_EQ(forward.recNo(), full.recNo());
        EXPECT_EQ(forward.eof(), full.eof());
        EXPECT_EQ(forward.bof(), full.bof());
    }
    // Standing on the third row, the first is no longer held.
    forward.setRecNo(3);
    // The count is of rows read, not of rows still held, so it stays 3 after the first was
    // released. value() counts rows from zero: row 0 is gone and throws, while row 1 (ID 2) is
    // kept beside the current row 2, which is what lets a report step back once.
    EXPECT_EQ(forward.fetchedRowCount(), 3);
    EXPECT_THROW(forward.value(0, 0), db::DatabaseError);
    EXPECT_EQ(forward.value(1, 0).toInt(), 2);
    EXPECT_EQ(forward.value(2, 0).toInt(), 3);
    EXPECT_EQ(full.value(0, 0).toInt(), 1);
    // A forward-only query refuses edits, and the refusal must leave the current row readable.
    EXPECT_THROW(forward.edit(), db::DatabaseError);
    EXPECT_EQ(forward.field(0).asInteger(), 3);
}

TEST_P(QueryTest, EmptyResult) {
    db::Query q;
    openOn(q, QStringLiteral("SELECT ID FROM VAREK.A WHERE ID < 0"));
    EXPECT_TRUE(q.isEmpty());
    EXPECT_TRUE(q.eof());
    EXPECT_TRUE(q.bof());
    // With no rows both end flags are true at once and the record number is 0. Reading a field
    // then throws instead of giving an empty text that could pass for a null.
    EXPECT_EQ(q.recNo(), 0);
    EXPECT_THROW(q.field(0).asString(), db::DatabaseError);
}

TEST_P(QueryTest, CachedEditsStayLocal) {
    db::Query q;
    // SEL is a constant of the select list with no table column behind it, so an edit to it can
    // live only in the query's own rows.
    openOn(q, QStringLiteral("SELECT 0 SEL, ID FROM VAREK.A ORDER BY ID"));
    q.next();
    q.edit();
    q.fieldByName(QStringLiteral("SEL")).setValue(core::Variant(1));
    q.post();
    q.first();
    // Moving off the edited row and back shows that the posted value belongs to row 2 alone and
    // survives navigation.
    EXPECT_EQ(q.field(0).asInteger(), 0);
    q.next();
    EXPECT_EQ(q.field(0).asInteger(), 1);
    EXPECT_EQ(rows(QStringLiteral("SELECT COUNT(*) FROM VAREK.A")), Rows{QStringList{"3"}});
    q.edit();
    q.field(0).setValue(core::Variant(7));
    q.cancel();
    // cancel() goes back to the last posted value, 1, not to the 0 first read from the database.
    // Once it has ended the edit, setting a value throws.
    EXPECT_EQ(q.field(0).asInteger(), 1);
    EXPECT_THROW(q.field(0).setValue(core::Variant(2)), db::DatabaseError);
}

TEST_P(QueryTest, ParametersKeepValuesAcrossSqlChanges) {
    db::Query q;
    q.setDatabaseName(QStringLiteral("Data_Base"));
    q.setSql({QStringLiteral("SELECT NOME FROM VAREK.A"), QStringLiteral("WHERE ID = :Chave")});
    ASSERT_EQ(q.paramCount(), 1);
    q.paramByName(QStringLiteral("CHAVE")).setAsFloat(2);
    // :Chave and :chave are one parameter, since names ignore case. Adding a line changes the
    // statement but must keep the value 2 already set, or the open below would not find "dois".
    q.addSql(QStringLiteral("AND ID = :chave"));
    EXPECT_EQ(q.paramCount(), 1);
    q.open();
    EXPECT_EQ(q.field(0).asString(), QStringLiteral("dois"));
    EXPECT_THROW(q.paramByName(QStringLiteral("outro")), db::DatabaseError);
}

TEST_P(QueryTest, AfterOpenRunsOnEveryOpen) {
    db::Query q;
    int calls = 0;
    // The handler is set before the first open and stays set across close(), so two opens give two
    // calls.
    q.setAfterOpen([&](db::Query& opened) {
        ++calls;
        opened.field(0).setVisible(false);
    });
    openOn(q, QStringLiteral("SELECT ROWID, ID FROM VAREK.A"));
    q.close();
    q.open();
    EXPECT_EQ(calls, 2);
    EXPECT_FALSE(q.field(0).visible());
}

TEST_P(QueryTest, DmlConvertsTextToTheColumnTypes) {
    // The values are bound as text and take the column's type on insert: "1102,5" has a decimal
    // comma, "07/03/2024" is day first, and the empty text is stored as null, as Oracle does.
    exec(QStringLiteral("INSERT INTO VAREK.A ( ID , VALOR ) VALUES ( :CHAVE , :DADOS )"),
         {{"chave", core::Variant(10)}, {"dados", core::Variant("1102,5")}});
    exec(QStringLiteral("INSERT INTO VAREK.A ( ID , DATA ) VALUES ( :CHAVE , :DADOS )"),
         {{"chave", core::Variant(11)}, {"dados", core::Variant("07/03/2024")}});
    exec(QStringLiteral("INSERT INTO VAREK.A ( ID , NOME ) VALUES ( :CHAVE , :DADOS )"),
         {{"chave", core::Variant(12)}, {"dados", core::Variant("")}});
    EXPECT_EQ(
        rows(QStringLiteral("SELECT VALOR, DATA, NOME FROM VAREK.A WHERE ID >= 10 ORDER BY ID")),
        (Rows{{"1102,5", kNull, kNull}, {kNull, "07/03/2024", kNull}, {kNull, kNull, kNull}}));
    EXPECT_TRUE(errorOf(QStringLiteral("INSERT INTO VAREK.A (ID, VALOR) VALUES (13, 'abc')"))
                    .startsWith(QLatin1String("ORA-01722")));
}

TEST_P(QueryTest, DeleteWithoutFromAndRowsAffected) {
    db::Query q;
    q.setDatabaseName(QStringLiteral("Data_Base"));
    // Oracle lets DELETE go without FROM. Two of the three rows of B have A_ID 1, so two are
    // affected and only ID 3 is left.
    q.setSqlText(QStringLiteral("DELETE VAREK.B WHERE A_ID = :Chave"));
    q.paramByName(QStringLiteral("Chave")).setAsInteger(1);
    q.execSql();
    EXPECT_EQ(q.rowsAffected(), 2);
    EXPECT_EQ(rows(QStringLiteral("SELECT ID FROM VAREK.B")), Rows{QStringList{"3"}});
}

TEST_P(QueryTest, BlockRunsCallsAndDmlInOrder) {
    exec(QStringLiteral("BEGIN VAREK.PKG_TESTE.GRAVA(:valor);  DELETE VAREK.B WHERE ID = 1;END;"),
         {{"valor", core::Variant(5.5)}});
    // Both statements of the block show in one row: the bound 5.5 is read back from the package as
    // "5,5", and the delete takes B from three rows to two.
    EXPECT_EQ(rows(QStringLiteral("SELECT VAREK.PKG_TESTE.GRAVADO, COUNT(*) FROM VAREK.B")),
              Rows{QStringList({"5,5", "2"})});
}

TEST_P(QueryTest, FailedBlockLeavesNothingBehind) {
    // The delete succeeds before the package call raises its error, so the three rows counted
    // afterwards prove that it was undone with the block.
    const QString error =
        errorOf(QStringLiteral("BEGIN DELETE VAREK.B; VAREK.PKG_TESTE.FALHA; END;"));
    EXPECT_EQ(error, QStringLiteral("ORA-20001: falha do pacote"));
    EXPECT_EQ(rows(QStringLiteral("SELECT COUNT(*) FROM VAREK.B")), Rows{QStringList{"3"}});
}

TEST_P(QueryTest, OpenOfAStatementWithoutRowsIsRefused) {
    db::Query q;
    q.setDatabaseName(QStringLiteral("Data_Base"));
    q.setSqlText(QStringLiteral("DELETE VAREK.B"));
    // The exception alone would not show that the delete had no effect, hence the count after it.
    EXPECT_THROW(q.open(), db::DatabaseError);
    EXPECT_EQ(rows(QStringLiteral("SELECT COUNT(*) FROM VAREK.B")), Rows{QStringList{"3"}});
}

TEST_P(QueryTest, UnknownDatabaseName) {
    db::Query q;
    // An unknown name is accepted here and fails only at open(), when the database is looked up.
    q.setDatabaseName(QStringLiteral("Outro"));
    q.setSqlText(QStringLiteral("SELECT 1 FROM DUAL"));
    EXPECT_THROW(q.open(), db::DatabaseError);
}

} // namespace
} // namespace dbtest

namespace dbtest {
namespace {

TEST_P(QueryTest, SameTextWithOtherBindTypesIsTranslatedAgain) {
    db::Query q;
    q.setDatabaseName(QStringLiteral("Data_Base"));
    // The SQL text stays the same while the parameter goes from text to date and back, so a
    // translation kept under the text alone would be wrong for one of them. The text means 1
    // February (ID 2); the date, 5 January, meets ID 1 because TRUNC cuts off its 10:30.
    q.setSqlText(QStringLiteral("SELECT ID FROM VAREK.A WHERE TRUNC(DATA) = :DIA"));
    q.paramByName(QStringLiteral("dia")).setAsString(QStringLiteral("01/02/2024"));
    q.open();
    EXPECT_EQ(q.field(0).asInteger(), 2);
    q.close();
    q.paramByName(QStringLiteral("dia")).setAsDate(core::DateTime::fromDate(2024, 1, 5));
    q.open();
    EXPECT_EQ(q.field(0).asInteger(), 1);
    q.close();
    q.paramByName(QStringLiteral("dia")).setAsString(QStringLiteral("01/02/2024"));
    q.open();
    EXPECT_EQ(q.field(0).asInteger(), 2);
}

} // namespace
} // namespace dbtest
