// What erpdb refuses, and that a refusal changes nothing: a statement that would change the
// schema (on both backends), a write into a write-protected file (any command, root
// included), Oracle's codes for the two sides of a foreign key, and the database's own faults
// during an import, which are not blamed on a line of the file.
#include "erpdb_program.h"

#include <QCoreApplication>
#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <sqlite3.h>

namespace erpdb::test {
namespace {

// `{SCHEMA.NAME}` as each backend stores an ERP object.
QString named(QString sql, testpg::Backend backend) {
    // Built once and reused. The pattern wants the braces and a schema that begins with VAREK:
    // {VAREK_MAT.FORNECEDOR} turns into the single identifier "VAREK_MAT.FORNECEDOR" on SQLite and
    // into "VAREK_MAT"."FORNECEDOR" on the server. Text without braces passes through unchanged.
    static const QRegularExpression object(QStringLiteral(R"(\{(VAREK\w*)\.(\w+)\})"));
    return sql.replace(object, backend == testpg::Backend::Sqlite
                                   ? QStringLiteral("\"\\1.\\2\"")
                                   : QStringLiteral("\"\\1\".\"\\2\""));
}

// A line holding only "/" ends each statement. The rows the note refers to come before the note
// itself. The tests below count on these values: one company, one configuration row, and supplier
// 10 used by note 1.
const char kNoteRows[] = R"(
INSERT INTO VAREK_FIS.EMPRESA (CODIGO_EMPRESA, RAZAO_SOCIAL) VALUES (1, 'EMPRESA UM')
/
INSERT INTO VAREK_MAT.CATEGORIA_NOTA_ENTRADA (SEQUENCIAL_CATEGORIA_ENTRADA, DESCRICAO) VALUES (1, 'COMPRA')
/
INSERT INTO VAREK_MAT.FORNECEDOR (CODIGO_FORNECEDOR, RAZAO_SOCIAL) VALUES (10, 'FORNECEDOR DEZ')
/
INSERT INTO VAREK.CONFIG_VAREK (CONFIG_ID) VALUES (1)
/
INSERT INTO VAREK_MAT.NOTA_ENTRADA (SEQUENCIAL_NOTA_ENTRADA, NOTA_ENTRADA, CODIGO_EMPRESA, SEQUENCIAL_CATEGORIA_ENTRADA, CODIGO_FORNECEDOR, DATA_CRIACAO, DATA_ENTRADA, DATA_LIVRO) VALUES (1, 100, 1, 1, 10, '05/01/2026', '05/01/2026', '05/01/2026')
/
)";

// One definition that must be refused, paired with a query that runs afterwards. The statement
// keeps ERP objects in braces for named(), while the probe uses the plain Oracle name, as a user
// would type it.
struct SchemaChange {
    const char* statement;
    const char* probe; // a statement whose output shows the schema as it was
    // The probe's exact CSV output without a header, final newline included.
    const char* expected;
};

// Each test runs once per backend, and googletest builds a new fixture for every run, so no test
// sees the rows or files of another.
class ToolRefusals : public testing::TestWithParam<testpg::Backend> {
protected:
    // A created database holding one note of supplier 10; its target.
    QString databaseWithANote(const QString& target) {
        // EXPECT and not ASSERT, because googletest's fatal assertions only work in functions that
        // return void. A failure here is recorded and the test goes on.
        EXPECT_EQ(runErpdb({QStringLiteral("create"), target}).exitCode, 0);
        const ProgramResult filled =
            runErpdb({QStringLiteral("sql"), target, QStringLiteral("--file"),
                      writeFile(dir, QStringLiteral("rows.sql"), QByteArray(kNoteRows))});
        EXPECT_EQ(filled.exitCode, 0) << filled.err.toStdString();
        return target;
    }
    // With the header left out, standard output holds nothing but rows, so callers can compare it
    // with a literal such as "1\n".
    ProgramResult csv(const QString& target, const QString& statement) {
        return runErpdb({QStringLiteral("sql"), target, QStringLiteral("--csv"),
                         QStringLiteral("--no-header"), statement});
    }
    // Removed with its contents when the fixture is destroyed, so paths inside it must not outlive
    // the test.
    QTemporaryDir dir;
};

// A definition either ran and was reported, or was refused before it changed anything: the
// session may change data, never the schema (the server's role owns no object either).
TEST_P(ToolRefusals, SchemaChangesAreRefusedBeforeTheyChangeAnything) {
    // The skip has to come before databaseWithANote(), which already runs the program against the
    // target.
    QString reason;
    const QString target = newTarget(GetParam(), dir, &reason);
    VAREK_SKIP_WITHOUT_SERVER(reason);
    databaseWithANote(target);
    // The probe after ALTER selects every column: the expected line has three fields, the last one
    // empty, so an added EXTRA column would show up as one more comma. After a DROP that went
    // through, the probe would fail and print no count. AVULSA has no schema and no braces, so it
    // covers a name that named() leaves alone.
    const SchemaChange cases[] = {
        {"DROP TABLE {VAREK.CONFIG_VAREK}", "SELECT COUNT(*) FROM VAREK.CONFIG_VAREK", "1\n"},
        {"ALTER TABLE {VAREK_MAT.FORNECEDOR} ADD EXTRA NUMBER",
         "SELECT * FROM VAREK_MAT.FORNECEDOR", "10,FORNECEDOR DEZ,\n"},
        {"CREATE TABLE {VAREK.NOVA} (X NUMBER)", "SELECT COUNT(*) FROM VAREK_FIS.EMPRESA", "1\n"},
        {"CREATE TABLE AVULSA (X NUMBER)", "SELECT COUNT(*) FROM VAREK_FIS.EMPRESA", "1\n"},
        {"DROP VIEW {VAREK.EMPRESAS_PERMITIDAS}", "SELECT COUNT(*) FROM VAREK.EMPRESAS_PERMITIDAS",
         "0\n"},
        {"DROP INDEX {VAREK_MAT.NOTA_ENTRADA_IX_NOTA}",
         "SELECT NOTA_ENTRADA FROM VAREK_MAT.NOTA_ENTRADA WHERE NOTA_ENTRADA = 100", "100\n"},
    };
    for (const SchemaChange& change : cases) {
        const QString statement = named(QString::fromLatin1(change.statement), GetParam());
        const ProgramResult refused = runErpdb({QStringLiteral("sql"), target, statement});
        EXPECT_EQ(refused.exitCode, 1) << change.statement;
        // The whole of standard error is compared, so a second message or a warning beside the
        // refusal fails the test too.
        EXPECT_EQ(refused.err.toStdString(), "ORA-01031: insufficient privileges\n")
            << change.statement;
        const ProgramResult probe = csv(target, QString::fromLatin1(change.probe));
        EXPECT_EQ(probe.out.toStdString(), change.expected)
            << change.statement << ": " << probe.err.toStdString();
    }
    // The CREATE cases probe a table that existed before, so the absence of the new one is checked
    // here: reading it has to fail.
    EXPECT_NE(csv(target, QStringLiteral("SELECT COUNT(*) FROM VAREK.NOVA")).exitCode, 0);
}

// Oracle's codes: a note without its supplier, and a supplier deleted under its notes.
TEST_P(ToolRefusals, ForeignKeysNameTheirSide) {
    QString reason;
    const QString target = newTarget(GetParam(), dir, &reason);
    VAREK_SKIP_WITHOUT_SERVER(reason);
    databaseWithANote(target);
    // Company 1 and category 1 exist and note number 2 is free, so supplier 99 is the one value in
    // this row without a parent.
    const ProgramResult orphan = runErpdb(
        {QStringLiteral("sql"), target,
         QStringLiteral("INSERT INTO VAREK_MAT.NOTA_ENTRADA (SEQUENCIAL_NOTA_ENTRADA, "
                        "NOTA_ENTRADA, CODIGO_EMPRESA, SEQUENCIAL_CATEGORIA_ENTRADA, "
                        "CODIGO_FORNECEDOR, DATA_CRIACAO, DATA_ENTRADA, DATA_LIVRO) VALUES (2, "
                        "200, 1, 1, 99, SYSDATE, SYSDATE, SYSDATE)")});
    EXPECT_EQ(orphan.exitCode, 1);
    // Only the start and the closing words of the message are checked. What stands between them is
    // left out of the comparison.
    EXPECT_TRUE(orphan.err.startsWith(QStringLiteral("ORA-02291: integrity constraint")))
        << orphan.err.toStdString();
    EXPECT_TRUE(orphan.err.contains(QStringLiteral("parent key not found")))
        << orphan.err.toStdString();
    // Supplier 10 is the parent of note 1 from kNoteRows, so the delete meets an existing child.
    const ProgramResult parent =
        runErpdb({QStringLiteral("sql"), target,
                  QStringLiteral("DELETE FROM VAREK_MAT.FORNECEDOR WHERE CODIGO_FORNECEDOR = 10")});
    EXPECT_EQ(parent.exitCode, 1);
    EXPECT_TRUE(parent.err.startsWith(QStringLiteral("ORA-02292: integrity constraint")))
        << parent.err.toStdString();
    EXPECT_TRUE(parent.err.contains(QStringLiteral("child record found")))
        << parent.err.toStdString();
    // The refused delete must leave the supplier in place.
    EXPECT_EQ(csv(target, QStringLiteral("SELECT COUNT(*) FROM VAREK_MAT.FORNECEDOR")).out,
              QStringLiteral("1\n"));
}

INSTANTIATE_TEST_SUITE_P(Backends, ToolRefusals, testpg::backends(), testpg::backendName);

// Gives the SHA-256 of the file in hex, or an empty string when it can't be opened. Two failed
// reads would compare equal, so a mode added to the test below has to leave the file readable by
// its owner.
std::string contentOf(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly)
               ? QCryptographicHash::hash(file.readAll(), QCryptographicHash::Sha256)
                     .toHex()
                     .toStdString()
               : std::string();
}

