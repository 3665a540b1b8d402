// Creating a database file: refuses to overwrite, keeps no password in the clear; the schema
// checks the notes' codes.
#include "erpdb/csv_import.h"
#include "erpdb/erpdb.h"
#include "erpdb/seed.h"
#include "platform/core/errors.h"
#include "sql_helpers.h"
#include "support/erpdb_fixture.h"

#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <memory>
#include <sqlite3.h>
#include <sys/stat.h>

namespace erpdb::test {
namespace {

TEST(Create, KeepsOnlyHashesOfThePasswords) {
    ErpDatabase erp;
    QFile file(erp.path());
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    QByteArray bytes = file.readAll();
    // In WAL mode committed pages can stay in the -wal file until a checkpoint, so a password
    // could be missing from the main file and still be on disk. The journal is searched too when
    // it exists.
    QFile wal(erp.path() + QStringLiteral("-wal"));
    if (wal.open(QIODevice::ReadOnly))
        bytes += wal.readAll();
    EXPECT_FALSE(bytes.contains(erp.rolePassword().toUtf8()));
    EXPECT_FALSE(bytes.contains(erp.userPassword().toUtf8()));
    // The stored prefix shows that a hash was really written, so the two searches above do not
    // pass merely because nothing was stored.
    EXPECT_TRUE(setting(erp.admin(), QStringLiteral("role.VAREK_USER.password_hash"))
                    .startsWith(QStringLiteral("pbkdf2-sha256$")));
}

TEST(Create, RefusesAnExistingFileAndMissingSecrets) {
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("erp.db"));
    CreateOptions options;
    options.rolePassword = QStringLiteral("ROLE");
    // The user password is still empty here. The refusal must leave no file, or the complete call
    // below would meet an existing one and throw.
    EXPECT_THROW(createDatabase(path, options), core::Error);
    EXPECT_FALSE(QFile::exists(path));
    options.userPassword = QStringLiteral("USER");
    createDatabase(path, options);
    const qint64 size = QFileInfo(path).size();
    // An equal size afterwards is the sign that the refused call did not truncate or rebuild the
    // database.
    EXPECT_THROW(createDatabase(path, options), core::Error);
    EXPECT_EQ(QFileInfo(path).size(), size);
}

// The owner's alone under the usual umask, journals included, and still so after seeding and
// importing; other users' access to a file brings a warning.
TEST(Create, TheFileIsItsOwnersAloneAndStaysSo) {
    // Under 022 a file created with the common mode 0666 would end as 0644, so 0600 has to come
    // from the code under test. The mask belongs to the whole process and is put back after the
    // last mode check.
    const mode_t previous = ::umask(022);
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("erp.db"));
    CreateOptions options;
    options.rolePassword = QStringLiteral("ROLE");
    options.userPassword = QStringLiteral("USER");
    createDatabase(path, options);
    // Gives the nine permission bits, or 01000 when stat fails: that value lies outside the 0777
    // mask, so a missing file cannot pass for an expected mode.
    const auto mode = [](const QString& file) {
        struct stat info {};
        return ::stat(QFile::encodeName(file).constData(), &info) == 0 ? info.st_mode & 0777
                                                                       : 01000u;
    };
    EXPECT_EQ(mode(path), 0600u);
    {
        sqlite3* raw = nullptr;
        ASSERT_EQ(sqlite3_open_v2(QFile::encodeName(path).constData(), &raw, SQLITE_OPEN_READWRITE,
                                  nullptr),
                  SQLITE_OK);
        // SQLite removes -wal and -shm when the last connection closes normally, so both are
        // checked inside this block, while the connection is open.
        std::unique_ptr<sqlite3, int (*)(sqlite3*)> connection(raw, sqlite3_close);
        SeedOptions few;
        few.notes = 20;
        seed(raw, few);
        importCsv(raw, QStringLiteral("VAREK_FIN.CLIENTE"), "CODIGO_CLIENTE,RAZAO_SOCIAL\n9,A\n",
                  QStringLiteral("c.csv"));
        EXPECT_EQ(mode(path + QStringLiteral("-wal")), 0600u);
        EXPECT_EQ(mode(path + QStringLiteral("-shm")), 0600u);
    }
    EXPECT_EQ(mode(path), 0600u);
    ::umask(previous);
    EXPECT_EQ(sharedFileWarning(path), QString());

    QFile::setPermissions(path, QFileDevice::ReadOwner | QFileDevice::WriteOwner |
                                    QFileDevice::ReadGroup | QFileDevice::WriteGroup);
    EXPECT_EQ(sharedFileWarning(path), QString()) << "a group shares it by choice";
    // Owner read and write, group read, others read: 0400 + 0200 + 0040 + 0004 = 0644, the mode
    // the warning must quote.
    QFile::setPermissions(path, QFileDevice::ReadOwner | QFileDevice::WriteOwner |
                                    QFileDevice::ReadGroup | QFileDevice::ReadOther);
    const QString warning = sharedFileWarning(path);
    EXPECT_TRUE(warning.contains(path)) << qPrintable(warning);
    EXPECT_TRUE(warning.contains(QStringLiteral("other users can read"))) << qPrintable(warning);
    EXPECT_TRUE(warning.contains(QStringLiteral("0644"))) << qPrintable(warning);
}

TEST(Create, NotesAcceptOnlyKnownSituationsAndOrigins) {
    ErpDatabase erp;
    // A CHECK constraint runs only for rows being written: on an empty table the UPDATE would
    // touch nothing and even X would seem accepted.
    erp.addFailingPostingNote();
    struct Case {
        const char* column;
        const char* value;
        bool accepted;
    };
    const Case cases[] = {{"SITUACAO", "N", true},  {"SITUACAO", "C", true},
                          {"SITUACAO", "R", true},  {"SITUACAO", "X", false},
                          {"SITUACAO", "n", false}, {"ORIGEM", "M", true},
                          {"ORIGEM", "D", true},    {"ORIGEM", "F", true},
                          {"ORIGEM", "E", true},    {"ORIGEM", "Z", false}};
    for (const Case& c : cases) {
        const QString error = errorOf(
            erp.admin(), QStringLiteral("UPDATE \"VAREK_MAT.NOTA_ENTRADA\" SET %1 = '%2'")
                             .arg(QString::fromLatin1(c.column), QString::fromLatin1(c.value)));
        EXPECT_EQ(error.isEmpty(), c.accepted)
            << c.column << "=" << c.value << ": " << qPrintable(error);
    }
}

} // namespace
} // namespace erpdb::test
