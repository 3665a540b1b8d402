// erp-host's batch mode where nobody can answer: faults inside the plug-in, a target that is
// not a PDF's to replace, the window's own checks, a read-only database, the file's mode.
#include "demo_database.h"
#include "program.h"
#include "support/bad_files.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <sqlite3.h>
#include <sys/stat.h>

namespace {

using hosttest::binary;
using hosttest::Outcome;
using hosttest::runProgram;
using testsupport::folderState;
using testsupport::readAll;

// One demo database for every test of the suite (seeding it is the slow part).
class BatchFaults : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        data_ = new QTemporaryDir;
        demo_ = new host::DemoDatabase(host::ensureDemoDatabase(data_->filePath("data")));
        settings_ =
            new session::DeploymentSettings(session::DeploymentSettings::read(demo_->settingsFile));
    }
    static void TearDownTestSuite() {
        delete settings_;
        delete demo_;
        delete data_;
    }

    // A copy of the demo database in the test's own folder.
    QString copyOfDemo(const QString& folder) const {
        const QString path = QDir(folder).filePath(QStringLiteral("erp.db"));
        EXPECT_TRUE(QDir().mkpath(folder));
        EXPECT_TRUE(QFile::copy(demo_->path, path));
        QFile::setPermissions(path, QFile::ReadOwner | QFile::WriteOwner);
        return path;
    }

    // Runs `program` in batch mode on `database` for the first days of January 2026.
    Outcome batch(const QString& database, const QStringList& extra = {},
                  const QString& program = binary(QStringLiteral("erp-host"))) const {
        QProcessEnvironment environment =
            hosttest::hostEnvironment(settings_->password, settings_->rolePassword);
        environment.remove(QStringLiteral("QT_QPA_PLATFORM"));
        return runProgram(program,
                          QStringList{"--db", database, "--user", settings_->userName, "--from",
                                      "01/01/2026", "--to", "03/01/2026"} +
                              (extra.contains(QStringLiteral("--pdf"))
                                   ? extra
                                   : QStringList{"--pdf", pdf()} + extra),
                          environment);
    }

    QString pdf() const { return work.filePath(QStringLiteral("out/conferencia.pdf")); }

    void SetUp() override { ASSERT_TRUE(QDir().mkpath(work.filePath(QStringLiteral("out")))); }

    QTemporaryDir work;
    static inline QTemporaryDir* data_ = nullptr;
    static inline host::DemoDatabase* demo_ = nullptr;
    static inline session::DeploymentSettings* settings_ = nullptr;
};

bool clean(const Outcome& outcome) {
    return outcome.exitStatus == QProcess::NormalExit &&
           !outcome.err.contains(QLatin1String("Sanitizer")) &&
           !outcome.err.contains(QLatin1String("terminate called"));
}

