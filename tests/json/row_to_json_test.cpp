/*
 * Checks rowToJson by giving it rows held in memory and comparing the JSON document that comes
 * back. Each test pairs a field list, either a shared map such as MapaTitulo() or one built with
 * listOf, with a reader made by rowOf that answers one column at a time. The shared maps exist
 * only between SetUp and TearDown, so they are asked for inside the tests.
 */
#include "platform/core/errors.h"
#include "platform/core/format_settings.h"

#include "json/mapas.h"
#include "json/row_to_json.h"
#include <QHash>
#include <gtest/gtest.h>

using namespace jsonmap;

namespace {

// The lambda keeps its own copy of the columns, so a temporary hash may be passed. An absent
// column gives nullopt while a column holding null gives a null Variant; the tests below rely on
// the difference.
RowReader rowOf(const QHash<QString, core::Variant>& columns) {
    return [columns](const QString& column) -> std::optional<core::Variant> {
        auto it = columns.find(column);
        if (it == columns.end())
            return std::nullopt;
        return *it;
    };
}

FieldList listOf(std::initializer_list<std::tuple<const char*, const char*, TJSONTipoCampo>> rows) {
    FieldList list;
    for (const auto& [column, api, kind] : rows)
        list.add(QString::fromUtf8(column),
                 std::make_unique<TDeDadosParaJSON>(QString::fromUtf8(column),
                                                    QString::fromUtf8(api), kind));
    return list;
}

class RowToJson : public ::testing::Test {
protected:
    void SetUp() override { initializeMapas(); }
    void TearDown() override { finalizeMapas(); }
    // As a member it is built before SetUp and destroyed after TearDown, so the Brazilian settings
    // are in force for the whole test.
    core::ScopedFormatSettings brazil{core::FormatSettings::brazilian()};
};

} // namespace

TEST_F(RowToJson, TituloRowBecomesDocument) {
    const auto doc =
        rowToJson(*MapaTitulo(), rowOf({{"VALOR", 1102.125},
                                        {"NOME_CLIENTE", "Comércio Alfa"},
                                        {"DATA_VENCIMENTO", core::DateTime::fromDate(2024, 3, 5)},
                                        {"CODIGO_PROTESTO", 3},
                                        {"hibrido", "true"},
                                        {"TituloCodDesconto", "0"},
                                        {"UF", core::Variant::null()}}));
    // 1102.125 is exact in binary, so this is a true tie: it goes up to 1102.13, where rounding
    // half to even would give 1102.12.
    EXPECT_DOUBLE_EQ(doc.at("TituloValor").get<double>(), 1102.13);
    EXPECT_EQ(doc.at("SacadoNome"), "Comércio Alfa");
    EXPECT_EQ(doc.at("TituloDataVencimento"), "05/03/2024");
    // The row holds the integer 3, yet the document holds text: the field decides the JSON type,
    // not the column's value.
    EXPECT_EQ(doc.at("titulocodprotesto"), "3");
    EXPECT_EQ(doc.at("hibrido"), true);
    // An entry without a column reads the column named like its JSON field.
    EXPECT_EQ(doc.at("TituloCodDesconto"), "0");
    EXPECT_TRUE(doc.at("SacadoEnderecoUf").is_null());
    // Columns the row lacks leave their fields out.
    EXPECT_FALSE(doc.contains("SacadoEmail"));
    // Seven columns went in and seven fields come out, the null UF included, so no field without a
    // column slipped in.
    EXPECT_EQ(doc.size(), 7u);
}

TEST_F(RowToJson, ListsKeyedByJsonNameReadColumnsOfThatName) {
    const auto doc =
        rowToJson(*MapaConvenio(),
                  rowOf({{"Conta", "42"}, {"ConvenioUtilizaVan", 0}, {"ConvenioNumero", 123}}));
    // Conversion runs both ways here: the text "42" becomes a number, 0 becomes false and the
    // number 123 becomes text.
    EXPECT_EQ(doc.at("Conta"), 42);
    EXPECT_EQ(doc.at("ConvenioUtilizaVan"), false);
    EXPECT_EQ(doc.at("ConvenioNumero"), "123");
}

TEST_F(RowToJson, KindsFormatTheirValues) {
    const FieldList list = listOf({{"M", "Money", tpMoney},
                                   {"N", "Numeric", tpNumeric},
                                   {"D", "Date", tpDate},
                                   {"DT", "DateTime", tpDateTime}});
    const auto doc =
        rowToJson(list, rowOf({{"M", -0.005},
                               {"N", "1,5"},
                               {"D", core::DateTime::fromDateTime(2024, 1, 31, 13, 5, 9)},
                               {"DT", core::DateTime::fromDateTime(2024, 1, 31, 13, 5, 9)}}));
    // A negative half cent goes away from zero, to -0.01 and not to 0.
    EXPECT_DOUBLE_EQ(doc.at("Money").get<double>(), -0.01);
    EXPECT_DOUBLE_EQ(doc.at("Numeric").get<double>(), 1.5);
    // tpDate drops the time 13:05:09 that the value carries, and both kinds write ISO order even
    // under the Brazilian settings.
    EXPECT_EQ(doc.at("Date"), "2024-01-31");
    EXPECT_EQ(doc.at("DateTime"), "2024-01-31T13:05:09");
}

TEST_F(RowToJson, ValueThatDoesNotFitItsKindNamesTheField) {
    try {
        rowToJson(*MapaTitulo(), rowOf({{"VALOR", "abc"}}));
        // Without this, a call that throws nothing would let the test pass.
        FAIL() << "no error";
    } catch (const core::ConversionError& e) {
        // The prefix is the JSON name, not the column VALOR that was read.
        EXPECT_TRUE(e.message().startsWith(QStringLiteral("TituloValor: "))) << e.what();
    }
}

TEST_F(RowToJson, FieldsKeepTheOrderOfTheMap) {
    // Z, A, M, B is not alphabetical, and the row is an unordered QHash, so only the list itself
    // can supply the expected order.
    const FieldList list = listOf({{"Z", "Zeta", tpString},
                                   {"A", "Alfa", tpInteger},
                                   {"M", "Meio", tpString},
                                   {"B", "Beta", tpBoolean}});
    const auto doc = rowToJson(list, rowOf({{"A", 1}, {"B", 0}, {"M", "m"}, {"Z", "z"}}));
    // The dumped text is compared because equality of JSON objects need not show the order of
    // their keys.
    EXPECT_EQ(doc.dump(), R"({"Zeta":"z","Alfa":1,"Meio":"m","Beta":false})");
}
