// erp-host and the plug-in's own connection with wrong credentials: the refusal is clear and
// neither the passwords given nor the right ones appear on stdout or stderr or in the error.
#include "erp_fixture.h"
#include "platform/core/errors.h"
#include "platform/db/query.h"
#include "program.h"
#include "session/data_module.h"

#include <QTemporaryFile>
#include <cstdio>
#include <gtest/gtest.h>
#include <unistd.h>

namespace {

using sessiontest::ErpFixture;

// Distinctive values, so that finding one in the output means the program printed what it was
// given.
const QString kWrongLogin = QStringLiteral("wrong-login-51c0de");
const QString kWrongRole = QStringLiteral("WRONGROLE51C0DE");

// On both backends: a server's refusal must not show a password either.
class Secrets : public ::testing::TestWithParam<testpg::Backend> {
protected:
    void SetUp() override { VAREK_SKIP_WITHOUT_SERVER(erp.serverUnavailable()); }

    // Both right and wrong values are searched for in each case, since an error could echo the
    // input or reveal the expected password.
    QStringList secrets() const {
        return {erp.password(), QString::fromLatin1(ErpFixture::kRolePassword), kWrongLogin,
                kWrongRole};
    }

    ErpFixture erp{GetParam()};
};

TEST_P(Secrets, ErpHostWithWrongCredentialsPrintsNoPassword) {
    // The third case fixes the order of checks: with both passwords wrong, the login's ORA-01017
    // is expected, not the role's ORA-01979.
    const struct {
        QString login;
        QString role;
        const char* says;
    } cases[] = {
        {kWrongLogin, QString::fromLatin1(ErpFixture::kRolePassword), "ORA-01017"},
        {erp.password(), kWrongRole, "ORA-01979"},
        {kWrongLogin, kWrongRole, "ORA-01017"},
    };
    for (const auto& c : cases) {
        const hosttest::Outcome outcome = hosttest::runProgram(
            hosttest::binary("erp-host"), {"--db", erp.path(), "--user", ErpFixture::kUser},
            hosttest::hostEnvironment(c.login, c.role));
        // The streams are joined so that the checks hold whichever one the message or a password
        // went to.
        const QString out = outcome.out + outcome.err;
        EXPECT_NE(outcome.exitCode, 0) << c.says;
        EXPECT_TRUE(out.contains(QLatin1String(c.says))) << out.toStdString();
        // Ignoring case also catches a password that was folded to upper or lower case before
        // being printed.
        for (const QString& secret : secrets())
            EXPECT_FALSE(out.contains(secret, Qt::CaseInsensitive))
                << c.says << ": " << out.toStdString();
    }
}

TEST_P(Secrets, ThePluginsOwnConnectionWithWrongCredentialsShowsNoPassword) {
    const struct {
        QString login;
        QString role;
    } cases[] = {
        {kWrongLogin, QString::fromLatin1(ErpFixture::kRolePassword)},
        {erp.password(), kWrongRole},
    };
    for (const auto& c : cases) {
        QTemporaryFile captured;
        ASSERT_TRUE(captured.open());
        // Flushing first sends text already buffered to the real stderr; otherwise it could land
        // in the capture file.
        std::fflush(stderr);
        // This duplicate keeps the real stderr reachable once dup2 points descriptor 2 at the
        // temporary file.
        const int saved = dup(STDERR_FILENO);
        dup2(captured.handle(), STDERR_FILENO);
        // Declared outside the block because it is checked after the module is gone and stderr is
        // restored.
        QString message;
        {
            // The block destroys the query, then the module, while stderr is still redirected, so
            // anything their destructors print is captured too.
            session::DeploymentSettings settings = erp.settings();
            settings.password = c.login;
            settings.rolePassword = c.role;
            session::TDataModule_Library module(settings);
            db::Query query;
            query.setDatabaseName(QStringLiteral("Data_Base"));
            query.setSqlText(QStringLiteral("select 1 X from dual"));
            try {
                query.open();
                // ADD_FAILURE records the failure without returning, so the code below still
                // restores stderr.
                ADD_FAILURE() << "connected";
            } catch (const std::exception& error) {
                message = core::messageOf(error);
            }
        }
        std::fflush(stderr);
        dup2(saved, STDERR_FILENO);
        close(saved);
        // The duplicated descriptor shares its file offset with the temporary file, so writing
        // moved the position to the end; reading must start again from 0.
        captured.seek(0);
        const QString printed = QString::fromLocal8Bit(captured.readAll());
        // An empty message, as after an unexpected connection, fails here too, so the password
        // checks can't pass unnoticed on no error at all.
        EXPECT_TRUE(message.startsWith(QStringLiteral("ORA-"))) << message.toStdString();
        for (const QString& secret : secrets()) {
            EXPECT_FALSE(message.contains(secret, Qt::CaseInsensitive)) << message.toStdString();
            EXPECT_FALSE(printed.contains(secret, Qt::CaseInsensitive)) << printed.toStdString();
        }
    }
}

// Runs both tests once for each backend that testpg::backends() supplies.
INSTANTIATE_TEST_SUITE_P(Backends, Secrets, testpg::backends(), testpg::backendName);

} // namespace
