// `--version` of erp-host and erpdb: the project version, and the commit of a git checkout.
#include "program.h"
#include "version/version.h"

#include <QDir>
#include <QRegularExpression>
#include <gtest/gtest.h>

namespace {

using hosttest::binary;
using hosttest::Outcome;
using hosttest::runProgram;

TEST(Version, ProgramsNameTheProjectVersionAndTheCommit) {
    const QString commit = QString::fromLatin1(version::commit());
    // The tests run from a git checkout; a source tarball has no commit to name.
    if (QDir(qEnvironmentVariable("VAREK_SOURCE_DIR")).exists(QStringLiteral(".git"))) {
        static const QRegularExpression hash(QStringLiteral("^[0-9a-f]{12}(-dirty)?$"));
        EXPECT_TRUE(hash.match(commit).hasMatch()) << qPrintable(commit);
    }
    for (const QString& program : {QStringLiteral("erp-host"), QStringLiteral("erpdb")}) {
        const Outcome outcome = runProgram(binary(program), {QStringLiteral("--version")});
        EXPECT_EQ(outcome.exitCode, 0) << qPrintable(program + outcome.err);
        EXPECT_TRUE(outcome.err.isEmpty()) << qPrintable(outcome.err);
        QStringList expected{program + QStringLiteral(" " VAREK_PROJECT_VERSION)};
        if (!commit.isEmpty())
            expected << QStringLiteral("commit ") + commit;
        EXPECT_EQ(outcome.out.trimmed().split(QLatin1Char('\n')), expected)
            << qPrintable(outcome.out);
    }
}

} // namespace
