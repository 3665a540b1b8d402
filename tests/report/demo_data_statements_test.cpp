// Every statement of the report window, as the window and the report build them, runs on the
// demo data (400 notes of January 2026) in a session prepared as the host prepares it.
#include "platform/core/format_settings.h"
#include "platform/db/connection.h"
#include "platform/db/database.h"
#include "platform/db/query.h"
#include "report/data/report_statements.h"
#include "report/filter_statements.h"
#include "support/erpdb_fixture.h"

#include <gtest/gtest.h>

namespace report::test {
namespace {

// Goes through the host's steps on seeded data: seed, connect, then let the alias "Data_Base"
// adopt the session. Queries reach the session by that alias name alone, so each test depends on
// SetUp having finished.
class DemoDataStatements : public testing::TestWithParam<testpg::Backend> {
protected:
    void SetUp() override {
        VAREK_SKIP_WITHOUT_SERVER(erp.serverUnavailable());
        erpdb::SeedOptions options;
        options.notes = 400;
        erp.seed(options);
        connection = erp.connect();
        database.setDatabaseName(QStringLiteral("Data_Base"));
        // The alias gets a plain pointer; `connection` keeps ownership and has to outlive its use.
        database.setHandle(connection.get());
    }
    // Closes the alias while the connection it adopted is still alive, since the members are
    // destroyed only after TearDown.
    void TearDown() override { database.close(); }

    // `filtraCfop` is the key of the staged CFOP list to apply; the default 0 leaves the list off.
    static FilterValues january(int filtraCfop = 0) {
        FilterValues v;
        v.dataInicial = core::DateTime::fromDate(2026, 1, 1);
        v.dataFinal = core::DateTime::fromDate(2026, 1, 31);
        v.dataCriacao = core::DateTime::fromDate(2026, 1, 5);
        v.filtraCfop = filtraCfop;
        return v;
    }

    // Opens `query` on the statement and counts its rows.
    static int rowsOf(db::Query& query) {
        // Counts by walking the rows, which leaves the query at its end. Callers that read fields
        // afterwards must call first() again.
        query.open();
        int rows = 0;
        for (query.first(); !query.eof(); query.next())
            ++rows;
        return rows;
    }
    // Closes the query first, so the same one can be run again with other filters.
    int report(db::Query& query, const QStringList& sql, const FilterValues& values) {
        query.close();
        query.setDatabaseName(QStringLiteral("Data_Base"));
        query.setSql(sql);
        bindFilterParams(query, values);
        return rowsOf(query);
    }
    int run(const QStringList& sql) {
        db::Query query;
        query.setDatabaseName(QStringLiteral("Data_Base"));
        query.setSql(sql);
        // Dates bind the 5th of January, codes 1.
        for (int i = 0; i < query.paramCount(); ++i) {
            // Statements differ in their parameters, so the type is chosen by name: those starting
            // with "data_", in either case, get a date and the rest the number 1. A statement
            // without parameters skips the loop.
            if (query.param(i).name().startsWith(QLatin1String("data_"), Qt::CaseInsensitive))
                query.param(i).setAsDate(core::DateTime::fromDate(2026, 1, 5));
            else
                query.param(i).setAsFloat(1);
        }
        return rowsOf(query);
    }

    core::ScopedFormatSettings format{core::FormatSettings::brazilian()};
    erpdb::test::ErpDatabase erp{GetParam()};
    std::unique_ptr<db::Connection> connection;
    db::Database database;
};

TEST_P(DemoDataStatements, TheReportAndItsSummariesFindTheSeededNotes) {
    db::Query main;
    // Asserted, not just expected, because the rates query below takes its note and CFOP from the
    // first row of this result.
    ASSERT_GT(report(main, relatorioSql(), january()), 0);
    main.first();
    db::Query rates;
    rates.setDatabaseName(QStringLiteral("Data_Base"));
    rates.setSql(resumoCfopSql());
    bindResumoCfopParams(rates,
                         main.fieldByName(QStringLiteral("SEQUENCIAL_NOTA_ENTRADA")).asFloat(),
                         main.fieldByName(QStringLiteral("CODIGO_NATUREZA_OPERACAO")).asString());
    EXPECT_GT(rowsOf(rates), 0);
    db::Query summary;
    EXPECT_GT(report(summary, resumoGeralSql(), january()), 0);
}

// Runs the report without and then with the list. The filtered count must lie strictly between 0
// and the full count, so a filter that drops everything or nothing fails.
TEST_P(DemoDataStatements, TheReportHonoursTheCfopList) {
    db::Query main;
    const int all = report(main, relatorioSql(), january());
    // Staged through the same alias as the report, so the row is written on the session that reads
    // it. Key 1 matches the january(1) used below.
    db::Query stage;
    stage.setDatabaseName(QStringLiteral("Data_Base"));
    stage.setSqlText(
        QStringLiteral("INSERT INTO VAREK.CLAUSULA_IN (CHAVE, NUMERO) VALUES (1, 1102)"));
    stage.execSql();
    const int filtered = report(main, relatorioSql(), january(1));
    EXPECT_GT(filtered, 0);
    EXPECT_LT(filtered, all);
    for (main.first(); !main.eof(); main.next())
        EXPECT_EQ(main.fieldByName(QStringLiteral("CODIGO_NATUREZA_OPERACAO")).asString(),
                  QStringLiteral("1102"));
}

TEST_P(DemoDataStatements, EveryFilterStatementRuns) {
    filtros::FiltroNotas notes;
    notes.dataInicial = core::DateTime::fromDate(2026, 1, 1);
    notes.dataFinal = core::DateTime::fromDate(2026, 1, 31);
    // `rows` marks the lists that must return data on the seed. The other two statements look up
    // one specific value, so for them it is enough to run.
    const struct {
        const char* name;
        QStringList sql;
        bool rows;
    } statements[] = {
        {"empresas", filtros::empresas(), true},
        {"pesquisaFornecedor", {filtros::pesquisaFornecedor()}, true},
        {"pesquisaCategoria", {filtros::pesquisaCategoria()}, true},
        {"pesquisaCfop", {filtros::pesquisaCfop()}, true},
        {"pesquisaNota", {filtros::pesquisaNota(notes)}, true},
        {"verificaNota", filtros::verificaNota(), false},
        {"permissaoCategoria", filtros::permissaoCategoria(), false},
    };
    for (const auto& s : statements) {
        SCOPED_TRACE(s.name);
        // If run() throws, the failure is recorded and the loop goes on to the next statement; -1
        // can't be mistaken for a real count.
        int rows = -1;
        EXPECT_NO_THROW(rows = run(s.sql));
        if (s.rows) {
            EXPECT_GT(rows, 1); // the "all" row and at least one of the data
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Backends, DemoDataStatements, testpg::backends(), testpg::backendName);

} // namespace
} // namespace report::test