// The file's mode decides for every command, whoever runs it: a write-protected database, or
// one in a write-protected folder, is read and never written.
TEST(WriteProtectedDatabase, NoCommandWritesIt) {
    QTemporaryDir dir;
    // The database gets a folder of its own so that the folder can be protected while the CSV file
    // stays outside it.
    const QString folder = dir.filePath(QStringLiteral("dados"));
    ASSERT_TRUE(QDir().mkdir(folder));
    const QString db = folder + QStringLiteral("/erp.db");
    ASSERT_EQ(runErpdb({QStringLiteral("create"), db}).exitCode, 0);
    const QString csv = writeFile(dir, QStringLiteral("fornecedor.csv"),
                                  "CODIGO_FORNECEDOR,RAZAO_SOCIAL\n10,NOVO\n");
    // Only role-password needs this extra variable. The other commands are paired with an empty
    // environment.
    QProcessEnvironment newRole;
    newRole.insert(QStringLiteral("VAREK_NEW_ROLE_PASSWORD"), QStringLiteral("Outra_1"));
    const std::pair<QStringList, QProcessEnvironment> writers[] = {
        {{QStringLiteral("import"), db, QStringLiteral("VAREK_MAT.FORNECEDOR"), csv}, {}},
        {{QStringLiteral("seed"), db, QStringLiteral("--notes"), QStringLiteral("5")}, {}},
        {{QStringLiteral("user"), db, QStringLiteral("ANA")}, {}},
        {{QStringLiteral("role-password"), db}, newRole},
        {{QStringLiteral("sql"), db,
          QStringLiteral("INSERT INTO VAREK_MAT.FORNECEDOR (CODIGO_FORNECEDOR) VALUES (11)")},
         {}},
    };
    const QFileDevice::Permissions writable = QFileDevice::ReadOwner | QFileDevice::WriteOwner;
    // Read before anything is changed, because it serves both as the folder mode of the first case
    // and as the value to restore.
    const QFileDevice::Permissions folderMode = QFile::permissions(folder);
    // Each case protects one thing only: first the file in a normal folder, then the folder around
    // a writable file. The folder keeps its execute bits, since without them the file inside could
    // not be reached even for reading.
    const struct {
        const char* name;
        QFileDevice::Permissions file;
        QFileDevice::Permissions folder;
    } modes[] = {
        {"file 0444", QFileDevice::ReadOwner | QFileDevice::ReadGroup | QFileDevice::ReadOther,
         folderMode},
        {"0600 file in a 0555 folder", writable,
         QFileDevice::ReadOwner | QFileDevice::ExeOwner | QFileDevice::ReadGroup |
             QFileDevice::ExeGroup | QFileDevice::ReadOther | QFileDevice::ExeOther},
    };
    for (const auto& mode : modes) {
        ASSERT_TRUE(QFile::setPermissions(db, mode.file));
        ASSERT_TRUE(QFile::setPermissions(folder, mode.folder));
        // Taken once per mode, so every command is compared with the same starting content.
        const std::string before = contentOf(db);
        for (const auto& [args, env] : writers) {
            const ProgramResult refused = runErpdb(args, env);
            EXPECT_EQ(refused.exitCode, 1) << mode.name << ": " << qPrintable(args.join(' '));
            EXPECT_TRUE(refused.err.contains(QStringLiteral("ORA-16000")))
                << mode.name << ": " << refused.err.toStdString();
            EXPECT_EQ(contentOf(db), before) << mode.name << ": " << qPrintable(args.join(' '));
        }
        // Reading must still work under both modes, and the count of 0 also shows that neither the
        // import nor the INSERT left a supplier behind.
        const ProgramResult read = runErpdb({QStringLiteral("sql"), db, QStringLiteral("--csv"),
                                             QStringLiteral("--no-header"),
                                             QStringLiteral("SELECT COUNT(*) FROM "
                                                            "VAREK_MAT.FORNECEDOR")});
        EXPECT_EQ(read.out.toStdString(), "0\n") << mode.name << ": " << read.err.toStdString();
        // The folder must be writable again at the end, or the temporary directory could not
        // delete the file inside it.
        ASSERT_TRUE(QFile::setPermissions(folder, folderMode));
        ASSERT_TRUE(QFile::setPermissions(db, writable));
    }
}

} // namespace
} // namespace erpdb::test

