// Role passwords: the letter case counts in SET ROLE, quoted or not; a password that the
// statement cannot carry is refused when it is set.
#include "erpdb/erpdb.h"
#include "platform/core/errors.h"
#include "platform/db/connection.h"
#include "platform/db/database.h"
#include "platform/db/errors.h"
#include "platform/db/query.h"
#include "platform/db/session.h"

#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace erpdb::test {
namespace {

// Creates a database file with a given role password, then enables the role with that password
// bare, quoted and in another letter case. Each case pairs a password with whether it is
// acceptable; an unacceptable one has to be turned down by isValidRolePassword() and by
// createDatabase(), with no file left behind. The connection hook is installed before the file is
// created or opened, and setRole() opens a new session per attempt, so a role enabled by one
// attempt cannot influence the next.
struct PasswordCase {
    const char* password;
    bool valid;
};

class RolePasswords : public testing::TestWithParam<PasswordCase> {
protected:
    // Runs SET ROLE in a fresh session of the database, as the host writes it; the error
    // text, empty when the role is enabled.
    QString setRole(const QString& identifiedBy) {
        // The login must match the userPassword the test puts into CreateOptions, or the session
        // fails before SET ROLE is reached.
        auto connection =
            db::Connection::open(db::Session::defaultSession(),
                                 db::ConnectParams({QStringLiteral("SERVER NAME=") + path,
                                                    QStringLiteral("USER NAME=VAREK"),
                                                    QStringLiteral("PASSWORD=login_pw")}));
        db::Database database;
        database.setDatabaseName(QStringLiteral("RolePasswords"));
        // get() leaves ownership with `connection`. It is declared first and so destroyed last,
        // after the query and the database that use it.
        database.setHandle(connection.get());
        db::Query query;
        query.setDatabaseName(QStringLiteral("RolePasswords"));
        // The password is appended as given, so the caller decides whether it is quoted.
        query.setSqlText(QStringLiteral("SET ROLE VAREK_USER IDENTIFIED BY ") + identifiedBy);
        try {
            query.execSql();
        } catch (const db::DatabaseError& e) {
            return e.message();
        }
        return {};
    }

    QTemporaryDir dir;
    // Initialised from `dir`, which therefore has to stay declared above it.
    QString path = dir.filePath(QStringLiteral("erp.db"));
};

TEST_P(RolePasswords, KeepTheirCaseInSetRole) {
    installConnectionHook();
    const QString password = QString::fromUtf8(GetParam().password);
    CreateOptions options;
    options.rolePassword = password;
    options.userPassword = QStringLiteral("login_pw");
    EXPECT_EQ(isValidRolePassword(password), GetParam().valid);
    if (!GetParam().valid) {
        EXPECT_THROW(createDatabase(path, options), core::Error);
        EXPECT_FALSE(QFile::exists(path));
        return;
    }
    createDatabase(path, options);
    EXPECT_EQ(setRole(password), QString());
    EXPECT_EQ(setRole(QLatin1Char('"') + password + QLatin1Char('"')), QString());
    // "ROLEPASSWORD" is tried as "rolepassword" and "RolePassword9" as "ROLEPASSWORD9"; "20261215"
    // has no letters, comes out equal and skips the check below.
    const QString otherCase =
        password == password.toUpper() ? password.toLower() : password.toUpper();
    if (otherCase != password) {
        EXPECT_EQ(setRole(otherCase),
                  QStringLiteral("ORA-01979: missing or invalid password for role 'VAREK_USER'"));
    }
}

// Cases are named by index because test names cannot hold characters such as quotes, spaces or
// '$'.
INSTANTIATE_TEST_SUITE_P(
    Cases, RolePasswords,
    testing::Values(PasswordCase{"ROLEPASSWORD", true}, PasswordCase{"rolepassword", true},
                    PasswordCase{"RolePassword9", true}, PasswordCase{"20261215", true},
                    PasswordCase{"9lives", true}, PasswordCase{"role_pass_1", true},
                    PasswordCase{"_Role", true}, PasswordCase{"Pa ss", false},
                    PasswordCase{"pass;DROP", false}, PasswordCase{"pa-ss", false},
                    PasswordCase{"pa\"ss", false}, PasswordCase{"pa'ss", false},
                    PasswordCase{"Sen\xC3\xA7"
                                 "a",
                                 false},
                    PasswordCase{"pa$s", false}),
    [](const auto& info) { return "case" + std::to_string(info.index); });

} // namespace
} // namespace erpdb::test
