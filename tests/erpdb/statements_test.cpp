// Every statement the product runs against the ERP database runs on a seeded database, through
// the database layer's translation, in a session prepared as the host prepares it.
#include "platform/core/datetime.h"
#include "platform/core/format_settings.h"
#include "platform/db/database.h"
#include "platform/db/errors.h"
#include "platform/db/query.h"
#include "support/erpdb_fixture.h"

#include <QFile>
#include <QMap>
#include <functional>
#include <gtest/gtest.h>

namespace erpdb::test {
namespace {

// Runs the SQL texts of statements.sql against a seeded ERP database through db::Query, so that a
// statement the translation or the schema cannot handle fails by name. productStatements() cuts
// the file into named statements, and the fixture's run() binds each parameter through a Binder
// looked up by upper-case name. The fixture seeds the data, registers the database and takes the
// role before any of them runs. Statements of one test share that session, so rows staged by one
// are there for the next.
struct Statement {
    QString name;
    QString sql;
};

// A statement opens with a "-- name: " line and is stored only when a line holding just "/" closes
// it; text outside such a pair is ignored.
std::vector<Statement> productStatements() {
    QFile file(QStringLiteral(ERPDB_TEST_DIR "/statements.sql"));
    if (!file.open(QIODevice::ReadOnly | QIODevice::Text))
        throw std::runtime_error("statements.sql not found");
    std::vector<Statement> statements;
    Statement current;
    for (const QString& line : QString::fromUtf8(file.readAll()).split(QLatin1Char('\n'))) {
        if (line.startsWith(QLatin1String("-- name: "))) {
            // The marker is 9 characters long, so "-- name: relatorio" yields "relatorio".
            current = {line.mid(9).trimmed(), {}};
        } else if (line.trimmed() == QLatin1String("/")) {
            if (!current.name.isEmpty())
                statements.push_back(current);
            current = {};
        } else if (!current.name.isEmpty()) {
            // The line break is put back so that a "--" comment inside the statement still ends
            // where its line does.
            current.sql += line + QLatin1Char('\n');
        }
    }
    return statements;
}

using Binder = std::function<void(db::Param&)>;

// The value is captured by copy because the binder is called long after this function has
// returned.
Binder asFloat(double v) {
    return [v](db::Param& p) {
        p.setAsFloat(v);
    };
}
Binder asText(const QString& v) {
    return [v](db::Param& p) {
        p.setAsString(v);
    };
}
Binder asDate(int y, int m, int d) {
    return [=](db::Param& p) {
        p.setAsDate(core::DateTime::fromDate(y, m, d));
    };
}

class ProductStatements : public testing::Test {
protected:
    void SetUp() override {
        SeedOptions options;
        options.notes = 400;
        erp.seed(options);
        // The spelling differs on purpose from the "data_base" used in run(): the lookup by name
        // has to ignore case.
        database.setDatabaseName(QStringLiteral("Data_Base"));
        database.setParams(erp.params());
        run(QStringLiteral("SET ROLE VAREK_USER IDENTIFIED BY ") + erp.rolePassword(), {});
    }

    // Runs a statement with the values bound by name; returns the rows it gave (0 for DML).
    int run(const QString& sql, const QMap<QString, Binder>& values, db::Query* keep = nullptr) {
        db::Query local;
        db::Query& query = keep ? *keep : local;
        query.setDatabaseName(QStringLiteral("data_base"));
        query.setSqlText(sql);
        for (int i = 0; i < query.paramCount(); ++i) {
            const QString name = query.param(i).name().toUpper();
            // A parameter without a value stops the statement instead of running it with something
            // unset.
            if (!values.contains(name))
                throw std::runtime_error("no value for :" + name.toStdString());
            values[name](query.param(i));
        }
        // Six characters are enough to tell queries from the rest: "SELECT" is opened and counted,
        // while "SET RO" or "INSERT" is executed and returns 0.
        const QString head = sql.trimmed().left(6).toUpper();
        if (head != QLatin1String("SELECT")) {
            query.execSql();
            return 0;
        }
        query.open();
        int rows = 0;
        // Going through to the end also brings out errors that arise only while fetching. A kept
        // query is left at its end, so the caller must call first() before reading it.
        for (query.first(); !query.eof(); query.next())
            ++rows;
        return rows;
    }

