// Creating a database file: refuses to overwrite, keeps no password in the clear; the schema
// checks the notes' codes.
#include "erpdb/erpdb.h"
#include "platform/core/errors.h"
#include "sql_helpers.h"
#include "support/erpdb_fixture.h"

#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace erpdb::test {
namespace {

TEST(Create, KeepsOnlyHashesOfThePasswords) {
    ErpDatabase erp;
    QFile file(erp.path());
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    QByteArray bytes = file.readAll();
    QFile wal(erp.path() + QStringLiteral("-wal"));
    if (wal.open(QIODevice::ReadOnly))
        bytes += wal.readAll();
    EXPECT_FALSE(bytes.contains(erp.rolePassword().toUtf8()));
    EXPECT_FALSE(bytes.contains(erp.userPassword().toUtf8()));
    EXPECT_TRUE(setting(erp.admin(), QStringLiteral("role.VAREK_USER.password_hash"))
                    .startsWith(QStringLiteral("pbkdf2-sha256$")));
}

TEST(Create, RefusesAnExistingFileAndMissingSecrets) {
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("erp.db"));
    CreateOptions options;
    options.rolePassword = QStringLiteral("ROLE");
    EXPECT_THROW(createDatabase(path, options), core::Error);
    EXPECT_FALSE(QFile::exists(path));
    options.userPassword = QStringLiteral("USER");
    createDatabase(path, options);
    const qint64 size = QFileInfo(path).size();
    EXPECT_THROW(createDatabase(path, options), core::Error);
    EXPECT_EQ(QFileInfo(path).size(), size);
}

TEST(Create, NotesAcceptOnlyKnownSituationsAndOrigins) {
    ErpDatabase erp;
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
