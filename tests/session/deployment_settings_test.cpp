/*
 * Checks where deployment settings come from and which role passwords are accepted. Values are
 * read from an ini file and single ones are overridden by environment variables, while the file
 * itself is looked for beside the program, then in the user's XDG folder, then in the system's.
 * The tests pin the variables with ScopedEnv and work in temporary folders, so the machine's own
 * configuration does not decide the result.
 */
#include "scoped_env.h"
#include "session/data_module.h"
#include "session/deployment_settings.h"

#include <QDir>
#include <QFile>
#include <QSettings>
#include <QTemporaryDir>
#include <functional>
#include <gtest/gtest.h>

namespace {

using session::DeploymentSettings;
using sessiontest::ScopedEnv;

TEST(DeploymentSettings, FileValuesWithEnvironmentTakingPrecedence) {
    // All four variables are pinned, since one left over from the shell would win over the file
    // value being tested.
    ScopedEnv server(DeploymentSettings::kServerNameVar, {}, false);
    ScopedEnv user(DeploymentSettings::kUserNameVar, {}, false);
    ScopedEnv password(DeploymentSettings::kPasswordVar, "from-environment");
    ScopedEnv role(DeploymentSettings::kRolePasswordVar, {}, false);
    QTemporaryDir dir;
    const QString fileName = dir.filePath(QStringLiteral("R50217_QX40661.ini"));
    {
        // QSettings writes its pending values when it is destroyed. The block ends its life before
        // read() opens the same file.
        QSettings file(fileName, QSettings::IniFormat);
        file.setValue(QStringLiteral("Database/ServerName"), QStringLiteral("/data/erp.db"));
        file.setValue(QStringLiteral("Database/UserName"), QStringLiteral("VAREK"));
        file.setValue(QStringLiteral("Database/Password"), QStringLiteral("from-file"));
        file.setValue(QStringLiteral("Database/RolePassword"), QStringLiteral("ROLE1"));
    }
    const DeploymentSettings settings = DeploymentSettings::read(fileName);
    EXPECT_EQ(settings.serverName, QStringLiteral("/data/erp.db"));
    EXPECT_EQ(settings.userName, QStringLiteral("VAREK"));
    EXPECT_EQ(settings.password, QStringLiteral("from-environment"));
    EXPECT_EQ(settings.rolePassword, QStringLiteral("ROLE1"));

    // A file that does not exist is no error: values only it could give stay empty, and the
    // environment still applies.
    const DeploymentSettings missing = DeploymentSettings::read(dir.filePath("none.ini"));
    EXPECT_TRUE(missing.serverName.isEmpty());
    EXPECT_EQ(missing.password, QStringLiteral("from-environment"));
}

TEST(DeploymentSettings, DefaultFileSitsBesideTheCodeThatReadsIt) {
    const QString file = DeploymentSettings::defaultFile();
    EXPECT_TRUE(file.endsWith(QStringLiteral("/R50217_QX40661.ini"))) << qPrintable(file);
}

// Installed, nothing lies beside the programs: the settings and the translation file come from
// the user's XDG configuration folder, else the system's.
TEST(DeploymentSettings, FilesNotBesideTheProgramComeFromTheXdgConfigurationFolders) {
    const struct {
        const char* name;
        std::function<QString()> locate;
    } files[] = {
        {"R50217_QX40661.ini", &DeploymentSettings::defaultFile},
        {"traducaodevexpress.ini", &session::TDataModule_Library::translationFile},
    };
    for (const auto& file : files) {
        const QString name = QString::fromLatin1(file.name);
        const QString beside = file.locate();
        // With no file anywhere, locate() names the place beside the program. If a real one exists
        // there or in the machine's own configuration folders, the comparisons below would mean
        // nothing, so the test stops.
        ASSERT_FALSE(QFile::exists(beside)) << qPrintable(beside);
        QTemporaryDir user;
        QTemporaryDir system;
        ScopedEnv userFolder("XDG_CONFIG_HOME", QFile::encodeName(user.path()));
        ScopedEnv systemFolders("XDG_CONFIG_DIRS", QFile::encodeName(system.path()));
        EXPECT_EQ(file.locate().toStdString(), beside.toStdString())
            << "none anywhere: the place beside, for the message";

        // The system's file is made first and stays in place when the user's is added. The last
        // check therefore shows precedence and not merely that the user's file is found.
        const QString forAll = system.filePath(QStringLiteral("erp-host/") + name);
        ASSERT_TRUE(QDir().mkpath(QFileInfo(forAll).path()));
        // Opening for writing creates an empty file, and the lookup needs only its existence.
        QFile(forAll).open(QIODevice::WriteOnly);
        EXPECT_EQ(file.locate().toStdString(), forAll.toStdString());

        const QString forUser = user.filePath(QStringLiteral("erp-host/") + name);
        ASSERT_TRUE(QDir().mkpath(QFileInfo(forUser).path()));
        QFile(forUser).open(QIODevice::WriteOnly);
        EXPECT_EQ(file.locate().toStdString(), forUser.toStdString())
            << "the user's own over the system's";
    }
}

TEST(DeploymentSettings, RolePasswordMustBeAPlainIdentifier) {
    const struct {
        const char* password;
        bool valid;
    } cases[] = {
        {"ABCDEFGHIJKLMNOPQRSTUVWXYZ012", true},
        {"role_pw_1", true},
        {"", false},
        {"PW; DROP", false},
        {"PW'--", false},
        {"PÁSSWORD", false},
    };
    // Decoded as UTF-8 so that the accented case reaches the check as one real letter outside
    // ASCII, which must be refused although it is a letter.
    for (const auto& c : cases)
        EXPECT_EQ(session::isValidRolePassword(QString::fromUtf8(c.password)), c.valid)
            << c.password;
}

} // namespace
