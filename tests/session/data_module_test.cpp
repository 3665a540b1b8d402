/*
 * Runs the library data module against a fresh ERP database and checks what its construction, its
 * first connection and its translation file leave behind. The tests pass an ErpFixture's settings
 * to a module and then inspect its components, or open a query by database name so that the
 * module's connection comes up on demand. Effects are read back through the session routines, the
 * statement log and the localizer. The last two belong to the whole process and outlive a test, so
 * tests clear or reset them before the step they measure.
 */
#include "erp_fixture.h"
#include "platform/db/database.h"
#include "platform/db/query.h"
#include "platform/lang/dispatcher.h"
#include "platform/lang/localizer.h"
#include "platform/ui/ui.h"
#include "session/data_module.h"
#include "session/routines.h"

#include <QCoreApplication>
#include <QFile>
#include <gtest/gtest.h>

namespace {

using session::TDataModule_Library;
using sessiontest::ErpFixture;

// Copies the design-time parameters with the DEFAULT COMPANY line replaced. A null argument leaves
// the line out altogether, while "DEFAULT COMPANY=" is not null and is still added, so a missing
// line and an empty value stay separate cases.
QStringList paramsWith(const ErpFixture& erp, const QString& defaultCompanyLine) {
    QStringList lines;
    for (const QString& line : TDataModule_Library::designTimeParams(erp.settings())) {
        if (!line.startsWith(QStringLiteral("DEFAULT COMPANY=")))
            lines << line;
    }
    if (!defaultCompanyLine.isNull())
        lines << defaultCompanyLine;
    return lines;
}

// The cases where the database matters run on both backends; those about the translation file
// beside the program run on the file alone (DataModuleOnFile).
class DataModule : public ::testing::TestWithParam<testpg::Backend> {
protected:
    // A server fixture that got no database returns early from its constructor and only records
    // the reason. The test body must not run then, as there are no tables or rows behind path().
    void SetUp() override { VAREK_SKIP_WITHOUT_SERVER(erp.serverUnavailable()); }

