/*
 * Clears inherited product and locale variables, then sets the few that a test program needs.
 */
#include "clean_environment.h"

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QString>
#include <cstdlib>
#include <unistd.h>

namespace testsupport {

namespace {

// The test run's own settings, which the product never reads.
bool setByTheTestRun(const QByteArray& name) {
    return name == "VAREK_SOURCE_DIR" || name == "VAREK_BIN_DIR" ||
           name == "VAREK_REQUIRE_POSTGRES" || name == "VAREK_UPDATE_GOLDEN";
}

bool readByTheProduct(const QByteArray& name) {
    // Tested first, because these names carry the VAREK_ prefix too.
    if (setByTheTestRun(name))
        return false;
    return name.startsWith("VAREK_") || name.startsWith("LC_") || name == "LANG" ||
           name == "LANGUAGE";
}

} // namespace

void cleanEnvironment(const QString& privateFolder) {
    // Names are collected before any is removed, as qunsetenv changes the environ array being
    // walked.
    QList<QByteArray> names;
    for (char** entry = environ; *entry; ++entry) {
        const QByteArray pair(*entry);
        const QByteArray name = pair.left(pair.indexOf('='));
        if (readByTheProduct(name))
            names << name;
    }
    for (const QByteArray& name : names)
        qunsetenv(name.constData());
    // Must follow the removal, which would take LC_ALL away again if the shell had set it.
    qputenv("LC_ALL", "C.UTF-8");
    const QDir folder(privateFolder);
    for (const char* name : {"XDG_DATA_HOME", "XDG_CONFIG_HOME", "XDG_CACHE_HOME"}) {
        // For example, XDG_DATA_HOME points to xdg_data_home inside privateFolder.
        const QString path = folder.filePath(QString::fromLatin1(name).toLower());
        QDir().mkpath(path);
        qputenv(name, QFile::encodeName(path));
    }
}

} // namespace testsupport