// erp-host and the plug-in copied into a folder of their own, so that a file can be put
// beside them.
QString hostCopy(const QString& folder) {
    const QString program = QDir(folder).filePath(QStringLiteral("erp-host"));
    EXPECT_TRUE(QFile::copy(binary(QStringLiteral("erp-host")), program));
    QFile::setPermissions(program, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    // The plug-in and the libraries erp-host finds beside itself.
    const QDir built(QFileInfo(binary(QStringLiteral("erp-host"))).absolutePath());
    for (const QString& library : built.entryList({QStringLiteral("*.so")}, QDir::Files))
        EXPECT_TRUE(QFile::link(built.filePath(library), QDir(folder).filePath(library)));
    return program;
}

// Overwrites the first page of a table's b-tree with bytes that are no page at all.
void damageTable(const QString& database, const char* table) {
    sqlite3* connection = nullptr;
    ASSERT_EQ(sqlite3_open_v2(QFile::encodeName(database).constData(), &connection,
                              SQLITE_OPEN_READONLY, nullptr),
              SQLITE_OK);
    sqlite3_stmt* statement = nullptr;
    sqlite3_prepare_v2(connection,
                       "SELECT rootpage, (SELECT page_size FROM pragma_page_size) FROM "
                       "sqlite_master WHERE name = ?1",
                       -1, &statement, nullptr);
    sqlite3_bind_text(statement, 1, table, -1, SQLITE_STATIC);
    ASSERT_EQ(sqlite3_step(statement), SQLITE_ROW);
    const qint64 page = sqlite3_column_int64(statement, 0);
    const qint64 pageSize = sqlite3_column_int64(statement, 1);
    sqlite3_finalize(statement);
    sqlite3_close(connection);
    QFile file(database);
    ASSERT_TRUE(file.open(QIODevice::ReadWrite));
    file.seek((page - 1) * pageSize);
    file.write(QByteArray(static_cast<int>(pageSize), '\xA5'));
}

TEST_F(BatchFaults, AFaultInsideThePluginEndsWithAMessageAndAFailure) {
    // A translation file of binary bytes beside erp-host.
    const QString hostFolder = work.filePath(QStringLiteral("host"));
    ASSERT_TRUE(QDir().mkpath(hostFolder));
    const QString program = hostCopy(hostFolder);
    {
        QFile ini(QDir(hostFolder).filePath(QStringLiteral("traducaodevexpress.ini")));
        ASSERT_TRUE(ini.open(QIODevice::WriteOnly));
        for (int i = 0; i < 4096; ++i)
            ini.putChar(char((i * 151 + 7) % 256));
    }
    // A database whose view of the user's companies is gone, and one with a damaged page.
    const QString noView = copyOfDemo(work.filePath(QStringLiteral("noview")));
    {
        sqlite3* connection = nullptr;
        ASSERT_EQ(sqlite3_open(QFile::encodeName(noView).constData(), &connection), SQLITE_OK);
        ASSERT_EQ(sqlite3_exec(connection, "DROP VIEW \"VAREK.EMPRESAS_PERMITIDAS\"", nullptr,
                               nullptr, nullptr),
                  SQLITE_OK);
        sqlite3_close(connection);
    }
    // Damaged pages read when the window opens (its company list), and when the report runs.
    const QString damagedCompanies = copyOfDemo(work.filePath(QStringLiteral("companies")));
    damageTable(damagedCompanies, "VAREK_FIS.EMPRESA");
    const QString damagedNotes = copyOfDemo(work.filePath(QStringLiteral("notes")));
    damageTable(damagedNotes, "VAREK_MAT.NOTA_ENTRADA");

    const struct {
        const char* what;
        QString database;
        QString program;
        const char* says;
    } cases[] = {
        {"a binary translation file", copyOfDemo(work.filePath(QStringLiteral("good"))), program,
         "traducaodevexpress.ini"},
        {"a dropped view", noView, binary(QStringLiteral("erp-host")), "ORA-00942"},
        {"a damaged page of the companies", damagedCompanies, binary(QStringLiteral("erp-host")),
         "malformed"},
        {"a damaged page of the notes", damagedNotes, binary(QStringLiteral("erp-host")),
         "malformed"},
    };
    for (const auto& c : cases) {
        const Outcome outcome = batch(c.database, {}, c.program);
        EXPECT_TRUE(clean(outcome)) << c.what << ": " << outcome.err.toStdString();
        EXPECT_EQ(outcome.exitCode, 1) << c.what << ": " << outcome.err.toStdString();
        EXPECT_TRUE(outcome.err.contains(QLatin1String(c.says)))
            << c.what << ": " << outcome.err.toStdString();
        EXPECT_FALSE(QFile::exists(pdf())) << c.what;
    }
}

TEST_F(BatchFaults, ThePdfNeverReplacesTheDatabaseThePluginOrADevice) {
    const QString database = copyOfDemo(work.filePath(QStringLiteral("db")));
    const QString link = work.filePath(QStringLiteral("db/link.db"));
    ASSERT_TRUE(QFile::link(database, link));
    const QString plugin = work.filePath(QStringLiteral("plugin.so"));
    ASSERT_TRUE(QFile::copy(binary(QStringLiteral("libR50217_QX40661.so")), plugin));
    const auto before = folderState(work.filePath(QStringLiteral("db")));
    const QByteArray pluginBytes = readAll(plugin);

    const struct {
        const char* what;
        QStringList arguments;
        const char* says;
    } cases[] = {
        {"the database", {"--pdf", database}, "is the same file as"},
        {"a link to the database", {"--pdf", link}, "is the same file as"},
        {"the database by another path",
         {"--pdf", work.filePath(QStringLiteral("db/../db/./erp.db"))},
         "is the same file as"},
        {"the plug-in", {"--pdf", plugin, "--plugin", plugin}, "is the same file as"},
        // The database's own files, which it makes and removes as it runs.
        {"the database's WAL, not there yet", {"--pdf", database + "-wal"}, "is the same file as"},
        {"its shared memory by another path",
         {"--pdf", work.filePath(QStringLiteral("db/../db/erp.db-shm"))},
         "is the same file as"},
        {"its rollback journal", {"--pdf", database + "-journal"}, "is the same file as"},
        {"a device", {"--pdf", "/dev/null"}, "not a regular file"},
        {"a folder", {"--pdf", work.path()}, "not a regular file"},
    };
    for (const auto& c : cases) {
        const Outcome outcome = batch(database, c.arguments);
        EXPECT_TRUE(clean(outcome)) << c.what;
        EXPECT_NE(outcome.exitCode, 0) << c.what;
        EXPECT_TRUE(outcome.err.contains(QLatin1String(c.says)))
            << c.what << ": " << outcome.err.toStdString();
        EXPECT_EQ(folderState(work.filePath(QStringLiteral("db"))), before) << c.what;
    }
    EXPECT_EQ(readAll(plugin), pluginBytes);
    struct stat null {};
    ASSERT_EQ(stat("/dev/null", &null), 0);
    EXPECT_TRUE(S_ISCHR(null.st_mode));
}

// Nor the program or a library it runs on, copied into a folder of their own.
TEST_F(BatchFaults, ThePdfNeverReplacesTheProgramOrItsLibraries) {
    const QString database = copyOfDemo(work.filePath(QStringLiteral("db")));
    const QString folder = work.filePath(QStringLiteral("bin"));
    ASSERT_TRUE(QDir().mkpath(folder));
    const QString program = hostCopy(folder);
    const QString library = QDir(folder).filePath(QStringLiteral("libvdb.so"));
    ASSERT_TRUE(QFile::remove(library));
    ASSERT_TRUE(QFile::copy(binary(QStringLiteral("libvdb.so")), library));
    for (const QString& target : {program, library}) {
        const QByteArray bytes = readAll(target);
        const Outcome outcome = batch(database, {"--pdf", target}, program);
        EXPECT_TRUE(clean(outcome)) << target.toStdString();
        EXPECT_NE(outcome.exitCode, 0) << target.toStdString();
        EXPECT_TRUE(outcome.err.contains(QLatin1String("is the same file as")))
            << target.toStdString() << ": " << outcome.err.toStdString();
        EXPECT_EQ(readAll(target), bytes) << target.toStdString();
    }
}

TEST_F(BatchFaults, ThePdfTakesTheUsersUmaskAndAProtectedFileIsKept) {
    const QString database = copyOfDemo(work.filePath(QStringLiteral("db")));
    QProcessEnvironment environment =
        hosttest::hostEnvironment(settings_->password, settings_->rolePassword);
    environment.remove(QStringLiteral("QT_QPA_PLATFORM"));
    const struct {
        const char* umask;
        QFile::Permissions permissions;
    } cases[] = {
        {"077", QFile::ReadOwner | QFile::WriteOwner},
        {"022", QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup | QFile::ReadOther},
        {"002", QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup | QFile::WriteGroup |
                    QFile::ReadOther},
    };
    for (const auto& c : cases) {
        QFile::remove(pdf());
        const Outcome outcome = runProgram(
            QStringLiteral("bash"),
            {"-c", QStringLiteral("umask %1; exec \"$0\" \"$@\"").arg(QLatin1String(c.umask)),
             binary(QStringLiteral("erp-host")), "--db", database, "--user", settings_->userName,
             "--pdf", pdf(), "--from", "01/01/2026", "--to", "03/01/2026"},
            environment);
        ASSERT_EQ(outcome.exitCode, 0) << outcome.err.toStdString();
        EXPECT_EQ(QFile::permissions(pdf()) &
                      ~(QFile::ReadUser | QFile::WriteUser | QFile::ExeUser),
                  c.permissions)
            << "umask " << c.umask;
    }

    // A file its owner made read-only stays as it was, mode included (also for root).
    const QByteArray written = readAll(pdf());
    QFile::setPermissions(pdf(), QFile::ReadOwner | QFile::ReadGroup | QFile::ReadOther);
    const Outcome refused = batch(database);
    EXPECT_NE(refused.exitCode, 0);
    EXPECT_TRUE(refused.err.contains(QLatin1String("write-protected")))
        << refused.err.toStdString();
    EXPECT_EQ(readAll(pdf()), written);
    EXPECT_EQ(QFile::permissions(pdf()) & ~(QFile::ReadUser | QFile::WriteUser | QFile::ExeUser),
              QFile::ReadOwner | QFile::ReadGroup | QFile::ReadOther);
}

TEST_F(BatchFaults, TheWindowsOwnChecksRefuseUnknownCodes) {
    const QString database = copyOfDemo(work.filePath(QStringLiteral("db")));
    const struct {
        QStringList arguments;
        const char* says;
    } cases[] = {
        {{"--supplier", "999999"}, "Fornecedor não Cadastrado!"},
        {{"--category", "99"}, "Categoria Incorreta ou não Cadastrada"},
        {{"--category", "7"}, "Usuário sem permissão para visualizar Entradas"},
        {{"--note", "1"}, "Nota fiscal não existe!"},
    };
    for (const auto& c : cases) {
        const Outcome outcome = batch(database, c.arguments);
        EXPECT_EQ(outcome.exitCode, 1) << qPrintable(c.arguments.join(' '));
        EXPECT_TRUE(outcome.err.contains(QString::fromUtf8(c.says))) << outcome.err.toStdString();
        EXPECT_FALSE(outcome.err.contains(QStringLiteral("Não existem Notas de Entrada!")))
            << outcome.err.toStdString();
        EXPECT_FALSE(QFile::exists(pdf()));
    }
}

// A database on read-only media: a write-protected file in a write-protected folder. The mode
// alone says so, for root too.
TEST_F(BatchFaults, AReadOnlyDatabaseIsReportedOnAndLeftAsItWas) {
    const QString folder = work.filePath(QStringLiteral("readonly"));
    const QString database = copyOfDemo(folder);
    QFile::setPermissions(database, QFile::ReadOwner | QFile::ReadGroup | QFile::ReadOther);
    QFile::setPermissions(folder, QFile::ReadOwner | QFile::ExeOwner | QFile::ReadGroup |
                                      QFile::ExeGroup | QFile::ReadOther | QFile::ExeOther);
    const auto before = folderState(folder);
    const Outcome outcome = batch(database);
    QFile::setPermissions(folder, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    EXPECT_EQ(outcome.exitCode, 0) << outcome.err.toStdString();
    EXPECT_TRUE(QFile::exists(pdf()));
    EXPECT_EQ(folderState(folder), before);
    EXPECT_EQ(QDir(folder).entryList(QDir::Files | QDir::Hidden), QStringList({"erp.db"}));
}

// Without --pdf on a screen nobody sees, erp-host does what it can and then says why it stops,
// instead of waiting for ever on a window nobody can close.
TEST_F(BatchFaults, NoWindowWaitsForAPersonWhoIsNotThere) {
    const QString database = copyOfDemo(work.filePath(QStringLiteral("db")));
    const Outcome outcome = runProgram(
        binary(QStringLiteral("erp-host")), {"--db", database, "--user", settings_->userName},
        hosttest::hostEnvironment(settings_->password, settings_->rolePassword));
    EXPECT_TRUE(clean(outcome));
    EXPECT_EQ(outcome.exitCode, 1);
    EXPECT_TRUE(outcome.err.contains(QLatin1String("nobody can answer")))
        << outcome.err.toStdString();
}

} // namespace