namespace erpdb::test {
namespace {

// The database's own failures name the database, not a line of the CSV that is not at fault:
// a lock another program holds, and a disk that fills up (file size limit) during the import.
TEST(ImportDatabaseFaults, NameTheDatabaseNotALineOfTheFile) {
    QTemporaryDir dir;
    const QString db = dir.filePath(QStringLiteral("erp.db"));
    ASSERT_EQ(runErpdb({QStringLiteral("create"), db}).exitCode, 0);
    // Each row takes 54 to 58 bytes, so 40000 of them make about 2.3 MB, far more than the file
    // size limit set further down lets the program write.
    QByteArray rows = "CODIGO_FORNECEDOR,RAZAO_SOCIAL\n";
    for (int i = 1; i <= 40000; ++i)
        rows += QByteArray::number(i) + ",FORNECEDOR " + QByteArray(40, 'X') + "\n";
    const QString csv = writeFile(dir, QStringLiteral("fornecedor.csv"), rows);
    const QStringList import = {QStringLiteral("import"), db,
                                QStringLiteral("VAREK_MAT.FORNECEDOR"), csv};

    // BEGIN IMMEDIATE takes SQLite's write lock at once, where a plain BEGIN would wait for the
    // first write. The import therefore meets the lock for its whole run.
    sqlite3* holder = nullptr;
    ASSERT_EQ(sqlite3_open(QFile::encodeName(db).constData(), &holder), SQLITE_OK);
    ASSERT_EQ(sqlite3_exec(holder, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr), SQLITE_OK);
    const ProgramResult locked = runErpdb(import);
    // The lock has to go before the second half, or that import would fail on it instead of on the
    // size limit.
    sqlite3_exec(holder, "ROLLBACK", nullptr, nullptr, nullptr);
    sqlite3_close(holder);
    EXPECT_EQ(locked.exitCode, 1);
    EXPECT_TRUE(locked.err.contains(QStringLiteral("database is locked: another program is "
                                                   "writing to ")) &&
                locked.err.contains(db))
        << locked.err.toStdString();

    // Started by hand because the limit must be set in a shell that then becomes erpdb. The role
    // password is therefore put into the environment here.
    QProcess limited;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("VAREK_ROLE_PASSWORD"), QString::fromLatin1(kProgramRolePassword));
    limited.setProcessEnvironment(env);
    // After -c and the script, bash takes the next argument as $0, here the program, and the rest
    // as "$@", so paths need no quoting. ulimit -f counts blocks of 1024 bytes, so 600 allows
    // 614400. Ignoring XFSZ survives exec and makes a write past the limit return an error; by
    // default the signal would kill the program before it could report anything.
    limited.start(QStringLiteral("bash"),
                  QStringList{QStringLiteral("-c"),
                              QStringLiteral("trap '' XFSZ; ulimit -f 600; exec \"$0\" \"$@\""),
                              QCoreApplication::applicationDirPath() + QStringLiteral("/erpdb")} +
                      import);
    ASSERT_TRUE(limited.waitForFinished(120000));
    const QString full = QString::fromLocal8Bit(limited.readAllStandardError());
    EXPECT_EQ(limited.exitCode(), 1) << full.toStdString();
    // An error in the CSV itself is reported with the file name followed by ", line N", so that
    // text must be missing here.
    EXPECT_FALSE(full.contains(QStringLiteral(", line "))) << full.toStdString();
    // Run without the limit. Neither import may leave part of its rows, not even those that fitted
    // below the limit.
    EXPECT_EQ(
        runErpdb({QStringLiteral("sql"), db, QStringLiteral("--csv"), QStringLiteral("--no-header"),
                  QStringLiteral("SELECT COUNT(*) FROM VAREK_MAT.FORNECEDOR")})
            .out.toStdString(),
        "0\n");
}

} // namespace
} // namespace erpdb::test
