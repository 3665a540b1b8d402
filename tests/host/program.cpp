/*
 * Starts a program as a child process, waits for it and returns its exit code, exit status and
 * both output streams. The environment builders prepare what such a run sees, and withLoaderTrace
 * can be layered on the result of hostEnvironment.
 */
#include "program.h"

#include <QCoreApplication>
#include <QDir>
#include <gtest/gtest.h>

namespace hosttest {

QString binary(const QString& name) {
    return QDir(QCoreApplication::applicationDirPath()).filePath(name);
}

Outcome runProgram(const QString& program, const QStringList& arguments,
                   const QProcessEnvironment& environment) {
    QProcess process;
    process.setProcessEnvironment(environment);
    process.start(program, arguments);
    // A failed expectation doesn't return, so the caller still gets an Outcome after a timeout or
    // a failed start.
    EXPECT_TRUE(process.waitForFinished(60000)) << qPrintable(program);
    return {process.exitCode(), process.exitStatus(),
            QString::fromLocal8Bit(process.readAllStandardOutput()),
            QString::fromLocal8Bit(process.readAllStandardError())};
}

QProcessEnvironment hostEnvironment(const QString& loginPassword, const QString& rolePassword) {
    // Starting from the tests' own environment keeps variables not removed below, such as PGHOST
    // and PGPORT, so the server's address survives.
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    environment.insert(QStringLiteral("VAREK_DB_PASSWORD"), loginPassword);
    environment.insert(QStringLiteral("VAREK_ROLE_PASSWORD"), rolePassword);
    // A server is reached as the account, never as the test server's administrator.
    for (const char* name : {"PGUSER", "PGPASSWORD", "PGPASSFILE", "PGDATABASE", "PGSERVICE"})
        environment.remove(QString::fromLatin1(name));
    return environment;
}

QProcessEnvironment withLoaderTrace(QProcessEnvironment environment) {
    environment.insert(QStringLiteral("LD_DEBUG"), QStringLiteral("libs"));
    return environment;
}

} // namespace hosttest
