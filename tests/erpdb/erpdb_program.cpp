/*
 * Runs the erpdb executable as a child process and prepares what it works on. newTarget gives
 * either a file path or a dbname= string for a fresh server database, and runErpdb recognises that
 * prefix when the command is create. The remaining helpers write input files and split the
 * program's CSV output into fields.
 */
#include "erpdb_program.h"

#include "erpdb/server.h"
#include "support/erpdb_fixture.h"

#include <QCoreApplication>
#include <QFile>
#include <QProcess>
#include <gtest/gtest.h>

namespace erpdb::test {

ProgramResult runErpdb(const QStringList& args, const QProcessEnvironment& extra) {
    QProcess process;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("VAREK_ROLE_PASSWORD"), QString::fromLatin1(kProgramRolePassword));
    env.insert(QStringLiteral("VAREK_DB_USER"), QStringLiteral("VAREK"));
    env.insert(QStringLiteral("VAREK_DB_PASSWORD"), QString::fromLatin1(kServerLoginPassword));
    // Inserted last, so that a caller's value replaces a default set above under the same name.
    env.insert(extra);
    process.setProcessEnvironment(env);
    // The test server keeps the login VAREK from one scratch database to the next: a create
    // on the server adopts it.
    QStringList arguments = args;
    if (args.value(0) == QLatin1String("create") &&
        args.value(1).startsWith(QLatin1String("dbname=")))
        arguments << QStringLiteral("--adopt");
    process.start(QCoreApplication::applicationDirPath() + QStringLiteral("/erpdb"), arguments);
    EXPECT_TRUE(process.waitForFinished(120000));
    return {process.exitCode(), QString::fromLocal8Bit(process.readAllStandardOutput()),
            QString::fromLocal8Bit(process.readAllStandardError())};
}

QString newTarget(testpg::Backend backend, const QTemporaryDir& dir, QString* reason) {
    if (backend == testpg::Backend::Sqlite)
        return dir.filePath(QStringLiteral("erp.db"));
    testpg::ServerDatabase* server = testpg::ServerDatabase::get(reason);
    if (!server)
        return {};
    const QString name = server->createDatabase();
    server->dropRoleAtEnd(serverRoleName(name));
    return QStringLiteral("dbname=") + name;
}

QString writeFile(const QTemporaryDir& dir, const QString& name, const QByteArray& content) {
    const QString path = dir.filePath(name);
    QFile file(path);
    EXPECT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    // The QFile closes when the function returns, which flushes the content before the caller
    // passes the path on.
    file.write(content);
    return path;
}

QStringList csvFields(const QString& line) {
    QStringList fields;
    QString field;
    bool quoted = false;
    for (qsizetype i = 0; i < line.size(); ++i) {
        const QChar c = line[i];
        // A doubled quote inside a quoted field is one literal quote, so this test must come
        // before the one that toggles the state. The line a,"b ""c"", d" gives two fields: a, then
        // b "c", d.
        if (quoted && c == QLatin1Char('"') && i + 1 < line.size() &&
            line[i + 1] == QLatin1Char('"')) {
            field += c;
            ++i;
        } else if (c == QLatin1Char('"')) {
            quoted = !quoted;
        } else if (c == QLatin1Char(',') && !quoted) {
            fields << field;
            field.clear();
        } else {
            field += c;
        }
    }
    // The last field has no comma after it. An empty line therefore gives one empty field, and a
    // trailing comma an empty last one.
    fields << field;
    return fields;
}

} // namespace erpdb::test
