#pragma once
// Runs the programs built beside the tests (erp-host, probes) as separate processes.

#include <QProcess>
#include <QString>
#include <QStringList>

namespace hosttest {

/// A program or library in the tests' own folder.
QString binary(const QString& name);

struct Outcome {
    int exitCode = -1;
    QProcess::ExitStatus exitStatus = QProcess::CrashExit;
    QString out;
    QString err;
};

/// Runs `program` to its end (at most a minute; the test fails past that).
Outcome
runProgram(const QString& program, const QStringList& arguments,
           const QProcessEnvironment& environment = QProcessEnvironment::systemEnvironment());

/// The environment erp-host runs with against a test database: the off-screen platform, the
/// given login and role passwords, and none of the PG* administrator's login.
QProcessEnvironment hostEnvironment(const QString& loginPassword, const QString& rolePassword);

/// `environment` with the dynamic loader's trace (LD_DEBUG=libs): standard error then names
/// every library the program loads, at start and with dlopen.
QProcessEnvironment withLoaderTrace(QProcessEnvironment environment);

/// The client library of a PostgreSQL server, as the loader's trace names it.
inline constexpr char kServerClientLibrary[] = "libpq.so";

} // namespace hosttest