    // Only FILTRAR_CFOP varies: 0 gives the full report, 1 restricts it to the codes staged in
    // CLAUSULA_IN.
    QMap<QString, Binder> reportValues(int filterCfop) const {
        return {{QStringLiteral("CODIGO_EMPRESA"), asFloat(0)},
                {QStringLiteral("CODIGO_FORNECEDOR"), asFloat(0)},
                {QStringLiteral("NOTA_ENTRADA"), asFloat(0)},
                {QStringLiteral("CATEGORIA_ENTRADA"), asFloat(0)},
                {QStringLiteral("DATA_INICIAL"), asDate(2026, 1, 1)},
                {QStringLiteral("DATA_FINAL"), asDate(2026, 1, 31)},
                {QStringLiteral("FILTRAR_DATA_CRIACAO"), asFloat(0)},
                {QStringLiteral("DATA_CRIACAO"), asDate(2026, 1, 5)},
                {QStringLiteral("INCLUI_LIVROS"), asFloat(1)},
                {QStringLiteral("FILTRAR_CFOP"), asFloat(filterCfop)}};
    }

    // Members are built in this order and destroyed in reverse, so the Brazilian formats are in
    // force for the whole life of the other two, and the database object goes before the
    // ErpDatabase it connects to.
    core::ScopedFormatSettings format{core::FormatSettings::brazilian()};
    ErpDatabase erp;
    db::Database database;
};

TEST_F(ProductStatements, EveryStatementRuns) {
    // One map serves all statements: run() looks up only the names a statement declares, so
    // surplus entries do no harm.
    QMap<QString, Binder> values = reportValues(0);
    values.insert(QStringLiteral("EMPRESA"), asFloat(1));
    values.insert(QStringLiteral("1"), asText(QStringLiteral("1")));
    values.insert(QStringLiteral("CHAVE"), [](db::Param& p) { p.setAsInteger(1); });
    values.insert(QStringLiteral("SEQUENCIAL_CATEGORIA_ENTRADA"), asFloat(6));
    values.insert(QStringLiteral("SEQUENCIAL_NOTA_ENTRADA"), asFloat(1));
    values.insert(QStringLiteral("CODIGO_NATUREZA_OPERACAO"), asText(QStringLiteral("1102")));
    // These statements need text that suits their purpose, such as a day-first date for
    // insere_data; the plain "1" used elsewhere would not be a date.
    const QMap<QString, QString> staged{
        {QStringLiteral("insere_numero"), QStringLiteral("5102")},
        {QStringLiteral("insere_data"), QStringLiteral("05/01/2026")},
        {QStringLiteral("insere_caracter"), QStringLiteral("ABC")},
        {QStringLiteral("mensagem_erro"), QStringLiteral("ORA-01722: invalid number")}};
    const auto statements = productStatements();
    // Guards against a file that parses to little or nothing, with which the loop would pass
    // unnoticed.
    ASSERT_GE(statements.size(), 25u);
    for (const Statement& s : statements) {
        if (staged.contains(s.name)) {
            values.insert(QStringLiteral("DADOS"), asText(staged[s.name]));
            values.insert(QStringLiteral("1"), asText(staged[s.name]));
        } else {
            // Puts the default back, or the value of the last staged statement would carry over to
            // the next one.
            values.insert(QStringLiteral("1"), asText(QStringLiteral("1")));
        }
        // Catching inside the loop reports each failing statement by name and still runs the
        // others.
        try {
            run(s.sql, values);
        } catch (const std::exception& e) {
            ADD_FAILURE() << s.name.toStdString() << ": " << e.what();
        }
    }
}

TEST_F(ProductStatements, TheReportFindsTheSeededNotesAndHonoursTheCfopList) {
    QString reportSql;
    for (const Statement& s : productStatements())
        if (s.name == QLatin1String("relatorio"))
            reportSql = s.sql;
    db::Query report;
    const int all = run(reportSql, reportValues(0), &report);
    EXPECT_GT(all, 0);
    // Clears key 1 first so that the list holds exactly the one code inserted next.
    run(QStringLiteral("DELETE VAREK.CLAUSULA_IN WHERE CHAVE = :Chave"),
        {{QStringLiteral("CHAVE"), [](db::Param& p) {
              p.setAsInteger(1);
          }}});
    run(QStringLiteral(
            "INSERT INTO VAREK.CLAUSULA_IN ( CHAVE , NUMERO ) VALUES ( :CHAVE , :DADOS )"),
        {{QStringLiteral("CHAVE"),
          [](db::Param& p) {
              p.setAsInteger(1);
          }},
         {QStringLiteral("DADOS"), asText(QStringLiteral("1102"))}});
    // Reuses the same query object and its own text, so the report is also shown to run again with
    // other values.
    const int filtered = run(report.sqlText(), reportValues(1), &report);
    EXPECT_GT(filtered, 0);
    // Together with the check above, this shows that the filter neither removes everything nor is
    // ignored.
    EXPECT_LT(filtered, all);
    for (report.first(); !report.eof(); report.next())
        EXPECT_EQ(report.fieldByName(QStringLiteral("CODIGO_NATUREZA_OPERACAO")).asString(),
                  QStringLiteral("1102"));
}

} // namespace
} // namespace erpdb::test
