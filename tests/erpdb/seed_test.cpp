// The demo data generator: deterministic, varied, all or nothing.
#include "platform/core/errors.h"
#include "sql_helpers.h"
#include "support/erpdb_fixture.h"

#include <QFile>
#include <QImage>
#include <chrono>
#include <future>
#include <gtest/gtest.h>
#include <memory>
#include <thread>

namespace erpdb::test {
namespace {

// A digest of the generated rows, to compare two databases.
QString digest(sqlite3* c) {
    // The note columns are joined row by row, and the tax lines add one number, the total of their
    // bases and credits. A change in a note's listed columns or in that total changes the text.
    return scalar(c, QStringLiteral("SELECT (SELECT "
                                    "GROUP_CONCAT(SEQUENCIAL_NOTA_ENTRADA||NOTA_ENTRADA||CODIGO_"
                                    "EMPRESA||DATA_LIVRO||VALOR_TOTAL||SITUACAO||ORIGEM, ';') "
                                    "FROM \"VAREK_MAT.NOTA_ENTRADA\") || (SELECT "
                                    "TOTAL(BASE_CALCULO) + TOTAL(IMPOSTO_CREDITADO) "
                                    "FROM \"VAREK_MAT.TRIBUTACAO_ENTRADA\")"))
        .toString();
}

// 600 notes are the common size of these tests; fields not set here keep their defaults until a
// test overrides them.
SeedOptions small(std::uint64_t seed) {
    SeedOptions options;
    options.notes = 600;
    options.seed = seed;
    return options;
}

TEST(Seed, TheSameSeedGivesTheSameData) {
    ErpDatabase a, b, c;
    a.seed(small(7));
    b.seed(small(7));
    c.seed(small(8));
    EXPECT_EQ(digest(a.admin()), digest(b.admin()));
    // Another seed has to differ, which also shows that the digest depends on the data: a digest
    // that came out blank would pass the comparison above.
    EXPECT_NE(digest(a.admin()), digest(c.admin()));
}

TEST(Seed, CoversEveryCaseTheReportDistinguishes) {
    ErpDatabase erp;
    int progressCalls = 0;
    SeedOptions options = small(1);
    // The period is fixed to March 2026 because one of the queries below checks the book dates
    // against exactly these bounds.
    options.from = QDate(2026, 3, 1);
    options.to = QDate(2026, 3, 31);
    options.progress = [&](std::int64_t done, std::int64_t total) {
        ++progressCalls;
        EXPECT_LE(done, total);
    };
    const SeedCounts counts = erp.seed(options);
    EXPECT_EQ(counts.notes, 600);
    EXPECT_GT(progressCalls, 0);
    sqlite3* c = erp.admin();
    // The count returned by the seed has to agree with the rows really in the table.
    EXPECT_EQ(scalar(c, QStringLiteral("SELECT COUNT(*) FROM \"VAREK_MAT.TRIBUTACAO_ENTRADA\"")),
              QVariant(qint64(counts.taxLines)));
    // Each query boils down to one value compared as text. The inner ORDER BY feeds GROUP_CONCAT
    // sorted rows, hence "D,E,F,M". Book dates are compared as strings: "2026-03-31 23:59:59"
    // sorts below "2026-03-31 99", while "2026-04-01" sorts above it. "2222" means that four flags
    // each take two values, and "4/3" that one of four companies has no logo, since COUNT of a
    // column skips nulls.
    const std::pair<const char*, const char*> expectations[] = {
        {"SELECT GROUP_CONCAT(DISTINCT ORIGEM) FROM (SELECT ORIGEM FROM \"VAREK_MAT.NOTA_ENTRADA\" "
         "ORDER BY 1)",
         "D,E,F,M"},
        {"SELECT GROUP_CONCAT(DISTINCT SITUACAO) FROM (SELECT SITUACAO FROM "
         "\"VAREK_MAT.NOTA_ENTRADA\" ORDER BY 1)",
         "C,N,R"},
        {"SELECT MIN(DATA_LIVRO) >= '2026-03-01' AND MAX(DATA_LIVRO) <= '2026-03-31 99' FROM "
         "\"VAREK_MAT.NOTA_ENTRADA\"",
         "1"},
        {"SELECT COUNT(DISTINCT UTILIZA_PERMISSAO_USUARIO)||COUNT(DISTINCT "
         "LIVRO_FISCAL)||COUNT(DISTINCT IMPRIME_NOTA_DEVOLUCAO)||"
         "COUNT(DISTINCT ISENTA_VALOR_CONTABIL) FROM \"VAREK_MAT.CATEGORIA_NOTA_ENTRADA\"",
         "2222"},
        {"SELECT COUNT(DISTINCT ATIVO) FROM \"VAREK_MAT.NATUREZA_OPERACAO\" WHERE OPERACAO = 'E'",
         "2"},
        {"SELECT COUNT(*) > 0 FROM \"VAREK_MAT.NATUREZA_OPERACAO\" WHERE CODIGO_NATUREZA_OPERACAO "
         "<> CAST(CODIGO_NATUREZA_OPERACAO AS INTEGER)",
         "1"},
        {"SELECT GROUP_CONCAT(DISTINCT CODIGO_TIPO_TRIBUTACAO) FROM (SELECT CODIGO_TIPO_TRIBUTACAO "
         "FROM \"VAREK_MAT.TRIBUTACAO_ENTRADA\" "
         "WHERE CODIGO_TIPO_IMPOSTO = 1 ORDER BY 1)",
         "1,2,3,4"},
        {"SELECT COUNT(DISTINCT T.CODIGO_TIPO_IMPOSTO) >= 8 FROM \"VAREK_MAT.TRIBUTACAO_ENTRADA\" "
         "T",
         "1"},
        {"SELECT COUNT(*) FROM \"VAREK_FIS.TIPO_IMPOSTO\" WHERE CODIGO_TIPO_IMPOSTO_RETENCAO IN "
         "(5, 6, 11, 13)",
         "4"},
        {"SELECT COUNT(*) > 0 FROM \"VAREK_MAT.NOTA_ENTRADA\" WHERE CODIGO_CLIENTE IS NOT NULL AND "
         "CODIGO_FORNECEDOR IS NULL",
         "1"},
        {"SELECT COUNT(*) > 0 FROM \"VAREK_MAT.FORNECEDOR\" WHERE LENGTH(CGC) = 14", "1"},
        {"SELECT COUNT(*) > 0 FROM \"VAREK_MAT.FORNECEDOR\" WHERE LENGTH(CGC) = 18", "1"},
        {"SELECT COUNT(*) FROM \"VAREK.CONFIG_VAREK\"", "1"},
        {"SELECT COUNT(*)||'/'||COUNT(LOGOTIPO) FROM \"VAREK_FIS.EMPRESA\"", "4/3"},
        {"SELECT COUNT(*) FROM \"VAREK_PEC.PARAMETROS\" WHERE IMPRIME_IMPOSTO_LIVROS = 0", "1"},
        {"SELECT COUNT(*) FROM \"VAREK_MAT.CATEGORIA_ENTRADA_USUARIO\" WHERE USUARIO = 'VAREK'",
         "1"},
    };
    for (const auto& [sql, expected] : expectations)
        EXPECT_EQ(scalar(c, QString::fromUtf8(sql)).toString(), QString::fromUtf8(expected)) << sql;
    const QByteArray logo =
        scalar(c, QStringLiteral(
                      "SELECT LOGOTIPO FROM \"VAREK_FIS.EMPRESA\" WHERE CODIGO_EMPRESA = 1"))
            .toByteArray();
    // "BM" is the signature that opens a BMP file; decoding the bytes then shows that the rest is
    // a readable image as well.
    EXPECT_TRUE(logo.startsWith("BM"));
    EXPECT_FALSE(QImage::fromData(logo, "BMP").isNull());
}

TEST(Seed, RefusesBadOptionsAndASecondRunWithoutWritingAnything) {
    ErpDatabase erp;
    SeedOptions reversed = small(1);
    // The period ends before it begins.
    reversed.from = QDate(2026, 2, 1);
    reversed.to = QDate(2026, 1, 1);
    EXPECT_THROW(erp.seed(reversed), core::Error);
    SeedOptions negative = small(1);
    negative.notes = -1;
    EXPECT_THROW(erp.seed(negative), core::Error);
    SeedOptions negativeSuppliers = small(1);
    negativeSuppliers.suppliers = -1;
    EXPECT_THROW(erp.seed(negativeSuppliers), core::Error);
    // Counts that would hold one transaction open for days are refused at once, by their limit.
    SeedOptions huge = small(1);
    huge.notes = 1000000000000;
    try {
        erp.seed(huge);
        ADD_FAILURE() << "accepted a trillion notes";
    } catch (const core::Error& e) {
        // The text is checked too, so that a refusal for some other reason does not pass for the
        // limit on notes.
        EXPECT_TRUE(e.message().contains(QStringLiteral("number of notes")))
            << qPrintable(e.message());
    }
    SeedOptions hugeSuppliers = small(1);
    hugeSuppliers.suppliers = 1000000000000;
    EXPECT_THROW(erp.seed(hugeSuppliers), core::Error);
    // None of the five refused runs above may leave a company behind. The count also has to be
    // zero for the next seed, which is refused on a database that holds data.
    EXPECT_EQ(scalar(erp.admin(), QStringLiteral("SELECT COUNT(*) FROM \"VAREK_FIS.EMPRESA\"")),
              QVariant(qint64(0)));
    erp.seed(small(1));
    EXPECT_THROW(erp.seed(small(1)), core::Error);
    // 600 and not 1200: the refused second run added no notes to those of the first.
    EXPECT_EQ(
        scalar(erp.admin(), QStringLiteral("SELECT COUNT(*) FROM \"VAREK_MAT.NOTA_ENTRADA\"")),
        QVariant(qint64(600)));
}

// Keys follow the notes' creation, as a company's sequence gives them, and each note's lines
// follow it: a month of a long history lies together in the tables.
TEST(Seed, KeysFollowTheNotesCreationAndLinesTheirNote) {
    ErpDatabase erp;
    SeedOptions year = small(5);
    year.from = QDate(2025, 1, 1);
    year.to = QDate(2025, 12, 31);
    erp.seed(year);
    sqlite3* c = erp.admin();
    // With 600 notes, a range of 1 to 600 means that the keys have no gaps. The join below relies
    // on it, since it pairs a note with the one at key + 1 and would pass over a gap silently.
    EXPECT_EQ(
        scalar(c, QStringLiteral("SELECT MIN(SEQUENCIAL_NOTA_ENTRADA) || '-' || "
                                 "MAX(SEQUENCIAL_NOTA_ENTRADA) FROM \"VAREK_MAT.NOTA_ENTRADA\"")),
        QVariant(QStringLiteral("1-600")));
    // Counts neighbours whose creation dates run backwards. Equal dates are allowed, as the
    // comparison is strict.
    EXPECT_EQ(
        scalar(c, QStringLiteral("SELECT COUNT(*) FROM \"VAREK_MAT.NOTA_ENTRADA\" A JOIN "
                                 "\"VAREK_MAT.NOTA_ENTRADA\" B ON B.SEQUENCIAL_NOTA_ENTRADA = "
                                 "A.SEQUENCIAL_NOTA_ENTRADA + 1 WHERE B.DATA_CRIACAO < "
                                 "A.DATA_CRIACAO")),
        QVariant(qint64(0)));
    // The same pairing for tax lines: the line after one of note 7 may belong to note 7 or to a
    // later note, but not to note 6.
    EXPECT_EQ(
        scalar(c, QStringLiteral("SELECT COUNT(*) FROM \"VAREK_MAT.TRIBUTACAO_ENTRADA\" A "
                                 "JOIN \"VAREK_MAT.TRIBUTACAO_ENTRADA\" B ON "
                                 "B.SEQUENCIAL_TRIBUTACAO = A.SEQUENCIAL_TRIBUTACAO + 1 WHERE "
                                 "B.SEQUENCIAL_NOTA_ENTRADA < A.SEQUENCIAL_NOTA_ENTRADA")),
        QVariant(qint64(0)));
    // The book dates still spread over the whole period.
    EXPECT_EQ(scalar(c, QStringLiteral("SELECT COUNT(DISTINCT substr(DATA_LIVRO, 1, 7)) FROM "
                                       "\"VAREK_MAT.NOTA_ENTRADA\"")),
              QVariant(qint64(12)));
}

// Periods at the first and the last day a DATE holds: the entry and creation dates around the
// book date stay valid dates.
TEST(Seed, EveryDateIsValidAtTheEdgesOfTheCalendar) {
    // Each period is two days long, so dates placed a little before or after the book date would
    // fall off the calendar if they were not held inside it.
    for (const auto& [from, to] : {std::pair{QDate(1, 1, 1), QDate(1, 1, 2)},
                                   std::pair{QDate(9999, 12, 30), QDate(9999, 12, 31)}}) {
        ErpDatabase erp;
        SeedOptions edge = small(3);
        edge.notes = 300;
        edge.from = from;
        edge.to = to;
        erp.seed(edge);
        // arg() replaces each %1 with the column name. GLOB fixes the shape, four-digit year
        // included, and datetime() catches impossible days: SQLite turns "2026-02-31 00:00:00"
        // into "2026-03-03 00:00:00", which no longer equals the stored text.
        const QString valid = QStringLiteral(
            "(%1 GLOB '[0-9][0-9][0-9][0-9]-[01][0-9]-[0-3][0-9] [0-2][0-9]:[0-5][0-9]:[0-5][0-9]' "
            "AND datetime(%1) = %1)");
        // Counts the notes that fail the check, so zero is the good result. The three-argument
        // arg() fills the three conditions in one pass.
        EXPECT_EQ(
            scalar(erp.admin(), QStringLiteral("SELECT COUNT(*) FROM \"VAREK_MAT.NOTA_ENTRADA\" "
                                               "WHERE NOT (%1 AND %2 AND %3)")
                                    .arg(valid.arg(QStringLiteral("DATA_CRIACAO")),
                                         valid.arg(QStringLiteral("DATA_ENTRADA")),
                                         valid.arg(QStringLiteral("DATA_LIVRO")))),
            QVariant(qint64(0)))
            << qPrintable(from.toString(Qt::ISODate));
    }
}

// A second seed while the first is still writing waits for it, then finds its data.
TEST(Seed, ASecondSeedAtTheSameTimeFindsTheFirstsData) {
    ErpDatabase erp;
    sqlite3* second = nullptr;
    // A connection of its own to the same file, so that SQLite's locks stand between the two
    // seeds.
    ASSERT_EQ(sqlite3_open_v2(QFile::encodeName(erp.path()).constData(), &second,
                              SQLITE_OPEN_READWRITE, nullptr),
              SQLITE_OK);
    std::unique_ptr<sqlite3, int (*)(sqlite3*)> closer(second, sqlite3_close);
    // The first seed holds its transaction open until the second has been kept waiting.
    std::promise<void> waited;
    // Two signals cross between the threads: `writing` tells this thread that the first seed is in
    // its last progress call, and `waited` tells the first seed that the second has met the lock.
    std::future<void> waitedFuture = waited.get_future();
    bool told = false;
    SeedOptions first = small(1);
    first.notes = 10;
    std::promise<void> writing;
    first.progress = [&](std::int64_t done, std::int64_t total) {
        // Earlier progress calls pass straight through. A promise throws when it is set twice, so
        // this counts on done == total being reported once.
        if (done != total)
            return;
        writing.set_value();
        // The limit keeps the writer from hanging for good if the second seed never meets the
        // lock.
        waitedFuture.wait_for(std::chrono::seconds(20));
    };
    std::thread writer([&] { erp.seed(first); });
    // SQLite takes a plain function pointer, so the handler cannot capture; it reaches the promise
    // and the flag through this struct.
    struct Busy {
        std::promise<void>* waited;
        bool* told;
    } busy{&waited, &told};
    sqlite3_busy_handler(
        second,
        [](void* data, int) {
            auto* b = static_cast<Busy*>(data);
            // SQLite calls the handler again for each retry, while the promise may be set once.
            if (!*b->told) {
                *b->told = true;
                b->waited->set_value();
            }
            sqlite3_sleep(10);
            // A nonzero result makes SQLite try again, so the second seed keeps waiting, 10 ms at
            // a time, until the lock is gone.
            return 1;
        },
        &busy);
    // Without this wait the second seed could take the lock first, and the roles of the two would
    // be swapped.
    writing.get_future().wait();
    QString error;
    try {
        SeedOptions again = small(2);
        again.notes = 10;
        // Waits in the busy handler until the first seed has finished, then finds its rows and
        // throws.
        seed(second, again);
    } catch (const core::Error& e) {
        error = e.message();
    }
    // If the second seed ended without meeting the lock, the writer is released here instead of
    // sitting out its 20 seconds. The handler runs on this thread, inside the calls on `second`,
    // so `told` needs no lock.
    if (!told)
        waited.set_value();
    // The thread uses locals of this test by reference, so it has to end before they go; the row
    // count below also needs its work finished.
    writer.join();
    EXPECT_EQ(error, QStringLiteral("The database already holds data; seed a new one."));
    // The notes of the first seed alone; a second one that got through would have made 20.
    EXPECT_EQ(
        scalar(erp.admin(), QStringLiteral("SELECT COUNT(*) FROM \"VAREK_MAT.NOTA_ENTRADA\"")),
        QVariant(qint64(10)));
}

TEST(Seed, SupplierCountScalesWithTheNotesUnlessGiven) {
    const QString count = QStringLiteral("SELECT COUNT(*) FROM \"VAREK_MAT.FORNECEDOR\"");
    ErpDatabase scaled, given;
    scaled.seed(small(1));
    SeedOptions many = small(1);
    many.suppliers = 777;
    given.seed(many);
    // 600 notes with the supplier count left unset give 50 suppliers; an explicit 777 is taken as
    // it stands, for the same number of notes.
    EXPECT_EQ(scalar(scaled.admin(), count), QVariant(qint64(50)));
    EXPECT_EQ(scalar(given.admin(), count), QVariant(qint64(777)));
    // Every note's supplier exists.
    EXPECT_EQ(scalar(given.admin(),
                     QStringLiteral("SELECT COUNT(*) FROM \"VAREK_MAT.NOTA_ENTRADA\" N WHERE "
                                    "N.CODIGO_FORNECEDOR IS NOT NULL AND NOT EXISTS (SELECT 1 FROM "
                                    "\"VAREK_MAT.FORNECEDOR\" F WHERE F.CODIGO_FORNECEDOR = "
                                    "N.CODIGO_FORNECEDOR)")),
              QVariant(qint64(0)));
}

} // namespace
} // namespace erpdb::test
