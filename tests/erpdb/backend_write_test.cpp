// Seed and CSV import on both backends: the same rows, the same errors, all or nothing.
#include "erp_backends.h"
#include "platform/core/errors.h"

#include <QCoreApplication>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <chrono>
#include <future>
#include <gtest/gtest.h>
#include <libpq-fe.h>
#include <thread>

namespace erpdb::test {
namespace {

class BackendWrite : public testing::TestWithParam<testpg::Backend> {
protected:
    void SetUp() override {
        QString reason;
        erp = ErpBackend::make(GetParam(), &reason);
        VAREK_SKIP_WITHOUT_SERVER(reason);
    }
    std::unique_ptr<ErpBackend> erp;
};

// Every table the generator fills, in a form both backends print alike (the logo by size).
const char* const kSeededTables[] = {
    "select CODIGO_EMPRESA, RAZAO_SOCIAL, CGC, length(LOGOTIPO) from {VAREK_FIS.EMPRESA} "
    "order by 1",
    "select * from {VAREK_PEC.PARAMETROS} order by 1",
    "select * from {VAREK.USUARIO_EMPRESA} order by 1, 2",
    "select * from {VAREK_MAT.FORNECEDOR} order by 1",
    "select * from {VAREK_FIN.CLIENTE} order by 1",
    "select * from {VAREK_MAT.CATEGORIA_NOTA_ENTRADA} order by 1",
    "select * from {VAREK_MAT.CATEGORIA_ENTRADA_USUARIO} order by 1, 2",
    "select * from {VAREK_MAT.NATUREZA_OPERACAO} order by 1",
    "select * from {VAREK_FIS.TIPO_IMPOSTO} order by 1",
    "select * from {VAREK.CONFIG_VAREK}",
    "select * from {VAREK_MAT.NOTA_ENTRADA} order by 1",
    "select * from {VAREK_MAT.TRIBUTACAO_ENTRADA} order by 1",
};

TEST(SeedOnBothBackends, WritesTheSameRows) {
    QString reason;
    auto file = ErpBackend::make(testpg::Backend::Sqlite, &reason);
    auto server = ErpBackend::make(testpg::Backend::PostgreSql, &reason);
    VAREK_SKIP_WITHOUT_SERVER(reason);
    SeedOptions options;
    options.notes = 700;
    options.seed = 11;
    const SeedCounts a = file->seed(options);
    const SeedCounts b = server->seed(options);
    EXPECT_EQ(a.notes, b.notes);
    EXPECT_EQ(a.taxLines, b.taxLines);
    for (const char* sql : kSeededTables) {
        const QStringList expected = file->rows(QString::fromLatin1(sql));
        ASSERT_FALSE(expected.isEmpty()) << sql;
        EXPECT_EQ(server->rows(QString::fromLatin1(sql)), expected) << sql;
    }
}

TEST_P(BackendWrite, SeedRefusesBadOptionsAndASecondRunWithoutWritingAnything) {
    SeedOptions reversed;
    reversed.from = QDate(2026, 2, 1);
    reversed.to = QDate(2026, 1, 1);
    EXPECT_THROW(erp->seed(reversed), core::Error);
    EXPECT_EQ(erp->value(QStringLiteral("select count(*) from {VAREK_FIS.EMPRESA}")),
              QStringLiteral("0"));
    SeedOptions options;
    options.notes = 40;
    EXPECT_EQ(erp->seed(options).notes, 40);
    options.seed = 2;
    try {
        erp->seed(options);
        ADD_FAILURE() << "seeded twice";
    } catch (const core::Error& e) {
        EXPECT_EQ(e.message(), QStringLiteral("The database already holds data; seed a new one."));
    }
    EXPECT_EQ(erp->value(QStringLiteral("select count(*) from {VAREK_MAT.NOTA_ENTRADA}")),
              QStringLiteral("40"));
    // The accounts of the database may pick companies; company 4 only the first.
    EXPECT_EQ(erp->rows(QStringLiteral("select USUARIO, count(*) from {VAREK.USUARIO_EMPRESA} "
                                       "group by USUARIO order by 1")),
              (QStringList{QStringLiteral("ANA|3"), QStringLiteral("VAREK|4")}));
}

// COPY reads backslash, tab, newline and carriage return itself, and "\N" as NULL.
TEST_P(BackendWrite, ImportKeepsTextThatCopyReadsSpecially) {
    const QByteArray csv = "CODIGO_CLIENTE,RAZAO_SOCIAL,CGC\n"
                           "1,\"A\tB\",\\N\n"
                           "2,\"LINHA 1\nLINHA 2\r\nFIM\",C:\\DADOS\\NOVO\n"
                           "3,\"O \"\"BOM\"\" PREÇO\\\\\",\n"
                           "4,\\.,\\\n";
    ASSERT_EQ(erp->importError(QStringLiteral("varek_fin.cliente"), csv), QString());
    const QStringList expected = {
        QStringLiteral("1|A\tB|\\N"),
        QStringLiteral("2|LINHA 1\nLINHA 2\r\nFIM|C:\\DADOS\\NOVO"),
        QStringLiteral("3|O \"BOM\" PREÇO\\\\|NULL"),
        QStringLiteral("4|\\.|\\"),
    };
    EXPECT_EQ(erp->rows(QStringLiteral("select CODIGO_CLIENTE, RAZAO_SOCIAL, CGC from "
                                       "{VAREK_FIN.CLIENTE} order by 1")),
              expected);
}

TEST_P(BackendWrite, ImportRoundsNumbersAndReadsDatesAlike) {
    ASSERT_EQ(erp->importError(QStringLiteral("VAREK_MAT.NATUREZA_OPERACAO"),
                               "CODIGO_NATUREZA_OPERACAO,NOME,OPERACAO\n1102.00015,A,E\n"
                               "-5102.00005,B,S\n\"99999,94\",C,E\n"),
              QString());
    EXPECT_EQ(erp->rows(QStringLiteral("select CODIGO_NATUREZA_OPERACAO, ATIVO from "
                                       "{VAREK_MAT.NATUREZA_OPERACAO} order by 1")),
              (QStringList{QStringLiteral("-5102.0001|1"), QStringLiteral("1102.0002|1"),
                           QStringLiteral("99999.94|1")}));
    ASSERT_EQ(erp->importError(QStringLiteral("VAREK_FIS.EMPRESA"),
                               "CODIGO_EMPRESA,RAZAO_SOCIAL,LOGOTIPO\n1,A,Qk0=\n"),
              QString());
    ASSERT_EQ(erp->importError(QStringLiteral("VAREK_MAT.CATEGORIA_NOTA_ENTRADA"),
                               "SEQUENCIAL_CATEGORIA_ENTRADA,DESCRICAO\n1,X\n"),
              QString());
    ASSERT_EQ(erp->importError(QStringLiteral("VAREK_MAT.NOTA_ENTRADA"),
                               "SEQUENCIAL_NOTA_ENTRADA,NOTA_ENTRADA,CODIGO_EMPRESA,"
                               "SEQUENCIAL_CATEGORIA_ENTRADA,DATA_CRIACAO,DATA_ENTRADA,"
                               "DATA_LIVRO,VALOR_TOTAL\n"
                               "61,1,1,1,05/01/2026 14:30:00,05/01/2026,2026-01-06,"
                               "1234567890123.455\n"),
              QString());
    EXPECT_EQ(erp->rows(QStringLiteral("select DATA_CRIACAO, DATA_ENTRADA, DATA_LIVRO, "
                                       "VALOR_TOTAL, SITUACAO, ORIGEM from "
                                       "{VAREK_MAT.NOTA_ENTRADA}")),
              QStringList{QStringLiteral("2026-01-05 14:30:00|2026-01-05 00:00:00|2026-01-06 "
                                         "00:00:00|1234567890123.46|N|M")});
    EXPECT_EQ(erp->value(QStringLiteral("select length(LOGOTIPO) from {VAREK_FIS.EMPRESA}")),
              QStringLiteral("2"));
}

// Neither backend's own words name the row's value: the import names the column, its value
// and the table that lacks it, alike on both.
TEST_P(BackendWrite, AMissingParentIsNamedWithItsColumnAndValue) {
    ASSERT_EQ(erp->importError(QStringLiteral("VAREK_FIS.EMPRESA"),
                               "CODIGO_EMPRESA,RAZAO_SOCIAL\n1,EMPRESA\n"),
              QString());
    ASSERT_EQ(erp->importError(QStringLiteral("VAREK_MAT.CATEGORIA_NOTA_ENTRADA"),
                               "SEQUENCIAL_CATEGORIA_ENTRADA,DESCRICAO\n1,COMPRA\n"),
              QString());
    ASSERT_EQ(erp->importError(QStringLiteral("VAREK_MAT.FORNECEDOR"),
                               "CODIGO_FORNECEDOR,RAZAO_SOCIAL\n7,FORNECEDOR\n"),
              QString());
    EXPECT_EQ(erp->importError(QStringLiteral("VAREK_MAT.NOTA_ENTRADA"),
                               "SEQUENCIAL_NOTA_ENTRADA,NOTA_ENTRADA,CODIGO_EMPRESA,"
                               "SEQUENCIAL_CATEGORIA_ENTRADA,CODIGO_FORNECEDOR,DATA_CRIACAO,"
                               "DATA_ENTRADA,DATA_LIVRO\n"
                               "1,1,1,1,7,05/01/2026,05/01/2026,05/01/2026\n"
                               "2,2,1,1,99,05/01/2026,05/01/2026,05/01/2026\n")
                  .toStdString(),
              "dados.csv, line 3: FOREIGN KEY constraint failed: CODIGO_FORNECEDOR 99 has no row "
              "in VAREK_MAT.FORNECEDOR");
    EXPECT_EQ(erp->value(QStringLiteral("select count(*) from {VAREK_MAT.NOTA_ENTRADA}")),
              QStringLiteral("0"));
}

struct BadImport {
    const char* csv;
    const char* error;
};

class BackendImportErrors : public testing::TestWithParam<std::tuple<testpg::Backend, BadImport>> {
protected:
    void SetUp() override {
        QString reason;
        erp = ErpBackend::make(std::get<0>(GetParam()), &reason);
        VAREK_SKIP_WITHOUT_SERVER(reason);
    }
    std::unique_ptr<ErpBackend> erp;
};

TEST_P(BackendImportErrors, NameThePlaceAndLeaveTheTableUnchanged) {
    ASSERT_EQ(erp->importError(QStringLiteral("VAREK_FIN.CLIENTE"),
                               "CODIGO_CLIENTE,RAZAO_SOCIAL\n7,EXISTENTE\n"),
              QString());
    const BadImport& bad = std::get<1>(GetParam());
    const QString error = erp->importError(QStringLiteral("VAREK_FIN.CLIENTE"), bad.csv);
    // The backend's own words follow the place of a row it refused.
    EXPECT_TRUE(error.startsWith(QString::fromUtf8(bad.error))) << error.toStdString();
    EXPECT_EQ(erp->rows(QStringLiteral("select * from {VAREK_FIN.CLIENTE}")),
              QStringList{QStringLiteral("7|EXISTENTE|NULL")});
}

INSTANTIATE_TEST_SUITE_P(
    Cases, BackendImportErrors,
    testing::Combine(
        testpg::backends(),
        testing::Values(
            BadImport{"CODIGO_CLIENTE,RAZAO_SOCIAL\n1,A\n2,B\nx3,C\n",
                      "dados.csv, line 4, column 1 (CODIGO_CLIENTE): 'x3' is not a valid number"},
            BadImport{"CODIGO_CLIENTE,RAZAO_SOCIAL\n1,\"A\nB\"\n2,B,extra\n",
                      "dados.csv, line 4: expected 2 fields, found 3"},
            BadImport{"CODIGO_CLIENTE,NOME\n1,A\n", "dados.csv, line 1, column 2 (NOME): the table "
                                                    "VAREK_FIN.CLIENTE has no column 'NOME'"},
            BadImport{
                "CODIGO_CLIENTE,RAZAO_SOCIAL\n1,"
                "AAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAA\n",
                "dados.csv, line 2, column 2 (RAZAO_SOCIAL): value too long (76 characters, "
                "at most 60)"},
            BadImport{"CODIGO_CLIENTE,RAZAO_SOCIAL\n1,A\n123456789012345,B\n",
                      "dados.csv, line 3, column 1 (CODIGO_CLIENTE): ORA-01438: value larger "
                      "than specified precision allowed for this column"},
            BadImport{"CODIGO_CLIENTE,RAZAO_SOCIAL\n1,A\n2,JOS\xC9\n",
                      "dados.csv, line 3, column 2 (RAZAO_SOCIAL): the value is not UTF-8 text"},
            // Refused by the backend: on the server only when the rows are sent.
            BadImport{"CODIGO_CLIENTE,RAZAO_SOCIAL\n1,A\n2,\"B\nC\"\n7,D\n8,E\n",
                      "dados.csv, line 5: "},
            BadImport{"CODIGO_CLIENTE,RAZAO_SOCIAL\n1,A\n,SEM CODIGO\n", "dados.csv, line 3: "})),
    [](const auto& info) {
        return testpg::backendName({std::get<0>(info.param), info.index}) + "_case" +
               std::to_string(info.index);
    });

// A row refused after earlier batches went out is named by its place among all the rows.
TEST_P(BackendWrite, ARefusedRowIsCountedAcrossBatches) {
    for (const qsizetype flushBytes : {qsizetype(1), qsizetype(1) << 20}) {
        const auto writer = erp->writer(flushBytes);
        writer->begin();
        const int target =
            writer->target(QStringLiteral("VAREK_FIN.CLIENTE"), {QStringLiteral("CODIGO_CLIENTE")});
        qint64 refused = -1;
        try {
            for (const qint64 key : {1, 2, 3, 4, 2, 5})
                writer->add(target, {key});
            writer->commit();
        } catch (const RowError& e) {
            refused = e.row();
            EXPECT_EQ(e.table(), QStringLiteral("VAREK_FIN.CLIENTE"));
        }
        EXPECT_EQ(refused, 4) << flushBytes;
    }
    EXPECT_EQ(erp->value(QStringLiteral("select count(*) from {VAREK_FIN.CLIENTE}")),
              QStringLiteral("0"));
}

// More rows than one batch: the server refuses the early duplicate only when the first batch
// goes out, many rows later, and the error still names its line.
TEST_P(BackendWrite, ALargeImportNamesTheLineOfARowRefusedInAnEarlierBatch) {
    QByteArray csv = "CODIGO_CLIENTE,RAZAO_SOCIAL,CGC\n1,A,\n1,B,\n";
    const QByteArray name(58, 'N');
    for (int key = 2; csv.size() < 10 * 1024 * 1024; ++key)
        csv += QByteArray::number(key) + ',' + name + ",11.222.333/0001-81\n";
    EXPECT_TRUE(erp->importError(QStringLiteral("VAREK_FIN.CLIENTE"), csv)
                    .startsWith(QStringLiteral("dados.csv, line 3: ")));
    EXPECT_EQ(erp->value(QStringLiteral("select count(*) from {VAREK_FIN.CLIENTE}")),
              QStringLiteral("0"));
}

TEST_P(BackendWrite, OnlyTablesOfTheErpSchema) {
    EXPECT_EQ(erp->importError(QStringLiteral("VAREK.EMPRESAS_PERMITIDAS"), "CODIGO_EMPRESA\n1\n"),
              QStringLiteral("dados.csv: the table VAREK.EMPRESAS_PERMITIDAS does not exist in "
                             "the ERP schema."));
    EXPECT_EQ(erp->importError(QStringLiteral("pg_catalog.pg_class"), "relname\nx\n"),
              QStringLiteral("dados.csv: the table PG_CATALOG.PG_CLASS does not exist in the ERP "
                             "schema."));
}

// The erpdb program on the backend's PATH: seed, then import, then the same refusals.
TEST_P(BackendWrite, TheToolSeedsAndImports) {
    auto run = [](const QStringList& args) {
        QProcess process;
        process.start(QCoreApplication::applicationDirPath() + QStringLiteral("/erpdb"), args);
        EXPECT_TRUE(process.waitForFinished(120000));
        return std::pair{process.exitCode(),
                         QString::fromLocal8Bit(process.readAllStandardOutput() +
                                                process.readAllStandardError())};
    };
    const auto seeded = run(
        {QStringLiteral("seed"), erp->target(), QStringLiteral("--notes"), QStringLiteral("120")});
    ASSERT_EQ(seeded.first, 0) << seeded.second.toStdString();
    EXPECT_TRUE(seeded.second.startsWith(QStringLiteral("Seeded 120 notes")))
        << seeded.second.toStdString();
    const auto again = run({QStringLiteral("seed"), erp->target()});
    EXPECT_EQ(again.first, 1);
    EXPECT_TRUE(again.second.contains(QStringLiteral("already holds data")));
    QTemporaryDir dir;
    const QString csv = dir.filePath(QStringLiteral("c.csv"));
    QFile file(csv);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("CODIGO_CLIENTE,RAZAO_SOCIAL\n900001,NOVO\tCLIENTE\n");
    file.close();
    const auto imported =
        run({QStringLiteral("import"), erp->target(), QStringLiteral("VAREK_FIN.CLIENTE"), csv});
    ASSERT_EQ(imported.first, 0) << imported.second.toStdString();
    EXPECT_EQ(erp->value(QStringLiteral(
                  "select RAZAO_SOCIAL from {VAREK_FIN.CLIENTE} where CODIGO_CLIENTE = 900001")),
              QStringLiteral("NOVO\tCLIENTE"));
    EXPECT_EQ(erp->value(QStringLiteral("select count(*) from {VAREK_MAT.NOTA_ENTRADA}")),
              QStringLiteral("120"));
}

// The first seed holds its transaction open until the second waits on the table's lock; the
// second then finds the first's data.
TEST(SeedOnAServer, ASecondSeedAtTheSameTimeWaitsAndFindsTheFirstsData) {
    QString reason;
    auto server = ErpBackend::make(testpg::Backend::PostgreSql, &reason);
    VAREK_SKIP_WITHOUT_SERVER(reason);
    const QByteArray conninfo = server->target().toUtf8();
    PGconn* second = PQconnectdb(conninfo.constData());
    PGconn* watcher = PQconnectdb(conninfo.constData());
    ASSERT_EQ(PQstatus(second), CONNECTION_OK);
    ASSERT_EQ(PQstatus(watcher), CONNECTION_OK);
    const QByteArray secondPid = QByteArray::number(PQbackendPID(second));
    std::promise<void> writing;
    bool secondWaited = false;
    SeedOptions first;
    first.notes = 10;
    first.progress = [&](std::int64_t done, std::int64_t total) {
        if (done != total)
            return;
        writing.set_value();
        for (int i = 0; i < 400 && !secondWaited; ++i) {
            PGresult* r =
                PQexec(watcher, "SELECT 1 FROM pg_stat_activity WHERE pid = " + secondPid +
                                    " AND wait_event_type = 'Lock'");
            secondWaited = PQntuples(r) > 0;
            PQclear(r);
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
        }
    };
    std::thread writer([&] { server->seed(first); });
    writing.get_future().wait();
    QString error;
    try {
        SeedOptions again;
        again.notes = 10;
        again.seed = 2;
        seed(second, again);
    } catch (const core::Error& e) {
        error = e.message();
    }
    writer.join();
    PQfinish(second);
    PQfinish(watcher);
    EXPECT_TRUE(secondWaited);
    EXPECT_EQ(error, QStringLiteral("The database already holds data; seed a new one."));
    EXPECT_EQ(server->value(QStringLiteral("select count(*) from {VAREK_MAT.NOTA_ENTRADA}")),
              QStringLiteral("10"));
}

TEST(SeedAndImportTool, RefuseAPasswordOnTheCommandLine) {
    for (const QStringList& args :
         {QStringList{QStringLiteral("seed"),
                      QStringLiteral("postgresql://admin:secret@localhost/erp")},
          QStringList{QStringLiteral("import"),
                      QStringLiteral("host=localhost dbname=erp password=secret"),
                      QStringLiteral("VAREK_FIN.CLIENTE"), QStringLiteral("c.csv")}}) {
        QProcess process;
        process.start(QCoreApplication::applicationDirPath() + QStringLiteral("/erpdb"), args);
        ASSERT_TRUE(process.waitForFinished(60000));
        EXPECT_EQ(process.exitCode(), 1);
        EXPECT_TRUE(QString::fromLocal8Bit(process.readAllStandardError())
                        .contains(QStringLiteral("PGPASSWORD")))
            << args.join(QLatin1Char(' ')).toStdString();
    }
}

INSTANTIATE_TEST_SUITE_P(Backends, BackendWrite, testpg::backends(), testpg::backendName);

} // namespace
} // namespace erpdb::test
