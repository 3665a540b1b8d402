// Every erpdb command given a file that is not an ERP database (random bytes, an empty file,
// a real database cut short): a clear refusal naming the file, and the folder as it was.
#include "support/erpdb_fixture.h"

#include <QCoreApplication>
#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

QByteArray readAll(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

QMap<QString, QByteArray> folderState(const QString& folder) {
    QMap<QString, QByteArray> state;
    for (const QString& name : QDir(folder).entryList(QDir::Files))
        state.insert(name, QCryptographicHash::hash(readAll(QDir(folder).filePath(name)),
                                                    QCryptographicHash::Sha256));
    return state;
}

TEST(ErpdbBadDatabase, EveryCommandRefusesItByNameAndLeavesItAsItWas) {
    erpdb::test::ErpDatabase erp;
    erp.seed({});
    const QByteArray real = readAll(erp.path());
    ASSERT_GT(real.size(), 8192);
    QByteArray random;
    for (int i = 0; i < 8192; ++i)
        random.append(char((i * 193 + 11) % 256));
    const struct {
        const char* what;
        QByteArray content;
    } files[] = {{"random bytes", random},
                 {"an empty file", QByteArray()},
                 {"a database cut in half", real.left(real.size() / 2)},
                 {"the first page of a database", real.left(4096)}};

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
                                     : path + QStringLiteral(" is not an ERP database.");
            EXPECT_TRUE(err.contains(says)) << what << ": " << err.toStdString();
            EXPECT_FALSE(err.contains(QLatin1String("Sanitizer"))) << what;
            EXPECT_EQ(folderState(folder.path()), before) << what;
        }
    }
}

} // namespace
