// A database file that is not an ERP database (random bytes, an empty file, a real one cut
// short) given to erp-host and to the plug-in's own connection: a clear refusal, and the file
// stays as it was.
#include "erp_fixture.h"
#include "frame/data_module.h"
#include "platform/core/errors.h"
#include "platform/db/query.h"
#include "program.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

using frametest::ErpFixture;

struct BadFile {
    const char* what;
    QByteArray content;
};

QByteArray readAll(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// A real ERP database cut in half, random bytes and an empty file.
std::vector<BadFile> badFiles(const ErpFixture& erp) {
    QByteArray random;
    for (int i = 0; i < 8192; ++i)
        random.append(char((i * 193 + 11) % 256));
    const QByteArray real = readAll(erp.path());
    return {{"random bytes", random},
            {"an empty file", QByteArray()},
            {"a database cut in half", real.left(real.size() / 2)},
            {"the first page of a database", real.left(4096)}};
}

// The files of the folder, with the hash of each.
QMap<QString, QByteArray> folderState(const QString& folder) {
    QMap<QString, QByteArray> state;
    for (const QString& name : QDir(folder).entryList(QDir::Files))
        state.insert(name, QCryptographicHash::hash(readAll(QDir(folder).filePath(name)),
                                                    QCryptographicHash::Sha256));
    return state;
}

bool clean(const QString& err) {
    return !err.contains(QLatin1String("Sanitizer")) && !err.contains(QLatin1String("#0 ")) &&
           !err.contains(QLatin1String("terminate called")) &&
           !err.contains(QLatin1String("Segmentation"));
}

class BadDatabase : public ::testing::Test {
protected:
    QString write(const BadFile& bad) {
        const QString path = folder.filePath(QStringLiteral("erp.db"));
        QFile file(path);
        EXPECT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write(bad.content);
        return path;
    }

    ErpFixture erp;
    QTemporaryDir folder;
};

TEST_F(BadDatabase, ErpHostRefusesItWithAClearMessageAndLeavesItAsItWas) {
    const QProcessEnvironment environment = hosttest::hostEnvironment(
        QString::fromLatin1(ErpFixture::kPassword), QString::fromLatin1(ErpFixture::kRolePassword));
    for (const BadFile& bad : badFiles(erp)) {
        const QString path = write(bad);
        const auto before = folderState(folder.path());
        const hosttest::Outcome outcome = hosttest::runProgram(
            hosttest::binary("erp-host"), {"--db", path, "--user", ErpFixture::kUser}, environment);
        const QString& err = outcome.err;
        EXPECT_EQ(outcome.exitStatus, QProcess::NormalExit) << bad.what;
        EXPECT_NE(outcome.exitCode, 0) << bad.what;
        EXPECT_TRUE(clean(err)) << bad.what << ": " << err.toStdString();
        EXPECT_TRUE(err.contains(path + QStringLiteral(" is not an ERP database")))
            << bad.what << ": " << err.toStdString();
        EXPECT_EQ(folderState(folder.path()), before) << bad.what;
    }
}

TEST_F(BadDatabase, ThePluginsOwnConnectionRefusesItAndLeavesItAsItWas) {
    for (const BadFile& bad : badFiles(erp)) {
        const QString path = write(bad);
        const auto before = folderState(folder.path());
        frame::DeploymentSettings settings = erp.settings();
        settings.serverName = path;
        frame::TDataModule_Library module(settings);
        db::Query query;
        query.setDatabaseName(QStringLiteral("Data_Base"));
        query.setSqlText(QStringLiteral("select 1 X from dual"));
        try {
            query.open();
            ADD_FAILURE() << bad.what << ": opened";
        } catch (const core::Error& error) {
            EXPECT_TRUE(error.message().startsWith(QStringLiteral("ORA-")))
                << bad.what << ": " << error.message().toStdString();
        }
        EXPECT_EQ(folderState(folder.path()), before) << bad.what;
    }
}

} // namespace
