// `cmake --install` into a fresh prefix: the programs in bin, our libraries and the plug-in in
// the private library folder, the manual pages and the desktop entry; the installed erp-host
// finds its plug-in and libraries from there, prints the demo report for a fresh user, and
// writes nothing under the prefix.
#include "program.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

using hosttest::Outcome;
using hosttest::runProgram;

// Every file and folder under `root` with its size and time of change.
QStringList listing(const QString& root) {
    QStringList entries;
    // Hidden and System widen the listing to dot files and to entries such as broken links, so a
    // stray file of that kind under the root is noticed too.
    QDirIterator it(root, QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot,
                    QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QFileInfo info(it.next());
        entries << QStringLiteral("%1 %2 %3")
                       .arg(info.filePath())
                       .arg(info.size())
                       .arg(info.lastModified().toMSecsSinceEpoch());
    }
    // The iterator promises no order, and two listings of an unchanged tree have to compare equal.
    entries.sort();
    return entries;
}

// A fresh user with no display: home, data and configuration folders of its own.
QProcessEnvironment freshUser(const QTemporaryDir& dir) {
    // Starts from the real environment so that PATH and the like survive, then takes out what
    // would point the programs at a screen or a configured database server.
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    for (const char* name : {"DISPLAY", "WAYLAND_DISPLAY", "VAREK_DB_SERVER", "VAREK_DB_USER",
                             "VAREK_DB_PASSWORD", "VAREK_ROLE_PASSWORD", "XDG_CONFIG_DIRS"})
        environment.remove(QString::fromLatin1(name));
    // The home lies beside the prefix in the same temporary folder, not inside it, so user data
    // does not show up in the prefix listing.
    const QString home = dir.filePath(QStringLiteral("home"));
    QDir().mkpath(home);
    environment.insert(QStringLiteral("HOME"), home);
    environment.insert(QStringLiteral("XDG_DATA_HOME"), home + QStringLiteral("/.local/share"));
    environment.insert(QStringLiteral("XDG_CONFIG_HOME"), home + QStringLiteral("/.config"));
    return environment;
}

QString unpacked(const QString& gzipFile) {
    // With -dc gzip writes to standard output and leaves the compressed page in place, so reading
    // a page does not alter the installed tree.
    const Outcome outcome = runProgram(QStandardPaths::findExecutable(QStringLiteral("gzip")),
                                       {QStringLiteral("-dc"), gzipFile});
    EXPECT_EQ(outcome.exitCode, 0) << qPrintable(gzipFile + outcome.err);
    return outcome.out;
}

TEST(Install, InstalledProgramsRunFromThePrefixAndWriteOnlyUserData) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString prefix = dir.filePath(QStringLiteral("prefix"));
    // cmake --install copies from an existing build tree and does not build, so the project must
    // have been built before this test runs.
    const Outcome install =
        runProgram(QStringLiteral(VAREK_CMAKE_COMMAND),
                   {QStringLiteral("--install"), QStringLiteral(VAREK_BUILD_DIR),
                    QStringLiteral("--prefix"), prefix});
    ASSERT_EQ(install.exitCode, 0) << qPrintable(install.out + install.err);

    const QDir root(prefix);
    const QString bin = root.filePath(QStringLiteral(VAREK_INSTALL_BINDIR));
    const QString privateLib = root.filePath(QStringLiteral(VAREK_PRIVATE_LIBDIR));
    const QString data = root.filePath(QStringLiteral(VAREK_INSTALL_DATADIR));
    const QString man = root.filePath(QStringLiteral(VAREK_INSTALL_MANDIR "/man1"));
    // Plain EXPECT, so that one run names every missing file and not just the first.
    for (const QString& file :
         {bin + QStringLiteral("/erp-host"), bin + QStringLiteral("/erpdb"),
          privateLib + QStringLiteral("/libR50217_QX40661.so"),
          privateLib + QStringLiteral("/libvdb.so"), privateLib + QStringLiteral("/libvcore.so"),
          privateLib + QStringLiteral("/libvui.so"), man + QStringLiteral("/erp-host.1.gz"),
          man + QStringLiteral("/erpdb.1.gz"),
          data + QStringLiteral("/applications/erp-host.desktop"),
          data + QStringLiteral("/icons/hicolor/scalable/apps/erp-host.svg")})
        EXPECT_TRUE(QFileInfo::exists(file)) << qPrintable(file);
    // The exact list also fails when something extra, such as a test program, gets installed into
    // bin.
    EXPECT_EQ(QDir(bin).entryList(QDir::Files), QStringList({"erp-host", "erpdb"}));

    // The manual pages come from the programs' own help.
    const QString hostPage = unpacked(man + QStringLiteral("/erp-host.1.gz"));
    // Manual page source writes a hyphen that must stay a minus sign as \-, so the option --pdf
    // appears there as \-\-pdf.
    EXPECT_TRUE(hostPage.contains(QLatin1String("\\-\\-pdf")));
    EXPECT_TRUE(hostPage.contains(QLatin1String(".SH SYNOPSIS\n.B erp-host\n")))
        << qPrintable(hostPage);
    EXPECT_TRUE(unpacked(man + QStringLiteral("/erpdb.1.gz")).contains(QLatin1String("seed")));
    const Outcome desktop =
        runProgram(QStandardPaths::findExecutable(QStringLiteral("desktop-file-validate")),
                   {data + QStringLiteral("/applications/erp-host.desktop")});
    EXPECT_EQ(desktop.exitCode, 0) << qPrintable(desktop.out + desktop.err);

    // Taken after the install and before the first installed program starts, so any later
    // difference comes from the programs.
    const QStringList installed = listing(prefix);
    const QProcessEnvironment user = freshUser(dir);
    const Outcome erpdb = runProgram(bin + QStringLiteral("/erpdb"), {"--version"}, user);
    EXPECT_EQ(erpdb.exitCode, 0) << qPrintable(erpdb.err);
    const QString pdf = dir.filePath(QStringLiteral("r.pdf"));
    const Outcome report =
        runProgram(bin + QStringLiteral("/erp-host"),
                   {"--pdf", pdf, "--from", "01/01/2026", "--to", "02/01/2026"}, user);
    // Fatal, because the checks below open the PDF this run should have written.
    ASSERT_EQ(report.exitCode, 0) << qPrintable(report.out + report.err);
    QFile written(pdf);
    ASSERT_TRUE(written.open(QIODevice::ReadOnly));
    EXPECT_TRUE(written.read(5).startsWith("%PDF-"));
    // This path is XDG_DATA_HOME from freshUser followed by the program's own folder, which shows
    // that the demo database was created for the user.
    EXPECT_TRUE(
        QFileInfo::exists(dir.filePath(QStringLiteral("home/.local/share/erp-host/erp-demo.db"))));
    // Sizes and change times are part of each entry, so rewriting a file with the same content
    // would show as well.
    EXPECT_EQ(listing(prefix), installed);
}

} // namespace
