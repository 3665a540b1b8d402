// The report's statements on the fixture of report_fixture.cpp, whose rows are worked out by
// hand below.
#include "platform/db/errors.h"
#include "platform/db/query.h"
#include "report_fixture.h"

#include <functional>
#include <gtest/gtest.h>
#include <tuple>

namespace report::test {
namespace {

// Default columns of relatorio(). The report has one row per note and CFOP, so the pair identifies
// a row: "1|5102" is the row of note 1 under CFOP 5102.
const QStringList kKeyCfop{QStringLiteral("SEQUENCIAL_NOTA_ENTRADA"),
                           QStringLiteral("CODIGO_NATUREZA_OPERACAO")};

// With the overload below, lets StatementsOn serve both kinds of suite: a plain backend parameter
// comes back as it is, and a (backend, case) tuple gives up its first element.
testpg::Backend backendOf(testpg::Backend backend) {
    return backend;
}

template <class Case> testpg::Backend backendOf(const std::tuple<testpg::Backend, Case>& param) {
    return std::get<0>(param);
}

// The fixture on the backend the test's parameter names.
template <class Param> class StatementsOn : public testing::TestWithParam<Param> {
protected:
    void SetUp() override { base.skipWithoutServer(); }

    // Reruns the report on the shared query and reads it to the end, so a test can call it again
    // with other filters. Each returned string holds `columns` in the order given.
    QStringList relatorio(const FilterValues& values, const QStringList& columns = kKeyCfop) {
        base.open(query, relatorioSql(), values);
        return ReportDatabase::rows(query, columns);
    }
    // The expected strings of the summary tests follow this column order. In
    // "1102|1070|1000|98|0|30|40|30|1", 1070 is the total, 1000 the taxed base, 98 the ICMS, 0
    // exempt, 30 other, 40 IPI and the second 30 the difference.
    QStringList resumoGeral(const FilterValues& values) {
        base.open(query, resumoGeralSql(), values);
        return ReportDatabase::rows(
            query, {QStringLiteral("CODIGO_NATUREZA_OPERACAO"), QStringLiteral("VALOR_TOTAL"),
                    QStringLiteral("TRIBUTADAS"), QStringLiteral("ICMS"), QStringLiteral("ISENTAS"),
                    QStringLiteral("OUTRAS"), QStringLiteral("IPI"), QStringLiteral("DIFERENCA"),
                    QStringLiteral("QUEBRA")});
    }
    // Binds a note and a CFOP instead of FilterValues, so it can't go through base.open() and sets
    // the query up itself. It closes the query first because a test runs it several times in a
    // row.
    QStringList resumoCfop(double note, const QString& cfop) {
        query.close();
        query.setDatabaseName(QStringLiteral("Data_Base"));
        query.setSql(resumoCfopSql());
        bindResumoCfopParams(query, note, cfop);
        query.open();
        return ReportDatabase::rows(
            query, {QStringLiteral("CODIGO_TIPO_IMPOSTO"), QStringLiteral("ALIQUOTA"),
                    QStringLiteral("BASE_CALCULO"), QStringLiteral("VALOR_IMPOSTO")});
    }

    // Declared before `query`, so the query is destroyed first, while the session and the alias it
    // is open on still exist. `this->` is needed because GetParam() comes from a base that depends
    // on the template parameter.
    ReportDatabase base{backendOf(this->GetParam())};
    db::Query query;
};

using Statements = StatementsOn<testpg::Backend>;

TEST_P(Statements, RelatorioListsNotesByCfopWithTheirTaxes) {
    const QStringList columns{QStringLiteral("SEQUENCIAL_NOTA_ENTRADA"),
                              QStringLiteral("NOTA_ENTRADA"),
                              QStringLiteral("CODIGO_NATUREZA_OPERACAO"),
                              QStringLiteral("VALOR_TOTAL"),
                              QStringLiteral("CODIGO_FORNECEDOR"),
                              QStringLiteral("BASE_CALCULO_ICMS"),
                              QStringLiteral("ICMS_TRIBUTADO"),
                              QStringLiteral("ICMS_ISENTO"),
                              QStringLiteral("ICMS_OUTRAS"),
                              QStringLiteral("BASE_CALCULO_IPI"),
                              QStringLiteral("IPI_TRIBUTADO"),
                              QStringLiteral("IRRF"),
                              QStringLiteral("ISSQN"),
                              QStringLiteral("INSS"),
                              QStringLiteral("CSLL")};
    // The lists are compared in order, so the sequence of the rows is checked too, with note 3 at
    // the end. Note 1 under 1102 can be followed into its rates: ICMS 86 is 14 + 72, and IPI 40 is
    // 5% of 800. IRRF and ISSQN are Null ("~") where a note has none, while INSS and CSLL read 0.
    EXPECT_EQ(
        relatorio(ReportDatabase::january(), columns),
        (QStringList{// Same number, two keys; the first note has two CFOPs, retained taxes summed
                     // per CFOP (IRRF 3 + 1.5; CSLL 1 + 0.25 through the retention code).
                     QStringLiteral("1|100|1102|1000|10|900|86|0|0|800|40|~|~|0|0"),
                     QStringLiteral("1|100|5102|1000|10|0|0|200|0|0|0|4,5|4|2|1,25"),
                     QStringLiteral("2|100|1202|500|20|500|60|0|0|0|0|~|~|0|0"),
                     // Cancelled livestock note: total 0, no CFOP.
                     QStringLiteral("5|500|~|0|10|700|84|0|0|0|0|~|~|0|0"),
                     // The adjusted ICMS line of CFOP 2101 of note 6 is empty and drops out.
                     QStringLiteral("6|600|1101|1000|10|1000|120|0|0|0|0|~|~|0|0"),
                     QStringLiteral("7|700|2101|50|10|0|50|0|0|0|0|~|~|0|0"),
                     QStringLiteral("11|1100|1102|130|10|100|12|0|30|0|0|~|~|0|0"),
                     QStringLiteral("13|1300|1102|0|10|0|0|0|0|0|0|~|~|0|0"),
                     QStringLiteral("15|1500|1102,1|10|10|0|0|0|10|0|0|~|~|0|0"),
                     QStringLiteral("16|1600|1202|100|10|100|12|0|0|0|0|~|~|0|0"),
                     // Rectified note on the period's last day: total 0, CFOP of its lines.
                     QStringLiteral("3|300|1102|0|10|300|36|0|0|0|0|~|~|0|0")}));
}

// One filter on top of January: `set` changes the values, a non-empty `staged` also turns the CFOP
// list on, and `rows` are the expected rows in report order, as kKeyCfop gives them.
struct FilterCase {
    const char* name;
    std::function<void(FilterValues&)> set;
    QList<int> staged;
    QStringList rows;
};

// GoogleTest finds this by argument lookup and prints the case's name in failure messages, where
// it would otherwise dump the bytes of the struct.
void PrintTo(const FilterCase& c, std::ostream* os) {
    *os << c.name;
}

using RelatorioFilters = StatementsOn<std::tuple<testpg::Backend, FilterCase>>;

// The CFOPs are staged before the report opens, and filtraCfop is set to 1 because that is the key
// stageCfops() files them under. Cases with nothing staged leave the list off.
TEST_P(RelatorioFilters, SelectRows) {
    const FilterCase& c = std::get<1>(GetParam());
    FilterValues values = ReportDatabase::january();
    c.set(values);
    if (!c.staged.isEmpty()) {
        base.stageCfops(c.staged);
        values.filtraCfop = 1;
    }
    EXPECT_EQ(relatorio(values), c.rows);
}

// The unfiltered January report, also the reference for the other cases: the rows of company 1
// (nine) and company 2 (two) together make up these eleven, as do those of suppliers 10 and 20.
const QStringList kAll{"1|1102",  "1|5102",  "2|1202",    "5|~",     "6|1101", "7|2101",
                       "11|1102", "13|1102", "15|1102,1", "16|1202", "3|1102"};

// Each case runs on each backend. periodLastDay narrows the period to 31 January alone and still
// finds note 3, so both ends of the period belong to it. The two category cases without rows
// expect an empty report, not an error. allCategories switches the fiscal books filter off, which
// adds note 10 ahead of the usual rows.
INSTANTIATE_TEST_SUITE_P(
    Cases, RelatorioFilters,
    testing::Combine(
        testpg::backends(),
        testing::Values(
            FilterCase{"company1",
                       [](FilterValues& v) { v.codigoEmpresa = 1; },
                       {},
                       {"1|1102", "1|5102", "2|1202", "5|~", "6|1101", "11|1102", "13|1102",
                        "15|1102,1", "16|1202"}},
            FilterCase{
                "company2", [](FilterValues& v) { v.codigoEmpresa = 2; }, {}, {"7|2101", "3|1102"}},
            FilterCase{"periodFirstDay",
                       [](FilterValues& v) { v.dataFinal = core::DateTime::fromDate(2026, 1, 5); },
                       {},
                       {"1|1102", "1|5102", "2|1202"}},
            FilterCase{
                "periodLastDay",
                [](FilterValues& v) { v.dataInicial = core::DateTime::fromDate(2026, 1, 31); },
                {},
                {"3|1102"}},
            FilterCase{
                "customerCode", [](FilterValues& v) { v.codigoFornecedor = 20; }, {}, {"2|1202"}},
            FilterCase{"supplierCode",
                       [](FilterValues& v) { v.codigoFornecedor = 10; },
                       {},
                       {"1|1102", "1|5102", "5|~", "6|1101", "7|2101", "11|1102", "13|1102",
                        "15|1102,1", "16|1202", "3|1102"}},
            FilterCase{"grantedCategory",
                       [](FilterValues& v) { v.categoriaEntrada = 3; },
                       {},
                       {"11|1102"}},
            FilterCase{
                "categoryNotGranted", [](FilterValues& v) { v.categoriaEntrada = 4; }, {}, {}},
            FilterCase{
                "categoryOutsideBooks", [](FilterValues& v) { v.categoriaEntrada = 2; }, {}, {}},
            FilterCase{"allCategories",
                       [](FilterValues& v) { v.incluiLivros = false; },
                       {},
                       QStringList{"10|1102"} + kAll},
            FilterCase{"noteNumber",
                       [](FilterValues& v) { v.notaEntrada = 100; },
                       {},
                       {"1|1102", "1|5102", "2|1202"}},
            FilterCase{"creationDate",
                       [](FilterValues& v) { v.filtrarDataCriacao = true; },
                       {},
                       {"1|1102", "1|5102"}},
            FilterCase{
                "cfopList", [](FilterValues&) {}, {5102, 1202}, {"1|5102", "2|1202", "16|1202"}})),
    [](const testing::TestParamInfo<std::tuple<testpg::Backend, FilterCase>>& info) {
        // Test names must be unique within the suite, so the backend is appended to the case:
        // "company1_Sqlite" and "company1_PostgreSql".
        return std::string(std::get<1>(info.param).name) +
               (std::get<0>(info.param) == testpg::Backend::Sqlite ? "_Sqlite" : "_PostgreSql");
    });

// A list left staged on the session must not narrow a later run that doesn't ask for it. If the
// flag were ignored, only "1|5102" would remain.
TEST_P(Statements, StagedCfopsAreIgnoredWhenTheListIsOff) {
    base.stageCfops({5102});
    EXPECT_EQ(relatorio(ReportDatabase::january()), kAll);
}

TEST_P(Statements, RelatorioEchoesTheFilters) {
    const QStringList echo{
        QStringLiteral("RAZAO_SOCIAL"),        QStringLiteral("PERIODO"),
        QStringLiteral("DATA_CRIACAO"),        QStringLiteral("USUARIO"),
        QStringLiteral("DESC_EMPRESA"),        QStringLiteral("CNPJ_EMPRESA"),
        QStringLiteral("CATEGORIA"),           QStringLiteral("DESCRICAO_FORNECEDOR"),
        QStringLiteral("INCLUIRLIVROSFISCAIS")};
    FilterValues values = ReportDatabase::january();
    // Note number 1100 leaves a single row, note 11, so each pass expects exactly one string. The
    // number itself doesn't appear among the echoed columns.
    values.notaEntrada = 1100;
    EXPECT_EQ(relatorio(values, echo),
              QStringList{QStringLiteral("10.000.000/0001-10 - FORNECEDOR DEZ C|01/01/2026 a "
                                         "31/01/2026|04/01/2026|VAREK|< Todas >|< Todas >|< "
                                         "Todas >|< Todos >|1")});
    values.codigoEmpresa = 1;
    values.categoriaEntrada = 3;
    values.codigoFornecedor = 10;
    values.incluiLivros = false;
    EXPECT_EQ(relatorio(values, echo),
              QStringList{QStringLiteral(
                  "10.000.000/0001-10 - FORNECEDOR DEZ C|01/01/2026 a 31/01/2026|04/01/2026|"
                  "VAREK|1 - EMPRESA UM|11.111.111/0001-11|3 - RESTRITA|"
                  "10.000.000/0001-10 - FORNECEDOR DEZ COMERCIO DE INSUMOS LTDA|0")});
}

TEST_P(Statements, ConfiguredInssAndCsllCodes) {
    base.exec(QStringLiteral(R"(UPDATE "VAREK.CONFIG_VAREK" SET TIPO_IMPOSTO_INSS = '06,07',
                                TIPO_IMPOSTO_CSLL = '20')"));
    FilterValues values = ReportDatabase::january();
    values.notaEntrada = 100;
    // Number 100 belongs to notes 1 and 2; supplier 10 leaves note 1 alone. Under 5102 its INSS
    // rises from 2 to 2,5 with code 7 included, and its CSLL falls from 1,25 to 0.
    values.codigoFornecedor = 10;
    // Code 7 joins INSS; CSLL's lines carry codes 13 and 20 -> retention 13, neither is "20".
    EXPECT_EQ(relatorio(values, {QStringLiteral("CODIGO_NATUREZA_OPERACAO"), QStringLiteral("INSS"),
                                 QStringLiteral("CSLL")}),
              (QStringList{"1102|0|0", "5102|2,5|0"}));
}

TEST_P(Statements, ResumoCfopKeepsTaxedIcmsAndIpiByRate) {
    // Rows read tax type, rate, base and tax, ordered by type and then rate. ICMS (1) gives 200 at
    // 7% = 14 and 600 at 12% = 72; IPI (2) gives 800 at 5% = 40.
    EXPECT_EQ(resumoCfop(1, QStringLiteral("1102")),
              (QStringList{"1|7|200|14", "1|12|600|72", "2|5|800|40"}));
    // Under 5102 note 1 has only 200 of exempt ICMS, which has no rate to show, so the result is
    // empty. Note 11 below likewise shows its taxed 100 but not its 30 of "other" ICMS.
    EXPECT_EQ(resumoCfop(1, QStringLiteral("5102")), QStringList{});
    EXPECT_EQ(resumoCfop(11, QStringLiteral("1102")), QStringList{"1|12|100|12"});
}

TEST_P(Statements, ResumoGeralSumsTheTaxViewOncePerNoteAndCfop) {
    // Under 1102 the ICMS of 98 is 86 + 12, from notes 1 and 11; the 36 of the rectified note 3 is
    // not in it. In each of these rows the total equals taxed + exempt + other + IPI, as in 1000 +
    // 0 + 30 + 40 = 1070. Note 5, which has no CFOP, gets no row.
    EXPECT_EQ(resumoGeral(ReportDatabase::january()),
              (QStringList{"1101|1000|1000|120|0|0|0|0|1", "1102|1070|1000|98|0|30|40|30|1",
                           "1102,1|10|0|0|0|10|0|0|1", "1202|500|500|60|0|0|0|0|1",
                           "2101|0|0|100|0|0|0|0|1", "5102|200|0|0|200|0|0|0|1"}));
}

// The two rows equal those of the full summary, so the list picks CFOPs without changing their
// sums. They come back in CFOP order, not in the order staged.
TEST_P(Statements, ResumoGeralFollowsTheCfopList) {
    base.stageCfops({5102, 1202});
    FilterValues values = ReportDatabase::january();
    values.filtraCfop = 1;
    EXPECT_EQ(resumoGeral(values),
              (QStringList{"1202|500|500|60|0|0|0|0|1", "5102|200|0|0|200|0|0|0|1"}));
}

// This statement has only the parameters of one note and CFOP. Binding the report's filters to it
// must throw at once and not skip the missing names; the query is never opened.
TEST_P(Statements, BindingNeedsEveryFilterParameter) {
    query.setSql(resumoCfopSql());
    EXPECT_THROW(bindFilterParams(query, ReportDatabase::january()), db::DatabaseError);
}

INSTANTIATE_TEST_SUITE_P(Backends, Statements, testpg::backends(), testpg::backendName);

} // namespace
} // namespace report::test
