// The filter window's statements, as the window builds them, on the report's fixture database
// (report_fixture.cpp) with the rows each case needs.
#include "lookup/search_statement.h"
#include "platform/core/errors.h"
#include "platform/db/query.h"
#include "report/filter_statements.h"
#include "report_fixture.h"

#include <gtest/gtest.h>

namespace report::test {
namespace {

using filtros::FiltroNotas;

// Each test runs once per backend from testpg::backends(). SetUp adds the rows that the fixture
// database lacks, rows() runs a statement through db::Query and flattens its result to strings,
// and january() makes the filter for the note lookup. Expected lists are in the order the
// statements return, so a changed sort order fails a test as surely as a changed row does.
class FilterStatements : public testing::TestWithParam<testpg::Backend> {
protected:
    void SetUp() override {
        base.skipWithoutServer();
        // A skip or a fatal failure inside a called function returns from that function only, so
        // SetUp has to look for both itself before it touches the database.
        if (IsSkipped() || HasFatalFailure())
            return;
        // The grant names company 1 alone. Of the operations, 1949 is inactive and 5102 is
        // outbound, so each must drop out for one reason; 1102.1 carries a fraction so that the
        // lookup has to show it as 1102.
        base.exec(QStringLiteral(R"(
INSERT INTO "VAREK.USUARIO_EMPRESA" (USUARIO, CODIGO_EMPRESA) VALUES ('VAREK', 1);
INSERT INTO "VAREK_MAT.NATUREZA_OPERACAO" (CODIGO_NATUREZA_OPERACAO, NOME, OPERACAO, ATIVO)
  VALUES (1102.1, 'COMPRA', 'E', 1), (1556, 'USO E CONSUMO', 'E', 1), (1949, 'INATIVA', 'E', 0),
         (5102, 'VENDA', 'S', 1);
)"));
    }

    // Every row of `sql` with `params` bound, the listed columns joined by '|'.
    QStringList rows(const QStringList& sql, const QStringList& columns,
                     const QList<std::pair<QString, core::Variant>>& params = {}) {
        db::Query query;
        query.setDatabaseName(QStringLiteral("Data_Base"));
        query.setSql(sql);
        for (const auto& [name, value] : params)
            query.paramByName(name).setValue(value);
        query.open();
        return ReportDatabase::rows(query, columns);
    }

    // A code left at 0 filters nothing: january() lists notes of several companies, january(2)
    // only keys 3 and 7 among them. The codes are long double so that the refusal test can pass
    // values such as 1e19.
    static FiltroNotas january(long double empresa = 0, long double fornecedor = 0,
                               long double categoria = 0) {
        FiltroNotas f;
        f.codigoEmpresa = empresa;
        f.codigoFornecedor = fornecedor;
        f.codigoCategoria = categoria;
        f.dataInicial = core::DateTime::fromDate(2026, 1, 1);
        // The time of day is not part of the period.
        f.dataFinal = core::DateTime::fromDateTime(2026, 1, 31, 13, 30, 0);
        return f;
    }

    // gtest makes a new fixture object for each test, so the database object is constructed again,
    // for the backend in GetParam(), before SetUp runs.
    ReportDatabase base{GetParam()};
};

// The "all" row comes last here, after the companies, whereas the lookups below put their row with
// key 0 first.
TEST_P(FilterStatements, CompaniesAreThoseTheUserMayPickAndAll) {
    EXPECT_EQ(
        rows(filtros::empresas(), {QStringLiteral("Empresa"), QStringLiteral("Razão Social")}),
        (QStringList{QStringLiteral("1|( 01) EMPRESA UM"), QStringLiteral("0|< Todas >")}));
}

// After the "all" row, both kinds are sorted together by name and not by code: CLIENTE VINTE (20)
// stands before FORNECEDOR DEZ (10).
TEST_P(FilterStatements, SuppliersAndCustomersTogetherWithAll) {
    EXPECT_EQ(rows({filtros::pesquisaFornecedor()},
                   {QStringLiteral("Fornecedor/Cliente"), QStringLiteral("Razão Social")}),
              (QStringList{QStringLiteral("0|< Todos >"), QStringLiteral("20|CLIENTE VINTE"),
                           QStringLiteral("10|FORNECEDOR DEZ COMERCIO DE INSUMOS LTDA")}));
}

// Category 3 is restricted but granted, so it stays; category 4 is restricted without a grant and
// must be missing. The order is that of the descriptions, which gives the codes 1, 6, 5, 3, 2.
TEST_P(FilterStatements, CategoriesLeaveOutTheRestrictedOnesNotGranted) {
    EXPECT_EQ(rows({filtros::pesquisaCategoria()},
                   {QStringLiteral("Código"), QStringLiteral("Descrição")}),
              (QStringList{QStringLiteral("0|< Todas >"), QStringLiteral("1|COMPRA"),
                           QStringLiteral("6|GADO"), QStringLiteral("5|ISENTA VC"),
                           QStringLiteral("3|RESTRITA"), QStringLiteral("2|SEM LIVRO")}));
}

TEST_P(FilterStatements, CfopsAreActiveInboundWholeAndNotStaged) {
    const QStringList columns{QStringLiteral("CFOP"), QStringLiteral("Descrição"),
                              QStringLiteral("Operação")};
    EXPECT_EQ(rows({filtros::pesquisaCfop()}, columns),
              (QStringList{QStringLiteral("1102|COMPRA|Entrada"),
                           QStringLiteral("1556|USO E CONSUMO|Entrada")}));
    // Staged codes are the ones already chosen in the memo. Once 1556 is staged the same statement
    // must stop offering it and leave 1102 alone.
    base.stageCfops({1556});
    EXPECT_EQ(rows({filtros::pesquisaCfop()}, columns),
              QStringList{QStringLiteral("1102|COMPRA|Entrada")});
}

// The statement answers by row count: a category the user may see returns its own code, a refused
// one returns no row at all.
TEST_P(FilterStatements, CategoryPermissionFollowsTheSessionUser) {
    const QStringList columns{QStringLiteral("SEQUENCIAL_CATEGORIA_ENTRADA")};
    EXPECT_EQ(rows(filtros::permissaoCategoria(), columns,
                   {{QStringLiteral("sequencial_categoria_entrada"), core::Variant(3.0)}}),
              QStringList{QStringLiteral("3")});
    EXPECT_EQ(rows(filtros::permissaoCategoria(), columns,
                   {{QStringLiteral("sequencial_categoria_entrada"), core::Variant(4.0)}}),
              QStringList{});
}

// The note lookup writes its filters into the text; each case is the keys it lists, in order
// of note number and supplier, after the "< Todas >" row (key 0).
TEST_P(FilterStatements, NoteLookupListsTheNotesOfItsFilters) {
    struct Case {
        const char* what;
        FiltroNotas filtro;
        QStringList keys;
    };
    // Start and end fall on the same day, while the end keeps the 13:30 that january() gives it.
    FiltroNotas lastDay = january();
    lastDay.dataInicial = core::DateTime::fromDate(2026, 1, 31);
    // Asking for category 4 by its code must not get round the missing grant. The code -8 puts a
    // minus sign into the statement's text, which must still run and simply match nothing.
    const Case cases[] = {
        {"the period, restricted category 4 left out",
         january(),
         {"0", "2", "1", "3", "4", "5", "6", "7", "10", "11", "13", "14", "15", "16"}},
        {"company 2", january(2), {"0", "3", "7"}},
        {"a customer's code", january(0, 20), {"0", "2"}},
        {"a granted restricted category", january(0, 0, 3), {"0", "11"}},
        {"a category not granted", january(0, 0, 4), {"0"}},
        {"a negative code", january(0, 0, -8), {"0"}},
        {"one day, its notes of midnight included", lastDay, {"0", "3"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(rows({filtros::pesquisaNota(c.filtro)}, {QStringLiteral("Chave")}), c.keys);
    }
    EXPECT_EQ(rows({filtros::pesquisaNota(january(0, 20))},
                   {QStringLiteral("Nota Fiscal"), QStringLiteral("Fornecedor"),
                    QStringLiteral("Escrituração ICMS e IPI")}),
              (QStringList{QStringLiteral("0|< Todas >|Todas"),
                           QStringLiteral("100|CLIENTE VINTE|Sim")}));
}

TEST_P(FilterStatements, NoteLookupRefusesCodesThatAreNotWholeNumbers) {
    // These codes go into the SQL text, so building it must fail before anything runs. 1.5 has a
    // fraction; 1e19 and -1e30 lie outside the signed 64-bit range, which ends near 9.22e18. Each
    // code is tried in all three positions.
    for (long double code : {1.5L, 1e19L, -1e30L}) {
        EXPECT_THROW(filtros::pesquisaNota(january(code, 0, 0)), core::ConversionError);
        EXPECT_THROW(filtros::pesquisaNota(january(0, code, 0)), core::ConversionError);
        EXPECT_THROW(filtros::pesquisaNota(january(0, 0, code)), core::ConversionError);
    }
}

TEST_P(FilterStatements, NoteCheckCountsTheMatchingNotes) {
    // Binds every parameter of the check; company and category stay 0, which filters nothing, so
    // only the supplier differs between the calls.
    const auto check = [this](double supplier) {
        return rows(
            filtros::verificaNota(),
            {QStringLiteral("Nota"), QStringLiteral("Fornecedor"), QStringLiteral("contador")},
            {{QStringLiteral("codigo_empresa"), core::Variant(0.0)},
             {QStringLiteral("codigo_fornecedor"), core::Variant(supplier)},
             {QStringLiteral("codigo_categoria"), core::Variant(0.0)},
             {QStringLiteral("nota_entrada"), core::Variant(100.0)},
             {QStringLiteral("data_inicial"), core::Variant(core::DateTime::fromDate(2026, 1, 1))},
             {QStringLiteral("data_final"), core::Variant(core::DateTime::fromDate(2026, 1, 31))}});
    };
    // The count is repeated on every row: two suppliers have a note 100, so both rows say 2. With
    // supplier 10 the other row goes and the count falls to 1.
    EXPECT_EQ(check(0),
              (QStringList{QStringLiteral("100|CLIENTE VINTE|2"),
                           QStringLiteral("100|FORNECEDOR DEZ COMERCIO DE INSUMOS LTDA|2")}));
    EXPECT_EQ(check(10),
              QStringList{QStringLiteral("100|FORNECEDOR DEZ COMERCIO DE INSUMOS LTDA|1")});
}

TEST_P(FilterStatements, SupplierLookupRunsInsideTheLookupDialogsSearch) {
    // The dialog does not run a lookup's statement as it stands but wraps it, so the statement
    // must also work inside buildStatement's text with a filter put into it.
    QStringList sql =
        lookup::buildStatement(filtros::pesquisaFornecedor(), QStringLiteral("Fornecedor/Cliente"));
    // The search word is lower case and the stored name upper case, so the match depends on
    // CaseMode::Upper. The comparison goes into the text, while the value is bound as
    // kSearchParam.
    const lookup::Predicate filter =
        lookup::searchFilter(QStringLiteral("Razão Social"), QStringLiteral("Contendo"),
                             QStringLiteral("dez"), lookup::CaseMode::Upper);
    lookup::replaceFilter(sql, filter.comparison);
    EXPECT_EQ(rows(sql, {QStringLiteral("Fornecedor/Cliente"), QStringLiteral("Razão Social")},
                   {{lookup::kSearchParam, core::Variant(filter.value)}}),
              QStringList{QStringLiteral("10|FORNECEDOR DEZ COMERCIO DE INSUMOS LTDA")});
}

INSTANTIATE_TEST_SUITE_P(Backends, FilterStatements, testpg::backends(), testpg::backendName);

} // namespace
} // namespace report::test
