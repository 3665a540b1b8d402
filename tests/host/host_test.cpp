// erp-host: its options, the demo database, the session it prepares, and the program's
// answers to a missing database, plug-in or entry point.
#include "demo_database.h"
#include "erp_fixture.h"
#include "host_session.h"
#include "options.h"
#include "platform/core/errors.h"
#include "platform/db/database.h"
#include "platform/db/libpq.h"
#include "platform/db/query.h"
#include "platform/db/session.h"
#include "plugin.h"
#include "program.h"
#include "session_settings.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QSettings>
#include <QTemporaryDir>
#include <dlfcn.h>
#include <future>
#include <gtest/gtest.h>
#include <link.h>
#include <sqlite3.h>
#include <sys/stat.h>
#include <vector>

namespace {

using sessiontest::ErpFixture;

using hosttest::binary;
using hosttest::Outcome;
using hosttest::runProgram;

TEST(HostOptions, ParsesTheOptionsOfTheIssue) {
    const host::ParseResult all =
        host::parseOptions({"erp-host", "--db", "/data/erp.db", "--user", "ANA", "--language", "3",
                            "--company", "2", "--modeless", "--plugin", "/opt/p.so"});
    ASSERT_TRUE(all.options);
    EXPECT_EQ(all.options->database, QStringLiteral("/data/erp.db"));
    EXPECT_EQ(all.options->user, QStringLiteral("ANA"));
    EXPECT_EQ(all.options->language, 3);
    EXPECT_EQ(all.options->company, 2);
    EXPECT_TRUE(all.options->modeless);
    EXPECT_EQ(all.options->plugin, QStringLiteral("/opt/p.so"));

    const host::ParseResult defaults = host::parseOptions({"erp-host"});
    ASSERT_TRUE(defaults.options);
    EXPECT_TRUE(defaults.options->database.isEmpty());
    EXPECT_EQ(defaults.options->language, 1);
    EXPECT_EQ(defaults.options->company, 1);
    EXPECT_FALSE(defaults.options->modeless);

    const struct {
        QStringList arguments;
        int exitCode;
        const char* says;
    } refused[] = {
        {{"erp-host", "--help"}, 0, "--modeless"},
        {{"erp-host", "--language", "x"}, 2, "--language"},
        {{"erp-host", "--company", "0"}, 2, "--company"},
        {{"erp-host", "--bogus"}, 2, "bogus"},
        {{"erp-host", "extra"}, 2, "extra"},
    };
    for (const auto& c : refused) {
        const host::ParseResult result = host::parseOptions(c.arguments);
        EXPECT_FALSE(result.options) << qPrintable(c.arguments.join(' '));
        EXPECT_EQ(result.exitCode, c.exitCode) << qPrintable(c.arguments.join(' '));
        EXPECT_TRUE(result.text.contains(QLatin1String(c.says))) << qPrintable(result.text);
    }
}

TEST(HostOptions, HelpNamesTheProgram) {
    const host::ParseResult help = host::parseOptions({"erp-host", "--help"});
    EXPECT_TRUE(help.text.startsWith(QStringLiteral("Usage: erp-host [options]")))
        << qPrintable(help.text);
}

// A file name in another encoding cannot be given back byte for byte: it is refused, never
// replaced by a look-alike.
TEST(HostOptions, ArgumentsThatAreNotUtf8AreRefused) {
    const char* latin1[] = {"erp-host",   "--pdf", "relat\xf3rio.pdf", "--from",
                            "01/01/2026", "--to",  "31/01/2026"};
    const host::ParseResult refused = host::parseCommandLine(7, latin1);
    EXPECT_FALSE(refused.options);
    EXPECT_EQ(refused.exitCode, 2);
    EXPECT_TRUE(refused.text.contains(QLatin1String("not valid UTF-8")))
        << qPrintable(refused.text);

    const char* utf8[] = {"erp-host", "--pdf",     "relat\xc3\xb3rio.pdf", "--from", "01/01/2026",
                          "--to",     "31/01/2026"};
    const host::ParseResult accepted = host::parseCommandLine(7, utf8);
    ASSERT_TRUE(accepted.options && accepted.options->batch) << qPrintable(accepted.text);
    EXPECT_EQ(accepted.options->batch->pdf, QString::fromUtf8("relatório.pdf"));
}

TEST(HostOptions, BatchModeReadsTheReportFilters) {
    const host::ParseResult all = host::parseOptions(
        {"erp-host", "--pdf",      "out.pdf",   "--from",     "01/01/2026",
         "--to",     "31/01/2026", "--company", "2",          "--supplier",
         "10",       "--category", "3",         "--note",     "17860",
         "--cfop",   "5102,1102",  "--created", "02/01/2026", "--all-categories"});
    ASSERT_TRUE(all.options) << qPrintable(all.text);
    ASSERT_TRUE(all.options->batch);
    const host::BatchRequest& batch = *all.options->batch;
    EXPECT_EQ(batch.pdf, QStringLiteral("out.pdf"));
    EXPECT_EQ(batch.from, QStringLiteral("01/01/2026"));
    EXPECT_EQ(batch.to, QStringLiteral("31/01/2026"));
    EXPECT_EQ(all.options->company, 2);
    EXPECT_EQ(batch.company, 2);
    EXPECT_EQ(batch.supplier, 10);
    EXPECT_EQ(batch.category, 3);
    EXPECT_EQ(batch.note, 17860);
    EXPECT_EQ(batch.cfops, QStringList({"5102", "1102"}));
    EXPECT_EQ(batch.created, QStringLiteral("02/01/2026"));
    EXPECT_TRUE(batch.allCategories);

    const host::ParseResult plain = host::parseOptions(
        {"erp-host", "--pdf", "o.pdf", "--from", "01/01/2026", "--to", "31/01/2026"});
    ASSERT_TRUE(plain.options && plain.options->batch);
    EXPECT_EQ(plain.options->batch->company, 0) << "every company without --company";
    EXPECT_EQ(plain.options->company, 1);
    EXPECT_TRUE(plain.options->batch->created.isEmpty());
    EXPECT_FALSE(plain.options->batch->allCategories);
    EXPECT_FALSE(host::parseOptions({"erp-host"}).options->batch);

    // A workbook instead of the PDF, or beside it.
    const host::ParseResult workbook = host::parseOptions(
        {"erp-host", "--xlsx", "o.xlsx", "--from", "01/01/2026", "--to", "31/01/2026"});
    ASSERT_TRUE(workbook.options && workbook.options->batch) << qPrintable(workbook.text);
    EXPECT_EQ(workbook.options->batch->xlsx, QStringLiteral("o.xlsx"));
    EXPECT_TRUE(workbook.options->batch->pdf.isEmpty());
    const host::ParseResult both =
        host::parseOptions({"erp-host", "--pdf", "o.pdf", "--xlsx", "o.xlsx", "--from",
                            "01/01/2026", "--to", "31/01/2026"});
    ASSERT_TRUE(both.options && both.options->batch) << qPrintable(both.text);
    EXPECT_EQ(both.options->batch->pdf, QStringLiteral("o.pdf"));
    EXPECT_EQ(both.options->batch->xlsx, QStringLiteral("o.xlsx"));

    const struct {
        QStringList arguments;
        const char* says;
    } refused[] = {
        {{"--pdf", "o.pdf", "--from", "01/01/2026"}, "--to"},
        {{"--xlsx", "o.xlsx", "--to", "01/01/2026"}, "--from"},
        {{"--pdf", "o", "--xlsx", "o", "--from", "01/01/2026", "--to", "02/01/2026"},
         "the same file"},
        {{"--xlsx", "o.xlsx", "--from", "01/01/2026", "--to", "02/01/2026", "--modeless"},
         "--modeless"},
        {{"--from", "01/01/2026"}, "--from belongs to the batch mode"},
        {{"--pdf", "o.pdf", "--from", "01/01/2026", "--to", "02/01/2026", "--modeless"},
         "--modeless"},
        {{"--pdf", "o.pdf", "--from", "2026-01-01", "--to", "02/01/2026"}, "dd/mm/yyyy"},
        {{"--pdf", "o.pdf", "--from", "31/02/2026", "--to", "31/03/2026"},
         "--from: 31/02/2026 is not a day of the calendar"},
        {{"--pdf", "o.pdf", "--from", "01/02/2026", "--to", "29/02/2026"},
         "--to: 29/02/2026 is not a day of the calendar"},
        {{"--pdf", "o.pdf", "--from", "01/01/2026", "--to", "02/01/2026", "--note", "-5"},
         "--note takes a whole number"},
        {{"--pdf", "o.pdf", "--from", "01/01/2026", "--to", "02/01/2026", "--supplier", "1;x"},
         "--supplier takes a whole number"},
    };
    for (const auto& c : refused) {
        const host::ParseResult result = host::parseOptions(QStringList{"erp-host"} + c.arguments);
        EXPECT_FALSE(result.options) << qPrintable(c.arguments.join(' '));
        EXPECT_EQ(result.exitCode, 2);
        EXPECT_TRUE(result.text.contains(QLatin1String(c.says))) << qPrintable(result.text);
    }
}

TEST(DemoDatabase, CreatedOnceWithSecretsOnlyTheUserReads) {
    QTemporaryDir folder;
    const mode_t previous = ::umask(022);
    const host::DemoDatabase demo = host::ensureDemoDatabase(folder.filePath("data"));
    ::umask(previous);
    ASSERT_TRUE(QFile::exists(demo.path));
    const auto mode = [](const QString& path) {
        struct stat info {};
        return ::stat(QFile::encodeName(path).constData(), &info) == 0 ? info.st_mode & 0777
                                                                       : 01000u;
    };
    EXPECT_EQ(mode(folder.filePath("data")), 0700u);
    EXPECT_EQ(mode(demo.path), 0600u);
    EXPECT_EQ(mode(demo.settingsFile), 0600u);
    EXPECT_EQ(QDir(folder.filePath("data")).entryList(QDir::Files),
              QStringList({"erp-demo.db", "erp-demo.ini", "erp-demo.lock"}));
    const session::DeploymentSettings settings =
        session::DeploymentSettings::read(demo.settingsFile);
    EXPECT_EQ(settings.rolePassword.size(), 29);
    EXPECT_TRUE(session::isValidRolePassword(settings.rolePassword));
    EXPECT_FALSE(settings.password.isEmpty());

    const QDateTime created = QFileInfo(demo.path).lastModified();
    EXPECT_EQ(host::ensureDemoDatabase(folder.filePath("data")).path, demo.path);
    EXPECT_EQ(QFileInfo(demo.path).lastModified(), created);

    QFile::remove(demo.settingsFile);
    EXPECT_THROW(host::ensureDemoDatabase(folder.filePath("data")), core::Error);
}

// Three first runs at once: one builds the database, the others wait for it and use it.
TEST(DemoDatabase, FirstRunsAtTheSameTimeShareOneBuild) {
    QTemporaryDir folder;
    const QString data = folder.filePath("data");
    std::vector<std::future<QString>> runs;
    for (int i = 0; i < 3; ++i)
        runs.push_back(std::async(std::launch::async, [&data] {
            try {
                return host::ensureDemoDatabase(data).path;
            } catch (const core::Error& e) {
                return e.message();
            }
        }));
    for (auto& run : runs)
        EXPECT_EQ(run.get(), QDir(data).filePath("erp-demo.db"));
    EXPECT_EQ(QDir(data).entryList(QDir::Files),
              QStringList({"erp-demo.db", "erp-demo.ini", "erp-demo.lock"}));
    const session::DeploymentSettings settings = host::demoSettings(host::ensureDemoDatabase(data));
    EXPECT_NO_THROW(host::HostSession({settings, 1, 1}));
}

// The database cannot grow (as on a full disk): the build says so and leaves nothing behind,
// and the next run builds the database.
TEST(DemoDatabase, AFullDiskLeavesNoFilesAndSaysSo) {
    static int maxPages = 0;
    const auto limit = +[](sqlite3* connection, const char**, const sqlite3_api_routines*) {
        sqlite3_exec(connection,
                     qPrintable(QStringLiteral("PRAGMA max_page_count = %1").arg(maxPages)),
                     nullptr, nullptr, nullptr);
        return SQLITE_OK;
    };
    QTemporaryDir folder;
    const QString data = folder.filePath("data");
    // Full while the schema is written, then while the demo data is.
    for (const int pages : {3, 150}) {
        maxPages = pages;
        sqlite3_auto_extension(reinterpret_cast<void (*)()>(limit));
        try {
            host::ensureDemoDatabase(data);
            ADD_FAILURE() << "built on a full disk (" << pages << " pages)";
        } catch (const core::Error& e) {
            EXPECT_TRUE(e.message().contains(QStringLiteral("no space left on device")))
                << qPrintable(e.message());
        }
        sqlite3_cancel_auto_extension(reinterpret_cast<void (*)()>(limit));
        EXPECT_EQ(QDir(data).entryList(QDir::Files | QDir::Hidden), QStringList{"erp-demo.lock"});
    }
    EXPECT_TRUE(QFile::exists(host::ensureDemoDatabase(data).path));
}

// The environment's login and secrets belong to the database they are given with; the demo
// keeps its own.
TEST(HostSession, TheDemoKeepsItsOwnSecretsAndAGivenDatabaseTakesTheEnvironments) {
    QTemporaryDir folder;
    const QString data = folder.filePath("data");
    struct Variable {
        const char* name;
        QByteArray value;
    };
    const Variable foreign[] = {
        {"VAREK_DB_USER", "OUTRO"}, {"VAREK_DB_PASSWORD", "x"}, {"VAREK_ROLE_PASSWORD", "Y"}};
    for (const Variable& v : foreign)
        qputenv(v.name, v.value);
    const session::DeploymentSettings demo = host::sessionSettings({}, {}, data);
    const session::DeploymentSettings own = host::demoSettings(host::ensureDemoDatabase(data));
    EXPECT_EQ(demo.serverName, QDir(data).filePath("erp-demo.db"));
    EXPECT_EQ(demo.userName, QStringLiteral("VAREK"));
    EXPECT_EQ(demo.password, own.password);
    EXPECT_EQ(demo.rolePassword, own.rolePassword);
    EXPECT_NE(demo.password, QStringLiteral("x"));
    EXPECT_NO_THROW(host::HostSession({demo, 1, 1}));

    const session::DeploymentSettings given = host::sessionSettings("/dados/erp.db", {}, data);
    EXPECT_EQ(given.serverName, QStringLiteral("/dados/erp.db"));
    EXPECT_EQ(given.userName, QStringLiteral("OUTRO"));
    EXPECT_EQ(given.password, QStringLiteral("x"));
    EXPECT_EQ(given.rolePassword, QStringLiteral("Y"));
    EXPECT_EQ(host::sessionSettings("/dados/erp.db", "ANA", data).userName, QStringLiteral("ANA"));

    qunsetenv("VAREK_DB_USER");
    EXPECT_EQ(host::sessionSettings("/dados/erp.db", {}, data).userName, QStringLiteral("VAREK"))
        << "the account that erpdb create makes";
    qputenv("VAREK_DB_SERVER", "/dados/outro.db");
    const QString other = folder.filePath("other");
    EXPECT_EQ(host::sessionSettings({}, {}, other).serverName, QStringLiteral("/dados/outro.db"));
    EXPECT_FALSE(QFileInfo::exists(other)) << "no demo database for a given one";
    for (const char* name : {"VAREK_DB_SERVER", "VAREK_DB_PASSWORD", "VAREK_ROLE_PASSWORD"})
        qunsetenv(name);
}

// The session erp-host prepares, on both backends with the same results. The demo database
// and the file's mode are the file's alone.
class HostSessionOn : public ::testing::TestWithParam<testpg::Backend> {
protected:
    void SetUp() override { VAREK_SKIP_WITHOUT_SERVER(erp.serverUnavailable()); }

