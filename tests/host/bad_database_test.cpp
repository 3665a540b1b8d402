// A database file that is not an ERP database (random bytes, an empty file, a real one cut
// short) given to erp-host and to the plug-in's own connection: a clear refusal, and the file
// stays as it was.
#include "erp_fixture.h"
#include "platform/core/errors.h"
#include "platform/db/query.h"
#include "program.h"
#include "session/data_module.h"
#include "support/bad_files.h"

#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

using sessiontest::ErpFixture;
using testsupport::BadFile;
using testsupport::folderState;

// Looks in the error output for the marks of a crash: a sanitizer report, the first frame of a
// stack trace, an uncaught C++ exception or a segmentation fault.
bool clean(const QString& err) {
    return !err.contains(QLatin1String("Sanitizer")) && !err.contains(QLatin1String("#0 ")) &&
           !err.contains(QLatin1String("terminate called")) &&
           !err.contains(QLatin1String("Segmentation"));
}

// erp is an intact database that supplies the credentials and the source for the bad files. folder
// holds nothing but the bad file, so a journal or other leftover beside it changes folderState.
class BadDatabase : public ::testing::Test {
protected:
    QString write(const BadFile& bad) {
        const QString path = folder.filePath(QStringLiteral("erp.db"));
        // Every case reuses the same path, so the old content is truncated. The file closes on
        // return, which flushes it before anything else opens it.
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
    for (const BadFile& bad : testsupport::badDatabaseFiles(erp.path())) {
        const QString path = write(bad);
        // Taken after the bad file is written and before the program runs, so only the program's
        // own changes can differ.
        const auto before = folderState(folder.path());
        const hosttest::Outcome outcome = hosttest::runProgram(
            hosttest::binary("erp-host"), {"--db", path, "--user", ErpFixture::kUser}, environment);
        const QString& err = outcome.err;
        // A process killed by a signal reports CrashExit. A refusal is an ordinary exit with a
        // code other than 0.
        EXPECT_EQ(outcome.exitStatus, QProcess::NormalExit) << bad.what;
        EXPECT_NE(outcome.exitCode, 0) << bad.what;
        EXPECT_TRUE(clean(err)) << bad.what << ": " << err.toStdString();
        // The message must name the file and tell the two kinds apart: "<path> is damaged" or
        // "<path> is not an ERP database".
        EXPECT_TRUE(err.contains(path + (bad.damaged ? QStringLiteral(" is damaged")
                                                     : QStringLiteral(" is not an ERP database"))))
            << bad.what << ": " << err.toStdString();
        EXPECT_EQ(folderState(folder.path()), before) << bad.what;
    }
}

TEST_F(BadDatabase, ThePluginsOwnConnectionRefusesItAndLeavesItAsItWas) {
    for (const BadFile& bad : testsupport::badDatabaseFiles(erp.path())) {
        const QString path = write(bad);
        const auto before = folderState(folder.path());
        // The intact database's settings with only the file exchanged, so the refusal cannot come
        // from wrong credentials.
        session::DeploymentSettings settings = erp.settings();
        settings.serverName = path;
        session::TDataModule_Library module(settings);
        db::Query query;
        query.setDatabaseName(QStringLiteral("Data_Base"));
        // Names no ERP table, so a missing one cannot be the reason for the error.
        query.setSqlText(QStringLiteral("select 1 X from dual"));
        try {
            query.open();
            ADD_FAILURE() << bad.what << ": opened";
        } catch (const core::Error& error) {
            EXPECT_TRUE(error.message().startsWith(QStringLiteral("ORA-")))
                << bad.what << ": " << error.message().toStdString();
        }
        // Compared while module and query still exist, so the state seen is the one right after
        // the failed open.
        EXPECT_EQ(folderState(folder.path()), before) << bad.what;
    }
}

} // namespace
