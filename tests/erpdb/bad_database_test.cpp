// Every erpdb command given a file that is not an ERP database (random bytes, an empty file,
// a real database cut short): a clear refusal naming the file, and the folder as it was.
#include "support/bad_files.h"
#include "support/erpdb_fixture.h"

#include <QCoreApplication>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

using testsupport::folderState;

TEST(ErpdbBadDatabase, EveryCommandRefusesItByNameAndLeavesItAsItWas) {
    erpdb::test::ErpDatabase erp;
    erp.seed({});
    ASSERT_GT(testsupport::readAll(erp.path()).size(), 8192);
    const auto files = testsupport::badDatabaseFiles(erp.path());

    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    const QString csv = folder.filePath(QStringLiteral("clientes.csv"));
    {
        QFile file(csv);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("CODIGO_CLIENTE,RAZAO_SOCIAL\n900001,NOVO\n");
    }
    const QString path = folder.filePath(QStringLiteral("erp.db"));
    const QList<QStringList> commands = {
        {"sql", path, "select count(*) from varek_fis.empresa"},
        {"seed", path, "--notes", "5"},
        {"import", path, "VAREK_FIN.CLIENTE", csv},
        {"user", path, "ANA"},
        {"create", path},
    };
    for (const auto& file : files) {
        for (const QStringList& command : commands) {
            const std::string what = std::string(file.what) + ", " + command[0].toStdString();
            {
                QFile out(path);
                ASSERT_TRUE(out.open(QIODevice::WriteOnly | QIODevice::Truncate));
                out.write(file.content);
            }
            const auto before = folderState(folder.path());
            QProcess process;
            QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
            env.insert(QStringLiteral("VAREK_ROLE_PASSWORD"), erp.rolePassword());
            env.insert(QStringLiteral("VAREK_DB_USER"), QStringLiteral("VAREK"));
            env.insert(QStringLiteral("VAREK_DB_PASSWORD"), erp.userPassword());
            process.setProcessEnvironment(env);
            process.start(QCoreApplication::applicationDirPath() + QStringLiteral("/erpdb"),
                          command);
            ASSERT_TRUE(process.waitForFinished(60000)) << what;
            const QString err = QString::fromLocal8Bit(process.readAllStandardError());
            EXPECT_EQ(process.exitStatus(), QProcess::NormalExit) << what;
            EXPECT_EQ(process.exitCode(), 1) << what << ": " << err.toStdString();
            const QString says = command[0] == QLatin1String("create")
                                     ? path + QStringLiteral(" already exists.")
                                 : file.damaged ? path + QStringLiteral(" is damaged")
                                                : path + QStringLiteral(" is not an ERP database.");
            EXPECT_TRUE(err.contains(says)) << what << ": " << err.toStdString();
            EXPECT_FALSE(err.contains(QLatin1String("Sanitizer"))) << what;
            EXPECT_EQ(folderState(folder.path()), before) << what;
        }
    }
}

} // namespace
