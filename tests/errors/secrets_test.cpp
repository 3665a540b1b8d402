// The login and role passwords never surface: not in an error's text, the exception window,
// its copied technical information, nor on stderr, whichever way the connection fails.
#include "errors/erro.h"
#include "errors_fixture.h"
#include "platform/core/errors.h"
#include "platform/db/database.h"
#include "platform/db/query.h"
#include "support/captured_stderr.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTest>
#include <QTextEdit>
#include <cstdio>

using errors::TF_Erro;

namespace {

using testsupport::CapturedStderr;

// Every text a user can see in the shown windows.
QStringList visibleTexts() {
    QStringList texts;
    // Covers all the top-level windows, not just F_Erro, so a text shown by some other visible
    // window is collected too.
    for (QWidget* top : QApplication::topLevelWidgets()) {
        if (!top->isVisible())
            continue;
        texts << top->windowTitle();
        for (auto* label : top->findChildren<QLabel*>())
            texts << label->text();
        for (auto* edit : top->findChildren<QLineEdit*>())
            texts << edit->text();
        for (auto* memo : top->findChildren<QPlainTextEdit*>())
            texts << memo->toPlainText();
        // QTextEdit and QPlainTextEdit are unrelated classes in Qt, so searching for one does not
        // find the other.
        for (auto* rich : top->findChildren<QTextEdit*>())
            texts << rich->toPlainText();
    }
    return texts;
}

class Secrets : public ErrorsTest {
protected:
    Secrets() { connect(); }

    // The error that `action` raises.
    QString failure(const std::function<void()>& action) {
        // Reduces a failure to the message text that the application would read from it. An action
        // that succeeds is a test failure in itself, because the path it stands for was not
        // exercised.
        try {
            action();
        } catch (const std::exception& error) {
            return core::messageOf(error);
        }
        ADD_FAILURE() << "nothing failed";
        return {};
    }

    // Runs `sql` on a connection opened with `params`.
    void runOn(const QStringList& params, const QString& sql) {
        // A separate database name keeps these attempts off the fixture's "Data_Base" session,
        // which the window still needs for its translation. The object is local, so it is gone
        // once the error has left the function.
        db::Database database;
        database.setDatabaseName(QStringLiteral("Secrets_Base"));
        database.setParams(params);
        db::Query query;
        query.setDatabaseName(QStringLiteral("Secrets_Base"));
        query.setSqlText(sql);
        query.execSql();
    }

    // Works on a copy of the valid parameters and replaces only the password line, so the password
    // is the sole reason for the login to fail.
    QStringList paramsWith(const QString& password) const {
        QStringList params = erp_.params();
        for (QString& line : params) {
            if (line.startsWith(QStringLiteral("PASSWORD=")))
                line = QStringLiteral("PASSWORD=") + password;
        }
        return params;
    }

    TF_Erro erro;
};

TEST_F(Secrets, NoFailingPathShowsOrPrintsAPassword) {
    // Invented values that are unlikely to occur in any message by chance, so a match means that
    // the password was passed on.
    const QString wrongLogin = QStringLiteral("wrong-login-7f3a9c");
    const QString wrongRole = QStringLiteral("WRONGROLE7F3A9C");
    // The real and the wrong passwords are all searched for on each path, not only the one that
    // the path uses.
    const QStringList secrets = {erp_.userPassword(), erp_.rolePassword(), wrongLogin, wrongRole};
    const QString setRole = QStringLiteral("SET ROLE VAREK_USER IDENTIFIED BY ");
    struct Path {
        const char* what;
        std::function<void()> action;
    };
    const Path paths[] = {
        {"a wrong role password",
         [&] {
             runOn(erp_.params(), setRole + wrongRole);
         }},
        {"the right role password in a failing statement",
         [&] {
             // The trailing " x" breaks the statement while the correct password stands in its
             // text, the case in which an error that quotes the statement would reveal it.
             runOn(erp_.params(), setRole + erp_.rolePassword() + QStringLiteral(" x"));
         }},
        {"a wrong login password",
         [&] {
             runOn(paramsWith(wrongLogin), "select 1 from dual");
         }},
        {"a missing database",
         [&] {
             QStringList params = erp_.params();
             // Overwrites the first entry, so it relies on erp_.params() listing the server name
             // first.
             params[0] = QStringLiteral("SERVER NAME=") + erp_.path() + QStringLiteral(".gone");
             runOn(params, QStringLiteral("select 1 from dual"));
         }},
    };
    for (const Path& path : paths) {
        // Created before the action and read after the window has closed, so it covers the failing
        // connection as well as the translation.
        CapturedStderr err;
        const QString message = failure(path.action);
        QStringList shown;
        QString copied;
        // The caught text is wrapped in a new error and sent through the window, as a user would
        // meet it.
        modalsDuring([&] { erro.Translate(&erro, core::Error(message)); },
                     [&](QWidget* modal) {
                         if (modal != &erro)
                             return;
                         EXPECT_TRUE(QTest::qWaitForWindowActive(&erro));
                         // Collected while the window is visible; afterwards visibleTexts() would
                         // skip it.
                         shown = visibleTexts();
                         erro.Copiarinformaestcnicas1->trigger();
                         copied = QGuiApplication::clipboard()->text();
                     });
        // Guards against an empty pass: if the window had not opened, no password could be found
        // in its texts either.
        EXPECT_FALSE(shown.isEmpty()) << path.what << ": the window did not show";
        // Likewise shows that the copy really holds this path's error before the absence of
        // passwords in it is given any weight.
        EXPECT_TRUE(copied.contains(message)) << path.what << ": " << copied.toStdString();
        const QString printed = err.text();
        for (const QString& secret : secrets) {
            // Compared without regard to case, since a password may be echoed in capitals inside a
            // statement or an identifier.
            EXPECT_FALSE(message.contains(secret, Qt::CaseInsensitive))
                << path.what << ": " << message.toStdString();
            EXPECT_FALSE(shown.join('\n').contains(secret, Qt::CaseInsensitive)) << path.what;
            EXPECT_FALSE(copied.contains(secret, Qt::CaseInsensitive))
                << path.what << ": " << copied.toStdString();
            EXPECT_FALSE(printed.contains(secret, Qt::CaseInsensitive))
                << path.what << ": " << printed.toStdString();
            EXPECT_FALSE(messages_.join('\n').contains(secret, Qt::CaseInsensitive)) << path.what;
        }
    }
}

} // namespace
