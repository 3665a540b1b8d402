/*
 * Builds the SQLite file that the lookup tests query and opens it as "Data_Base". The tables are
 * written through the plain SQLite interface and that handle is closed before the database layer
 * opens the same file. The directory and the database are static, shared by the tests of a suite,
 * because the suite hooks run without a fixture object.
 */
#include "lookup_fixture.h"

#include "erpdb/erpdb.h"

#include "platform/db/database.h"

#include <sqlite3.h>

namespace lookup::test {

QTemporaryDir* LookupTest::dir_ = nullptr;
db::Database* LookupTest::database_ = nullptr;

namespace {

// The quotes keep the dot inside a single table name; unquoted, SQLite would take VAREK_MAT for an
// attached database. The recursive queries count up to 300 and 100,000 to fill the larger tables.
constexpr const char* kSchema = R"sql(
CREATE TABLE "VAREK_MAT.FORNECEDOR" (CODIGO NUMBER, NOME VARCHAR2(60), CIDADE VARCHAR2(40));
INSERT INTO "VAREK_MAT.FORNECEDOR" VALUES
  (1, 'ALFA COMERCIO', 'CURITIBA'),
  (2, 'BETA INDUSTRIA', 'LONDRINA'),
  (3, 'D''AVILA E FILHOS', 'MARINGA'),
  (4, 'GAMA LTDA', 'CURITIBA'),
  (5, 'O''NEIL & CIA', 'CASCAVEL'),
  (6, 'ALFAMA 50% OFF', 'APUCARANA'),
  (7, NULL, 'TOLEDO'),
  (8, 'Zeta Mista', NULL);
CREATE TABLE "VAREK_MAT.MEDIDA" (N NUMBER, TEXTO VARCHAR2(10));
WITH RECURSIVE s(n) AS (SELECT 1 UNION ALL SELECT n + 1 FROM s WHERE n < 300)
INSERT INTO "VAREK_MAT.MEDIDA" SELECT n, CASE n WHEN 200 THEN 'x' ELSE n END FROM s;
CREATE TABLE "VAREK_MAT.PRODUTO" (SEL NUMBER, CODIGO NUMBER, DESCRICAO VARCHAR2(40),
  ATIVO NUMBER);
INSERT INTO "VAREK_MAT.PRODUTO" VALUES
  (0, 1, 'PARAFUSO', 1),
  (0, 2, 'PORCA', 0),
  (0, 3, 'ARRUELA', 1),
  (0, 4, 'PREGO', 0),
  (0, 5, 'REBITE', 1),
  (0, 6, 'BROCA', 1);
CREATE TABLE "VAREK_MAT.NUMERO" (N NUMBER, DESCRICAO VARCHAR2(20));
WITH RECURSIVE s(n) AS (SELECT 1 UNION ALL SELECT n + 1 FROM s WHERE n < 100000)
INSERT INTO "VAREK_MAT.NUMERO" SELECT n, 'NUMERO ' || n FROM s;
)sql";

void createFile(const QString& path) {
    sqlite3* handle = nullptr;
    ASSERT_EQ(sqlite3_open(path.toUtf8().constData(), &handle), SQLITE_OK);
    char* error = nullptr;
    const int rc = sqlite3_exec(handle, kSchema, nullptr, nullptr, &error);
    // Copied before sqlite3_free releases the buffer, and the result is asserted only after the
    // handle is closed, so a failed script leaves nothing open.
    const std::string message = error ? error : "";
    sqlite3_free(error);
    sqlite3_close(handle);
    ASSERT_EQ(rc, SQLITE_OK) << message;
}

} // namespace

void LookupTest::SetUpTestSuite() {
    if (database_)
        return;
    // The tables are the ERP's, made by hand: the layer reads them in the ERP's schemas.
    erpdb::configureDatabaseLayer();
    dir_ = new QTemporaryDir;
    ASSERT_TRUE(dir_->isValid());
    const QString file = dir_->filePath(QStringLiteral("lookup.db"));
    createFile(file);
    database_ = new db::Database;
    database_->setDatabaseName(QStringLiteral("Data_Base"));
    database_->setParams({QStringLiteral("SERVER NAME=") + file});
    database_->open();
}

void LookupTest::TearDownTestSuite() {
    // The database goes before the directory that holds its file. Resetting both pointers lets the
    // next suite pass the check in SetUpTestSuite and build them again.
    delete database_;
    database_ = nullptr;
    delete dir_;
    dir_ = nullptr;
}

} // namespace lookup::test