    ErpFixture erp{GetParam()};
};

// Reaches the module's connection only through its database name, which matches "Data_Base"
// whatever the letter case. The query ends with the function but the connection stays open, so a
// second call reuses it.
void openProbe() {
    db::Query probe;
    probe.setDatabaseName(QStringLiteral("data_base"));
    probe.setSqlText(QStringLiteral("select 1 X from dual"));
    probe.open();
}

TEST_P(DataModule, ComponentsCarryTheirDesignTimeSettings) {
    TDataModule_Library module(erp.settings());
    EXPECT_EQ(module.objectName(), QStringLiteral("DataModule_Library"));
    EXPECT_EQ(module.Database1->databaseName(), QStringLiteral("Data_Base"));
    EXPECT_EQ(module.Database1->driverName(), QStringLiteral("ORACLE"));
    EXPECT_FALSE(module.Database1->loginPrompt());
    // Construction must not connect: the tests below still replace parameters or clear the log
    // after building the module.
    EXPECT_FALSE(module.Database1->connected());
    const QStringList params = module.Database1->params();
    EXPECT_TRUE(params.contains(QStringLiteral("SERVER NAME=") + erp.path()));
    EXPECT_TRUE(params.contains(QStringLiteral("SQLPASSTHRU MODE=SHARED AUTOCOMMIT")));
    EXPECT_TRUE(params.contains(QStringLiteral("DEFAULT COMPANY=1")));
    EXPECT_EQ(module.siLangDispatcher_Main->langNames(),
              QStringList({"Portuguese", "Spanish", "English"}));
    EXPECT_EQ(module.siLangDispatcher_Main->activeLanguage(), 1);
}

// Only a value that reads as a number is taken, so 3 gives company 3. A missing line, an empty
// value and "x" all fall back to 1.
TEST_P(DataModule, AfterConnectReadsDefaultCompanyAsANumber) {
    const struct {
        const char* line;
        int company;
    } cases[] = {
        {"DEFAULT COMPANY=3", 3},
        {nullptr, 1},
        {"DEFAULT COMPANY=", 1},
        {"DEFAULT COMPANY=x", 1},
    };
    for (const auto& c : cases) {
        // A new module for each case starts unconnected, so the parameters set next are the ones
        // its connection is made with.
        TDataModule_Library module(erp.settings());
        module.Database1->setParams(
            paramsWith(erp, c.line ? QString::fromLatin1(c.line) : QString()));
        EXPECT_EQ(session::EmpresaAtual().toInt(), c.company) << (c.line ? c.line : "missing");
        EXPECT_EQ(session::EmpresaAtual().type(), core::VarType::Integer);
    }
}

TEST_P(DataModule, AfterConnectRunsItsThreeStatementsOnceInOrder) {
    TDataModule_Library module(erp.settings());
    // Cleared after the module is built, so the log holds only what connecting and the two probes
    // run.
    sessiontest::statementLog().clear();
    openProbe();
    // The second probe finds the connection open. If the connect handler ran again, the sequence
    // below would hold six names instead of three.
    openProbe();
    QStringList sequence;
    for (const auto& [connection, text] : sessiontest::statementLog()) {
        for (const char* call : {"ORA_SET_ROLE", "SET_NLS_PARAMETERS", "SET_EMPRESA"}) {
            if (text.contains(QLatin1String(call), Qt::CaseInsensitive))
                sequence << QString::fromLatin1(call);
        }
    }
    EXPECT_EQ(sequence, QStringList({"ORA_SET_ROLE", "SET_NLS_PARAMETERS", "SET_EMPRESA"}));
    // The role's password is bound: the text the backend runs (and a server logs) lacks it.
    for (const QString& text : sessiontest::loggedStatements(QStringLiteral("ORA_SET_ROLE")))
        EXPECT_FALSE(text.contains(QLatin1String(ErpFixture::kRolePassword))) << qPrintable(text);
    EXPECT_EQ(module.Database1->state(), db::Database::State::Own);
}

// The password holds spaces and a semicolon, so it is no plain identifier. Connecting has to fail
// before any role statement is sent, and neither the log nor the error may show the value.
TEST_P(DataModule, RolePasswordThatIsNotAnIdentifierNeverReachesTheDatabase) {
    session::DeploymentSettings settings = erp.settings();
    settings.rolePassword = QStringLiteral("X IDENTIFIED BY Y; --");
    TDataModule_Library module(settings);
    sessiontest::statementLog().clear();
    try {
        openProbe();
        // FAIL() records the failure and returns from the test instead of throwing, so the handler
        // below does not mistake it for the expected error.
        FAIL() << "opened without the role";
    } catch (const std::exception& e) {
        EXPECT_FALSE(QString::fromUtf8(e.what()).contains(settings.rolePassword));
    }
    EXPECT_TRUE(sessiontest::loggedStatements(QStringLiteral("ORA_SET_ROLE")).isEmpty());
}

TEST_P(DataModule, SetEmpresaChangesTheSessionsCompany) {
    TDataModule_Library module(erp.settings());
    // Company 2 differs from the default of 1 that connecting sets, so the check cannot pass by
    // accident.
    module.SetEmpresa(2);
    EXPECT_EQ(session::EmpresaAtual().toInt(), 2);
}

// One test for every state of the file: the cases share the file's place beside the program.
TEST(DataModuleOnFile, TranslationFileIsOptionalAndAnInvalidOneIsReported) {
    const QString fileName = TDataModule_Library::translationFile();
    // The lookup can also answer with a file in a configuration folder. Stopping here keeps the
    // test from deleting or overwriting one that lies elsewhere.
    ASSERT_EQ(QFileInfo(fileName).absolutePath(), QCoreApplication::applicationDirPath());
    QFile::remove(fileName);
    ErpFixture erp;
    QList<ui::MessageRequest> shown;
    ui::Responders answers;
    answers.message = [&shown](const ui::MessageRequest& request) {
        shown << request;
        return ui::Ok;
    };
    // In place before the first module is built, because a bad file is reported during
    // construction. The list is declared earlier and so outlives the responder that writes to it.
    ui::ScopedResponders responders(answers);
    lang::Localizer& localizer = lang::Localizer::instance();
    // One localizer serves the whole process, and a module built by an earlier test may have left
    // it active.
    localizer.setActive(false);

    { TDataModule_Library absent(erp.settings()); }
    EXPECT_FALSE(localizer.isActive());
    EXPECT_TRUE(shown.isEmpty());

    QFile file(fileName);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("[Languages]\n1=English\n2=Portuguese\n\n[English]\nDateEditToday=Today\n\n"
               "[Portuguese]\nDateEditToday=Hoje\n");
    file.close();
    { TDataModule_Library present(erp.settings()); }
    EXPECT_TRUE(localizer.isActive());
    // Portuguese is number 2 in the file but index 1 here, since the index counts from zero. The
    // lookup must then give "Hoje" and not the default text passed in.
    EXPECT_EQ(localizer.languageIndex(), 1);
    EXPECT_EQ(localizer.text(QStringLiteral("DateEditToday"), QStringLiteral("Today")),
              QStringLiteral("Hoje"));
    EXPECT_TRUE(shown.isEmpty());

    // Switched off again, or the state left by the good file would spoil the last check of this
    // test.
    localizer.setActive(false);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    // This file has entries but no [Languages] section, which is what makes it invalid.
    file.write("[English]\nDateEditToday=Today\n");
    file.close();
    bool created = false;
    {
        TDataModule_Library broken(erp.settings());
        created = broken.Database1 != nullptr;
    }
    // Removed before the assertions, because a failing ASSERT leaves the function at once and the
    // broken file would then meet every later test.
    QFile::remove(fileName);
    EXPECT_TRUE(created);
    ASSERT_EQ(shown.size(), 1);
    EXPECT_EQ(shown.first().icon, ui::Icon::Error);
    EXPECT_FALSE(localizer.isActive());
}

// A translation file of binary garbage: one error naming it, the built-in texts, and the
// module goes on working.
TEST(DataModuleOnFile, BinaryTranslationFileIsReportedOnceAndTheModuleWorks) {
    const QString fileName = TDataModule_Library::translationFile();
    ErpFixture erp;
    QList<ui::MessageRequest> shown;
    ui::Responders answers;
    answers.message = [&shown](const ui::MessageRequest& request) {
        shown << request;
        return ui::Ok;
    };
    ui::ScopedResponders responders(answers);
    lang::Localizer& localizer = lang::Localizer::instance();
    localizer.setActive(false);
    QFile file(fileName);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    // Since 131 is odd, the formula steps through all 256 byte values before repeating: 7, 138, 13
    // and so on, 16 full rounds in 4096 bytes. Zero bytes and control characters are therefore
    // included.
    for (int i = 0; i < 4096; ++i)
        file.putChar(char((i * 131 + 7) % 256));
    file.close();
    {
        TDataModule_Library module(erp.settings());
        // The module has read the file by now, so it can go before the first assertion that may
        // end the test.
        QFile::remove(fileName);
        ASSERT_EQ(shown.size(), 1);
        EXPECT_EQ(shown.first().icon, ui::Icon::Error);
        EXPECT_TRUE(shown.first().text.contains(fileName)) << shown.first().text.toStdString();
        EXPECT_FALSE(localizer.isActive());
        db::Query query;
        query.setDatabaseName(QStringLiteral("data_base"));
        query.setSqlText(QStringLiteral("select count(*) N from varek_fis.empresa"));
        query.open();
        // The three companies the fixture inserts. Reading them shows that the module still
        // connects after the reported error.
        EXPECT_EQ(query.field(0).asInteger(), 3);
    }
    QFile::remove(fileName);
}

// Repeats the DataModule tests for each backend listed. The DataModuleOnFile tests are plain TESTs
// and run once.
INSTANTIATE_TEST_SUITE_P(Backends, DataModule, testpg::backends(), testpg::backendName);

} // namespace