    ErpFixture erp{GetParam()};
};

TEST_P(HostSessionOn, PreparesTheSessionAndStagesParametersWithoutThePassword) {
    host::HostSession session({erp.settings(), 3, 2});
    db::Database reader;
    reader.setDatabaseName(QStringLiteral("Reader"));
    reader.setHandle(session.handle());
    db::Query query;
    query.setDatabaseName(QStringLiteral("Reader"));
    query.setSqlText(
        QStringLiteral("select name, c_value from varek.varek_session order by n_value"));
    query.open();
    QStringList staged;
    for (; !query.eof(); query.next())
        staged << query.field(0).asString() + QLatin1Char('=') + query.field(1).asString();
    EXPECT_EQ(staged, QStringList({"*BDE*LANGUAGE=3", "*BDE*DEFAULT COMPANY=2",
                                   QStringLiteral("*BDE*SERVER NAME=") + erp.path(),
                                   QStringLiteral("*BDE*USER NAME=") + ErpFixture::kUser}));
    query.setSqlText(QStringLiteral("select VAREK.PKG_VAREK.GET_EMPRESA E from dual"));
    query.open();
    EXPECT_EQ(query.field(0).asInteger(), 2);
}

TEST_P(HostSessionOn, RefusesAMissingDatabaseOrAnUnsafeRolePassword) {
    session::DeploymentSettings missing = erp.settings();
    missing.serverName = erp.path() + QStringLiteral(".none");
    EXPECT_THROW(host::HostSession({missing, 1, 1}), core::Error);
    session::DeploymentSettings unsafe = erp.settings();
    unsafe.rolePassword = QStringLiteral("A; DROP");
    try {
        host::HostSession session({unsafe, 1, 1});
        FAIL() << "accepted";
    } catch (const core::Error& e) {
        EXPECT_FALSE(e.message().contains(unsafe.rolePassword));
    }
}

TEST_P(HostSessionOn, RefusesAServerNameThatCarriesAPassword) {
    for (const char* name : {"postgresql://varek:s3cret@127.0.0.1:1/erp",
                             "host=127.0.0.1 port=1 dbname=erp password=s3cret"}) {
        session::DeploymentSettings settings = erp.settings();
        settings.serverName = QString::fromUtf8(name);
        try {
            host::HostSession session({settings, 1, 1});
            FAIL() << "accepted " << name;
        } catch (const core::Error& e) {
            EXPECT_TRUE(e.message().contains(QLatin1String("VAREK_DB_PASSWORD"))) << e.what();
            EXPECT_FALSE(e.message().contains(QLatin1String("s3cret")));
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Backends, HostSessionOn, testpg::backends(), testpg::backendName);

TEST(HostPlugin, NamesTheMissingFileOrEntryPoint) {
    try {
        host::Plugin plugin(binary("libnothing.so"));
        FAIL() << "loaded";
    } catch (const core::Error& e) {
        EXPECT_TRUE(e.message().contains(QLatin1String("does not exist")))
            << qPrintable(e.message());
    }
    try {
        host::Plugin plugin(binary("libvcore.so"));
        FAIL() << "loaded";
    } catch (const core::Error& e) {
        EXPECT_TRUE(e.message().contains(QLatin1String("has no entry point DBSync")))
            << qPrintable(e.message());
    }
}

// erp-host given a database with --db, on both backends.
class ErpHostOn : public ::testing::TestWithParam<testpg::Backend> {
protected:
    void SetUp() override { VAREK_SKIP_WITHOUT_SERVER(erp.serverUnavailable()); }

    ErpFixture erp{GetParam()};
};

TEST_P(ErpHostOn, ExitsWithAClearMessageWhenSomethingIsMissing) {
    const QProcessEnvironment environment =
        hosttest::hostEnvironment(erp.password(), QString::fromLatin1(ErpFixture::kRolePassword));
    const struct {
        QStringList arguments;
        const char* says;
    } cases[] = {
        {{"--db", erp.path() + ".none"}, "does not exist"},
        {{"--db", erp.path(), "--user", ErpFixture::kUser, "--plugin", binary("libnothing.so")},
         "libnothing.so does not exist"},
        {{"--db", erp.path(), "--user", ErpFixture::kUser, "--plugin", binary("libvcore.so")},
         "has no entry point DBSync"},
        {{"--db", erp.path(), "--user", "NOBODY"}, "ORA-01017"},
    };
    for (const auto& c : cases) {
        const Outcome outcome = runProgram(binary("erp-host"), c.arguments, environment);
        EXPECT_NE(outcome.exitCode, 0) << qPrintable(c.arguments.join(' '));
        EXPECT_TRUE(outcome.err.contains(QLatin1String(c.says))) << qPrintable(outcome.err);
        // --plugin is erp-host's option alone: Qt does not read it as a platform plug-in.
        EXPECT_FALSE(outcome.err.contains(QLatin1String("No such plugin")))
            << qPrintable(outcome.err);
        EXPECT_FALSE(outcome.err.contains(erp.password()));
        EXPECT_FALSE(outcome.err.contains(QLatin1String(ErpFixture::kRolePassword)));
    }
}

INSTANTIATE_TEST_SUITE_P(Backends, ErpHostOn, testpg::backends(), testpg::backendName);

// A database given with --db opens with the account VAREK when no login is named, and a file
// that other users can read brings one warning. The file's mode: the file alone.
TEST(ErpHost, AGivenDatabaseDefaultsToVarekAndWarnsWhenOthersCanReadIt) {
    ErpFixture erp;
    const QProcessEnvironment environment = hosttest::hostEnvironment(
        QString::fromLatin1(ErpFixture::kPassword), QString::fromLatin1(ErpFixture::kRolePassword));
    const QStringList arguments{"--db", erp.path(), "--plugin", binary("libnothing.so")};
    const Outcome private_ = runProgram(binary("erp-host"), arguments, environment);
    EXPECT_TRUE(private_.err.contains(QLatin1String("libnothing.so does not exist")))
        << qPrintable(private_.err);
    EXPECT_FALSE(private_.err.contains(QLatin1String("warning"))) << qPrintable(private_.err);

    QFile::setPermissions(erp.path(), QFileDevice::ReadOwner | QFileDevice::WriteOwner |
                                          QFileDevice::ReadGroup | QFileDevice::ReadOther);
    const Outcome shared = runProgram(binary("erp-host"), arguments, environment);
    EXPECT_EQ(shared.err.count(QStringLiteral("other users can read the database")), 1)
        << qPrintable(shared.err);
    EXPECT_TRUE(shared.err.contains(QLatin1String("libnothing.so does not exist")));
}

TEST(ErpHost, PointsToXvfbWithoutADisplay) {
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    for (const char* name : {"QT_QPA_PLATFORM", "DISPLAY", "WAYLAND_DISPLAY"})
        environment.remove(QString::fromLatin1(name));
    const Outcome outcome = runProgram(binary("erp-host"), {}, environment);
    EXPECT_EQ(outcome.exitCode, 1);
    EXPECT_TRUE(outcome.err.contains(QLatin1String("xvfb-run"))) << qPrintable(outcome.err);
}

// The batch mode on the demo database, without a display: the report goes to the PDF only
// when the run succeeds, and a refusal leaves a good file as it was.
TEST(ErpHost, BatchModePrintsTheDemoReportOrSaysWhyNot) {
    QTemporaryDir home;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    for (const char* name : {"QT_QPA_PLATFORM", "DISPLAY", "WAYLAND_DISPLAY"})
        environment.remove(QString::fromLatin1(name));
    environment.insert(QStringLiteral("XDG_DATA_HOME"), home.filePath("data"));
    // Secrets exported for another database do not reach the demo's.
    environment.insert(QStringLiteral("VAREK_DB_PASSWORD"), QStringLiteral("x"));
    environment.insert(QStringLiteral("VAREK_ROLE_PASSWORD"), QStringLiteral("Y"));
    environment.insert(QStringLiteral("VAREK_DB_USER"), QStringLiteral("OUTRO"));
    const QString pdf = home.filePath("out/conferencia.pdf");
    ASSERT_TRUE(QDir().mkpath(home.filePath("out")));

    const Outcome written =
        runProgram(binary("erp-host"),
                   {"--pdf", pdf, "--from", "01/01/2026", "--to", "03/01/2026", "--cfop", "1102"},
                   environment);
    ASSERT_EQ(written.exitCode, 0) << qPrintable(written.err);
    QProcess text;
    text.start(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), pdf, "-"});
    ASSERT_TRUE(text.waitForFinished(30000));
    const QString report = QString::fromUtf8(text.readAllStandardOutput());
    EXPECT_TRUE(report.contains(QStringLiteral("Conferência Analítica - Entradas")));
    EXPECT_TRUE(report.contains(QStringLiteral("01/01/2026 a 03/01/2026")));
    EXPECT_TRUE(report.contains(QStringLiteral("CFOP: 1102")));
    EXPECT_TRUE(report.contains(QStringLiteral("Totais:")));

    const QByteArray good = [&] {
        QFile file(pdf);
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }();
    const struct {
        QStringList arguments;
        const char* says;
    } refused[] = {
        {{"--from", "03/01/2026", "--to", "01/01/2026"},
         "A Data inicial não pode ser maior que a data final!"},
        {{"--from", "01/01/2025", "--to", "31/01/2025"}, "Não existem Notas de Entrada!"},
        {{"--from", "01/01/2026", "--to", "31/01/2026", "--cfop", "11O2"}, "'11O2'"},
        {{"--from", "01/01/2026", "--to", "31/01/2026", "--company", "99"}, "Company 99"},
    };
    for (const auto& c : refused) {
        const Outcome outcome =
            runProgram(binary("erp-host"), QStringList{"--pdf", pdf} + c.arguments, environment);
        EXPECT_EQ(outcome.exitCode, 1) << qPrintable(c.arguments.join(' '));
        EXPECT_TRUE(outcome.err.contains(QString::fromUtf8(c.says))) << qPrintable(outcome.err);
    }
    // A disk that fills up while the PDF is written (writes past 40 KB fail, as when full).
    const Outcome full =
        runProgram(QStringLiteral("bash"),
                   {"-c", "trap '' XFSZ; ulimit -f 40; exec \"$0\" \"$@\"", binary("erp-host"),
                    "--pdf", pdf, "--from", "01/01/2026", "--to", "03/01/2026"},
                   environment);
    EXPECT_EQ(full.exitCode, 1);
    EXPECT_TRUE(full.err.contains(QStringLiteral("Não foi possível gravar o arquivo")))
        << qPrintable(full.err);

    QFile kept(pdf);
    ASSERT_TRUE(kept.open(QIODevice::ReadOnly));
    EXPECT_EQ(kept.readAll(), good);
    EXPECT_EQ(QDir(home.filePath("out")).entryList(QDir::Files | QDir::Hidden),
              QStringList{"conferencia.pdf"});
}

// The batch mode's workbook: the report's rows through the window's export dialog, read back by
// openpyxl; an unsafe target is refused as --pdf's are; on a terminal (and only there) stderr
// says what the run is doing.
TEST(ErpHost, BatchModeExportsTheRowsAndTellsATerminalWhatItDoes) {
    QTemporaryDir home;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    for (const char* name : {"QT_QPA_PLATFORM", "DISPLAY", "WAYLAND_DISPLAY"})
        environment.remove(QString::fromLatin1(name));
    environment.insert(QStringLiteral("XDG_DATA_HOME"), home.filePath("data"));
    const QString xlsx = home.filePath("conferencia.xlsx");
    const QString pdf = home.filePath("conferencia.pdf");
    const QStringList period{"--from", "01/01/2026", "--to", "03/01/2026"};

    const Outcome written = runProgram(
        binary("erp-host"), QStringList{"--pdf", pdf, "--xlsx", xlsx} + period, environment);
    ASSERT_EQ(written.exitCode, 0) << qPrintable(written.err);
    EXPECT_TRUE(written.out.contains(QStringLiteral("wrote ") + xlsx)) << qPrintable(written.out);
    EXPECT_TRUE(QFile::exists(pdf));
    EXPECT_FALSE(written.err.contains(QStringLiteral("Consultando notas")))
        << "progress went to a stderr that is no terminal: " << qPrintable(written.err);

    QProcess python;
    python.start(QStringLiteral("/usr/bin/python3"),
                 {QStringLiteral("-c"),
                  QStringLiteral("import sys, openpyxl\n"
                                 "ws = openpyxl.load_workbook(sys.argv[1]).worksheets[0]\n"
                                 "rows = list(ws.iter_rows(values_only=True))\n"
                                 "c = rows[0].index('VALOR_TOTAL')\n"
                                 "print(ws.title, len(rows) - 1, "
                                 "all(isinstance(r[c], (int, float)) for r in rows[1:]))\n"),
                  xlsx});
    ASSERT_TRUE(python.waitForFinished(30000));
    const QStringList read =
        QString::fromUtf8(python.readAllStandardOutput()).trimmed().split(QLatin1Char(' '));
    ASSERT_EQ(read.size(), 3) << python.readAllStandardError().toStdString();
    EXPECT_EQ(read[0], QStringLiteral("Relatório"));
    EXPECT_GT(read[1].toInt(), 0);
    EXPECT_EQ(read[2], QStringLiteral("True")) << "amounts are not numbers";

    const Outcome folder =
        runProgram(binary("erp-host"), QStringList{"--xlsx", home.path()} + period, environment);
    EXPECT_EQ(folder.exitCode, 1);
    EXPECT_TRUE(folder.err.contains(QStringLiteral("is not a regular file; name a workbook file")))
        << qPrintable(folder.err);

    // script(1) gives the run a terminal for stdin, stdout and stderr.
    QStringList command{binary("erp-host"), "--xlsx", xlsx};
    command += period;
    QString line;
    for (const QString& word : command)
        line += QStringLiteral(" '") + word + QLatin1Char('\'');
    const Outcome terminal =
        runProgram(QStringLiteral("script"), {"-qec", line.trimmed(), "/dev/null"}, environment);
    EXPECT_EQ(terminal.exitCode, 0) << qPrintable(terminal.out + terminal.err);
    EXPECT_TRUE(terminal.out.contains(QStringLiteral("erp-host: Consultando notas…")))
        << qPrintable(terminal.out);
}

// A batch over a file, with notes or over an empty period, never maps the server's client
// library nor the spreadsheet library, nor what they pull in (OpenSSL, Kerberos, LDAP,
// minizip, ...): the loader's trace of the run names every library loaded, the database
// layer's among them.
TEST(ErpHost, BatchOverAFileNeverLoadsTheServerClientOrSpreadsheetLibrary) {
    QTemporaryDir home;
    QProcessEnvironment environment =
        hosttest::withLoaderTrace(QProcessEnvironment::systemEnvironment());
    environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    environment.insert(QStringLiteral("XDG_DATA_HOME"), home.filePath("data"));
    const QString pdf = home.filePath("conferencia.pdf");
    const struct {
        QStringList period;
        int exitCode;
    } cases[] = {
        {{"--from", "01/01/2026", "--to", "03/01/2026"}, 0},
        {{"--from", "01/01/2025", "--to", "31/01/2025"}, 1},
    };
    for (const auto& c : cases) {
        const Outcome outcome =
            runProgram(binary("erp-host"), QStringList{"--pdf", pdf} + c.period, environment);
        EXPECT_EQ(outcome.exitCode, c.exitCode) << qPrintable(c.period.join(' '));
        EXPECT_TRUE(outcome.err.contains(QLatin1String("libvdb.so"))) << "no loader trace";
        for (const char* library :
             {hosttest::kServerClientLibrary, "libxlsxwriter.so", "libcrypto.so", "libssl.so"})
            EXPECT_FALSE(outcome.err.contains(QLatin1String(library)))
                << library << " in " << qPrintable(c.period.join(' '));
    }
    EXPECT_TRUE(QFile::exists(pdf));
}

// Where libpq cannot be loaded (here its file reads as empty, in a mount namespace of the run's
// own), a server name fails with an Oracle-style error naming the library, in erp-host and in
// erpdb alike: no crash, no PDF.
TEST(ErpHost, AServerWithoutItsClientLibrarySaysWhichLibraryIsMissing) {
    if (runProgram(QStringLiteral("unshare"), {"-m", "true"}).exitCode != 0)
        GTEST_SKIP() << "a mount namespace needs root";
    void* handle = dlopen(db::kLibpqSoname, RTLD_NOW | RTLD_NOLOAD);
    ASSERT_NE(handle, nullptr) << "the tests link libpq";
    link_map* map = nullptr;
    ASSERT_EQ(dlinfo(handle, RTLD_DI_LINKMAP, &map), 0);
    const QString library = QFileInfo(QString::fromLocal8Bit(map->l_name)).canonicalFilePath();
    dlclose(handle);
    ASSERT_FALSE(library.isEmpty());

    QTemporaryDir work;
    const QString pdf = work.filePath("conferencia.pdf");
    const QStringList runs[] = {
        {binary("erp-host"), "--db", "postgresql://127.0.0.1/erp", "--pdf", pdf, "--from",
         "01/01/2026", "--to", "31/01/2026"},
        {binary("erpdb"), "sql", "host=127.0.0.1 dbname=erp", "SELECT 1 FROM DUAL"},
    };
    for (const QStringList& run : runs) {
        const Outcome outcome = runProgram(
            QStringLiteral("unshare"),
            QStringList{"-m", "sh", "-c", "mount --bind /dev/null \"$0\" && exec \"$@\"", library} +
                run,
            hosttest::hostEnvironment(QStringLiteral("x"), QStringLiteral("ROLE1")));
        EXPECT_EQ(outcome.exitStatus, QProcess::NormalExit) << qPrintable(run.first());
        EXPECT_EQ(outcome.exitCode, 1) << qPrintable(outcome.err);
        EXPECT_TRUE(outcome.err.contains(
            QLatin1String("ORA-06520: error loading external library libpq.so.5")))
            << qPrintable(outcome.err);
    }
    EXPECT_FALSE(QFile::exists(pdf));
}

TEST(ErpHost, PluginLoadedWithoutAQApplicationSaysSoAndDoesNotCrash) {
    const Outcome outcome =
        runProgram(binary("no_application_probe"), {binary("libR50217_QX40661.so")});
    EXPECT_EQ(outcome.exitCode, 0) << qPrintable(outcome.out + outcome.err);
    EXPECT_TRUE(outcome.err.contains(QLatin1String("without a QApplication")))
        << qPrintable(outcome.err);
    EXPECT_TRUE(outcome.out.contains(QLatin1String("DBSync: ")));
    EXPECT_TRUE(outcome.out.contains(QLatin1String("without a QApplication")));
}

} // namespace
