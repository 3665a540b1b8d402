// A database on read-only media: a write-protected file in a write-protected folder is read,
// and a statement that would write says why it cannot. The mode counts for root too.

#include "fixture.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace dbtest {
namespace {

class ReadOnlyDatabase : public DbTest {
protected:
    void SetUp() override {
        DbTest::SetUp();
        folder_ = QFileInfo(path_).absolutePath();
        QFile::setPermissions(path_, QFile::ReadOwner | QFile::ReadGroup | QFile::ReadOther);
        QFile::setPermissions(folder_, QFile::ReadOwner | QFile::ExeOwner);
    }
    void TearDown() override {
        database_.reset();
        QFile::setPermissions(folder_, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        QFile::setPermissions(path_, QFile::ReadOwner | QFile::WriteOwner);
        DbTest::TearDown();
    }
    QString folder_;
};

TEST_F(ReadOnlyDatabase, IsReadAndAWriteSaysItIsReadOnly) {
    const QStringList before = QDir(folder_).entryList(QDir::Files | QDir::Hidden);
    EXPECT_EQ(rows(QStringLiteral("SELECT NOME FROM VAREK.A WHERE ID = 1")),
              Rows({{QStringLiteral("um")}}));
    EXPECT_EQ(errorOf(QStringLiteral("UPDATE VAREK.A SET NOME = 'x' WHERE ID = 1")),
              QStringLiteral("ORA-16000: database open for read-only access"));
    EXPECT_EQ(rows(QStringLiteral("SELECT NOME FROM VAREK.A WHERE ID = 1")),
              Rows({{QStringLiteral("um")}}));
    EXPECT_EQ(QDir(folder_).entryList(QDir::Files | QDir::Hidden), before);
}

} // namespace
} // namespace dbtest
