// The real plug-in, loaded with dlopen and driven through its three entry points as the ERP
// host drives it.
#include "erp_fixture.h"
#include "erpdb/erpdb.h"
#include "platform/core/datetime.h"
#include "platform/core/errors.h"
#include "platform/core/format_settings.h"
#include "platform/db/connection.h"
#include "platform/db/database.h"
#include "platform/db/errors.h"
#include "platform/db/hook.h"
#include "platform/db/query.h"
#include "platform/db/session.h"
#include "platform/ui/ui.h"
#include "scoped_env.h"
#include "support/modal.h"

#include <QApplication>
#include <QDir>
#include <QWidget>
#include <dlfcn.h>
#include <gtest/gtest.h>
#include <memory>
#include <sqlite3.h>

namespace {

using session::DeploymentSettings;
using sessiontest::ErpFixture;
using sessiontest::ScopedEnv;

// The server's clock and the local clock both start from this instant, so the difference between
// them is the offset alone.
const core::DateTime kLocalNow = core::DateTime::fromDateTime(2026, 1, 15, 12, 0, 0);

// SYSDATE of every connection: the fixed local time plus the ERP database's clock offset as
// the connection opens, so that the offsets at the 0.125-day boundary are exact.
void installFixedServerClock(const ErpFixture& erp) {
    // With true as its second argument, current_setting gives null for a missing setting instead
    // of an error; nullif does the same for an empty one, and coalesce then makes the offset 0.
    if (erp.backend() == testpg::Backend::PostgreSql) {
        // The server's function in the fixture's own database, over the offset the connection
        // read as it opened.
        erp.exec(QStringLiteral("CREATE OR REPLACE FUNCTION ora.ora_sysdate() RETURNS timestamp "
                                "LANGUAGE sql STABLE AS $$ SELECT timestamp '%1' + "
                                "coalesce(nullif(current_setting('varek.clock_offset_seconds', "
                                "true), '')::numeric, 0) * interval '1 second' $$")
                     .arg(kLocalNow.toQDateTime().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"))));
        return;
    }
    // SetUp calls this function for each test, but the static initialiser adds the hook once per
    // process. One hook serves every fixture because it takes the file's path from the
    // connection's own parameters.
    static const bool installed = [] {
        db::addConnectionHook([](sqlite3* connection, const db::ConnectParams& params) {
            sqlite3* file = nullptr;
            sqlite3_open_v2(QFile::encodeName(params.serverName()).constData(), &file,
                            SQLITE_OPEN_READONLY, nullptr);
            // The offset is read while the connection opens and then stays fixed for it; a later
            // change reaches only connections opened afterwards.
            const qint64 offset =
                erpdb::setting(file, QString::fromLatin1(erpdb::kClockOffsetSetting)).toLongLong();
            sqlite3_close(file);
            // SQLite owns this text through the function's user data and frees it with the last
            // callback, when the function goes away with its connection. An offset of 10800 gives
            // 2026-01-15 15:00:00.
            auto* server = new QByteArray(kLocalNow.toQDateTime()
                                              .addSecs(offset)
                                              .toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"))
                                              .toUtf8());
            sqlite3_create_function_v2(
                connection, "ORA_SYSDATE", 0, SQLITE_UTF8, server,
                [](sqlite3_context* context, int, sqlite3_value**) {
                    const auto* text = static_cast<const QByteArray*>(sqlite3_user_data(context));
                    // SQLITE_TRANSIENT makes SQLite take its own copy of the text, and -1 makes it
                    // measure the length up to the terminating zero.
                    sqlite3_result_text(context, text->constData(), -1, SQLITE_TRANSIENT);
                },
                nullptr, nullptr, [](void* text) { delete static_cast<QByteArray*>(text); });
        });
        return true;
    }();
    (void)installed;
}

// A deep copy: the plug-in's literal texts go away with the plug-in.
void recordDestruction(QObject* object, QStringList& destroyed) {
    // The connection has no receiver object, so it lasts as long as the watched object; the list,
    // captured by reference, must outlive it. The name is still readable because QObject emits
    // destroyed from its own destructor.
    QObject::connect(object, &QObject::destroyed, [&destroyed](QObject* o) {
        destroyed << QString::fromUtf8(o->objectName().toUtf8());
    });
}

// Hidden windows are found too, since topLevelWidgets also lists windows that are not shown. Gives
// null if no window has the name.
QWidget* findWindow(const QString& name) {
    for (QWidget* widget : QApplication::topLevelWidgets()) {
        if (widget->objectName() == name)
            return widget;
    }
    return nullptr;
}

// Counts existing windows, visible or not: closing a window lowers the count only if that also
// deletes it.
int countWindows(const QString& name) {
    int count = 0;
    for (QWidget* widget : QApplication::topLevelWidgets())
        count += widget->objectName() == name ? 1 : 0;
    return count;
}

// Records the language the plug-in's dispatcher switches to.
class LanguageRecorder : public QObject {
    Q_OBJECT
public:
    QList<int> languages;
public slots:
    // Must stay a slot taking one int: the tests know the dispatcher only as a QObject and connect
    // by signature text, which is matched at run time.
    void record(int language) { languages << language; }
};

// The plug-in over the host's session on both backends, with the same results.
class Plugin : public ::testing::TestWithParam<testpg::Backend> {
protected:
    // Members are built in the order of their declaration, so erp_ exists before the environment
    // variables take its path and password from it.
    Plugin()
        : erp_(GetParam()), server_(DeploymentSettings::kServerNameVar, erp_.path().toLocal8Bit()),
          user_(DeploymentSettings::kUserNameVar, ErpFixture::kUser),
          password_(DeploymentSettings::kPasswordVar, erp_.password().toLocal8Bit()),
          role_(DeploymentSettings::kRolePasswordVar, ErpFixture::kRolePassword),
          responders_([this] {
              ui::Responders responders;
              // Answers each message with Ok at once, so no box waits for a user, and keeps its
              // text for the test to compare.
              responders.message = [this](const ui::MessageRequest& request) {
                  messages_ << request.text;
                  return ui::Ok;
              };
              return responders;
          }()) {}

    void SetUp() override {
        VAREK_SKIP_WITHOUT_SERVER(erp_.serverUnavailable());
        // The clock comes before the connection: on SQLite, only connections opened after the hook
        // is added get the fixed ORA_SYSDATE.
        installFixedServerClock(erp_);
        hostDatabase_.setDatabaseName(QStringLiteral("Host_Base"));
        connectHost();
    }

    // Opens the host's connection (anew) and prepares its session as the host does. A former
    // connection stays open: the plug-in may still hold it until the next DBSync.
    void connectHost() {
        hostDatabase_.setHandle(nullptr);
        if (host_)
            retired_.push_back(std::move(host_));
        host_ = db::Connection::open(db::Session::defaultSession(),
                                     db::ConnectParams(erp_.connectLines()));
        hostDatabase_.setHandle(host_.get());
        // run() goes through Host_Base, so the new handle must already be set here.
        run(QStringLiteral("SET ROLE VAREK_USER IDENTIFIED BY ") +
            QString::fromLatin1(ErpFixture::kRolePassword));
        run(QStringLiteral("BEGIN VAREK.SET_NLS_PARAMETERS; END;"));
    }

    // This body runs before any member is destroyed, so the plug-in shuts down while the host's
    // connections, database and responders still exist. A test that has called libExit() or
    // unload() itself does not get that step a second time.
    ~Plugin() override {
        if (library_) {
            if (!exited_)
                libExit_();
            dlclose(library_);
        }
    }

    // The library is expected in the directory of the test program.
    static QString pluginPath() {
        return QDir(QCoreApplication::applicationDirPath())
            .filePath(QStringLiteral("libR50217_QX40661.so"));
    }

    void load() {
        // RTLD_NOW resolves every symbol here, so an unresolved one makes the load fail instead of
        // a later call.
        library_ = dlopen(QFile::encodeName(pluginPath()).constData(), RTLD_NOW | RTLD_LOCAL);
        ASSERT_NE(library_, nullptr) << dlerror();
        // The entry points are looked up by their plain names, so the plug-in must export them
        // with C linkage.
        dbSync_ = reinterpret_cast<void (*)(void*, void*, void*)>(dlsym(library_, "DBSync"));
        report_ = reinterpret_cast<void (*)(void*, bool)>(
            dlsym(library_, "Ex_F_RConferenciaAnaliticaEntradas"));
        libExit_ = reinterpret_cast<void (*)()>(dlsym(library_, "LibExit"));
        ASSERT_TRUE(dbSync_ && report_ && libExit_);
    }

    // Hands over the host's current connection; after connectHost() the plug-in learns of the new
    // one only through this call.
    void dbSync() { dbSync_(nullptr, host_.get(), nullptr); }
    void libExit() {
        libExit_();
        exited_ = true;
    }
    // Clearing the pointer keeps the destructor from closing the library again or calling into
    // code that is gone.
    void unload() {
        ASSERT_EQ(dlclose(library_), 0);
        library_ = nullptr;
    }

    // Runs on the host's session, so session state set here, such as the company, is what the
    // plug-in sees after DBSync.
    void run(const QString& sql) {
        db::Query query;
        query.setDatabaseName(QStringLiteral("Host_Base"));
        query.setSqlText(sql);
        query.execSql();
    }

    // Leaves one parameter for the next DBSync. Name LANGUAGE with value 3 is stored as
    // *BDE*LANGUAGE and arrives as LANGUAGE=3; order decides its place among the rows. The value
    // is bound, so quotes and semicolons in it reach the table unchanged.
    void stage(const QString& name, int order, const QString& value) {
        db::Query query;
        query.setDatabaseName(QStringLiteral("Host_Base"));
        query.setSqlText(QStringLiteral("insert into varek.varek_session (name, n_value, c_value) "
                                        "values (:name, :n_value, :c_value)"));
        query.paramByName(QStringLiteral("name")).setAsString(QStringLiteral("*BDE*") + name);
        query.paramByName(QStringLiteral("n_value")).setAsInteger(order);
        query.paramByName(QStringLiteral("c_value")).setAsString(value);
        query.execSql();
    }

    // Host and plug-in share the default session, which is how the test can see the plug-in's
    // database. Gives null once LibExit has run.
    static db::Database* pluginDatabase() {
        return db::Session::defaultSession().findDatabase(QStringLiteral("Data_Base"));
    }

    ErpFixture erp_;
    ScopedEnv server_;
    ScopedEnv user_;
    ScopedEnv password_;
    ScopedEnv role_;
    // Declared before responders_, whose callback appends to it, so it is destroyed after them.
    QStringList messages_;
    ui::ScopedResponders responders_;
    std::vector<std::unique_ptr<db::Connection>> retired_;
    std::unique_ptr<db::Connection> host_;
    // Declared after host_ and retired_, so it is destroyed before the connections it may refer
    // to.
    db::Database hostDatabase_;
    void* library_ = nullptr;
    bool exited_ = false;
    void (*dbSync_)(void*, void*, void*) = nullptr;
    void (*report_)(void*, bool) = nullptr;
    void (*libExit_)() = nullptr;
};

// Freeing has two stages: LibExit takes the search windows, the error window and the database,
// while unloading takes the report windows and F_PesquisaGlobal5Report. The host's session has to
// work after both.
TEST_P(Plugin, LoadCreatesTheLongLivedObjectsAndUnloadFreesThemInOrder) {
    // Starts from a different format, so the next check can only pass if loading itself sets
    // dd/mm/yyyy.
    core::formatSettings().shortDateFormat = QStringLiteral("mm/dd/yy");
    load();
    EXPECT_EQ(core::formatSettings().shortDateFormat, QStringLiteral("dd/mm/yyyy"));
    ASSERT_NE(pluginDatabase(), nullptr);
    EXPECT_FALSE(pluginDatabase()->connected());

    QStringList destroyed;
    // These windows exist, hidden, as soon as the library is loaded. The class name is checked
    // without its namespace: F_Erro must be a TF_Erro.
    for (const char* name : {"F_PesquisaGlobal", "F_PesquisaGlobal2", "F_PesquisaGlobal5",
                             "F_PesquisaGlobal5Report", "F_Erro"}) {
        QWidget* window = findWindow(QString::fromLatin1(name));
        ASSERT_NE(window, nullptr) << name;
        EXPECT_FALSE(window->isVisible()) << name;
        // Window classes may live in their family's namespace (lookup::TF_PesquisaGlobal5).
        EXPECT_EQ(QString::fromLatin1(window->metaObject()->className())
                      .section(QStringLiteral("::"), -1),
                  QString::fromLatin1(name).replace(0, 1, QStringLiteral("TF")))
            << name;
        recordDestruction(window, destroyed);
    }

    dbSync();
    EXPECT_EQ(pluginDatabase()->state(), db::Database::State::Adopted);
    // Each non-modal call creates a window of its own, so two calls leave two.
    report_(nullptr, false);
    report_(nullptr, false);
    EXPECT_EQ(countWindows(QStringLiteral("F_RConferenciaAnaliticaEntradas")), 2);
    for (QWidget* widget : QApplication::topLevelWidgets()) {
        if (widget->objectName() == QLatin1String("F_RConferenciaAnaliticaEntradas"))
            recordDestruction(widget, destroyed);
    }

    libExit();
    // The list is compared in order, and the two report windows and F_PesquisaGlobal5Report must
    // not be in it yet.
    EXPECT_EQ(destroyed, QStringList({"F_PesquisaGlobal", "F_PesquisaGlobal2", "F_PesquisaGlobal5",
                                      "F_Erro"}));
    EXPECT_EQ(pluginDatabase(), nullptr);
    // The library is still mapped, so the entry point can be called, but it must raise an error
    // instead of using freed objects.
    EXPECT_THROW(report_(nullptr, false), core::Error);
    // The adopted connection belongs to the host and must still run statements after the plug-in
    // has let go of it.
    run(QStringLiteral("BEGIN VAREK.PKG_VAREK.SET_EMPRESA(2); END;"));

    // From here on the list shows only what dlclose destroys.
    destroyed.clear();
    unload();
    EXPECT_EQ(destroyed,
              QStringList({"F_RConferenciaAnaliticaEntradas", "F_RConferenciaAnaliticaEntradas",
                           "F_PesquisaGlobal5Report"}));
    // With RTLD_NOLOAD, dlopen loads nothing and gives a handle only if the library is still in
    // memory, so null proves the unload.
    EXPECT_EQ(dlopen(QFile::encodeName(pluginPath()).constData(), RTLD_NOW | RTLD_NOLOAD), nullptr)
        << "the library stayed in memory after dlclose";
    run(QStringLiteral("BEGIN VAREK.PKG_VAREK.SET_EMPRESA(1); END;"));
}

// The limit is 0.125 day, or 10800 seconds. A server at 15:00:00 against a local 12:00:00 still
// opens the modal report; one second more gives the warning instead. The non-modal call opens its
// window even at 10801.
TEST_P(Plugin, ModalReportChecksTheServerClockStrictly) {
    const QString warning =
        QStringLiteral("Data/hora do servidor é muito diferente do computador local.");
    // The modal cases must come first: they expect no report window to remain, while the non-modal
    // cases leave closed ones behind.
    const struct {
        long long offset;
        bool modal;
        bool shown;
    } cases[] = {
        {10800, true, true},   {-10800, true, true}, {10801, true, false},
        {-10801, true, false}, {10801, false, true}, {-10801, false, true},
    };
    load();
    const core::ScopedClock clock(kLocalNow);
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.offset << (c.modal ? " modal" : " non-modal"));
        // The order matters: the offset is read as a connection opens, so a new connection has to
        // follow it, and DBSync then hands that connection to the plug-in.
        erp_.setClockOffset(c.offset);
        connectHost();
        dbSync();
        messages_.clear();
        if (c.modal) {
            // A modal report must be gone once the call returns, whether it was shown or refused,
            // so the count afterwards is 0.
            const QStringList shown = testsupport::modalsDuring([&] { report_(nullptr, true); });
            EXPECT_EQ(shown, c.shown
                                 ? QStringList{QStringLiteral("F_RConferenciaAnaliticaEntradas")}
                                 : QStringList{});
            EXPECT_EQ(messages_, c.shown ? QStringList() : QStringList({warning}));
            EXPECT_EQ(countWindows(QStringLiteral("F_RConferenciaAnaliticaEntradas")), 0);
        } else {
            // An earlier non-modal case has left its window, so the count is compared with the one
            // before the call: 0 to 1, then 1 to 2.
            const int before = countWindows(QStringLiteral("F_RConferenciaAnaliticaEntradas"));
            report_(nullptr, false);
            EXPECT_EQ(countWindows(QStringLiteral("F_RConferenciaAnaliticaEntradas")), before + 1);
            // Windows of earlier cases are closed and hidden, so the visible one is the window
            // just opened.
            QWidget* window = nullptr;
            for (QWidget* widget : QApplication::topLevelWidgets()) {
                if (widget->objectName() == QLatin1String("F_RConferenciaAnaliticaEntradas") &&
                    widget->isVisible())
                    window = widget;
            }
            ASSERT_NE(window, nullptr);
            EXPECT_TRUE(messages_.isEmpty());
            // Closing only hides a non-modal report; the object stays and is still counted.
            window->close();
            EXPECT_FALSE(window->isVisible());
            EXPECT_EQ(countWindows(QStringLiteral("F_RConferenciaAnaliticaEntradas")), before + 1);
        }
    }
}

TEST_P(Plugin, DBSyncTakesTheLanguageAndParametersTheHostStaged) {
    load();
    ASSERT_NE(pluginDatabase(), nullptr);
    // The dispatcher is reached by its object name under the parent it shares with the database.
    QObject* dispatcher =
        pluginDatabase()->parent()->findChild<QObject*>(QStringLiteral("siLangDispatcher_Main"));
    ASSERT_NE(dispatcher, nullptr);
    LanguageRecorder recorder;
    QObject::connect(dispatcher, SIGNAL(languageChanged(int)), &recorder, SLOT(record(int)));

    stage(QStringLiteral("LANGUAGE"), 1, QStringLiteral("3"));
    stage(QStringLiteral("USER NAME"), 2, QString::fromLatin1(ErpFixture::kUser));
    dbSync();
    // The parameters arrive as name=value lines in the order of n_value, without the *BDE* prefix.
    EXPECT_EQ(pluginDatabase()->params(),
              QStringList({"LANGUAGE=3", QStringLiteral("USER NAME=") + ErpFixture::kUser}));
    stage(QStringLiteral("LANGUAGE"), 1, QStringLiteral("abc"));
    dbSync();
    stage(QStringLiteral("LANGUAGE"), 1, QStringLiteral("2"));
    dbSync();
    // Each DBSync replaces the former parameters instead of adding to them: LANGUAGE=2 is gone
    // after this one.
    stage(QStringLiteral("DEFAULT COMPANY"), 1, QStringLiteral("3"));
    dbSync();
    EXPECT_EQ(pluginDatabase()->params(), QStringList({"DEFAULT COMPANY=3"}));
    stage(QStringLiteral("LANGUAGE"), 1, QStringLiteral("3"));
    dbSync();
    // The second call finds nothing staged, because the first has used up the rows.
    dbSync();
    EXPECT_TRUE(pluginDatabase()->params().isEmpty());
    // One entry for each DBSync: 3, then 1 for the unreadable abc, 2, 1 when only a company is
    // staged, 3, and 1 when nothing is staged.
    EXPECT_EQ(recorder.languages, QList<int>({3, 1, 2, 1, 3, 1}));

    db::Query staged;
    staged.setDatabaseName(QStringLiteral("Host_Base"));
    staged.setSqlText(QStringLiteral("select count(*) N from varek.varek_session"));
    staged.open();
    EXPECT_EQ(staged.field(0).asInteger(), 0);
}

TEST_P(Plugin, DBSyncWithGarbageParametersKeepsTheDefaultsAndRunsNone) {
    load();
    QObject* dispatcher =
        pluginDatabase()->parent()->findChild<QObject*>(QStringLiteral("siLangDispatcher_Main"));
    ASSERT_NE(dispatcher, nullptr);
    LanguageRecorder recorder;
    QObject::connect(dispatcher, SIGNAL(languageChanged(int)), &recorder, SLOT(record(int)));
    const QString drop = QStringLiteral("1; DROP TABLE \"VAREK_FIS.EMPRESA\"");
    // Far more digits than any integer type holds, so the conversion has to fail rather than wrap
    // round.
    const QString huge(4000, QLatin1Char('9'));
    struct Staged {
        QString name;
        QString value;
    };
    // Besides bad values, the cases cover a name staged twice, a line break that would forge a
    // second parameter line, and names that are empty or contain an equals sign themselves.
    const std::vector<std::vector<Staged>> cases = {
        {{"LANGUAGE", "x"}},
        {{"LANGUAGE", ""}},
        {{"LANGUAGE", huge}},
        {{"LANGUAGE", "x"}, {"LANGUAGE", "y"}},
        {{"DEFAULT COMPANY", drop}},
        {{"DEFAULT COMPANY", ""}},
        {{"DEFAULT COMPANY", huge}},
        {{"DEFAULT COMPANY", "2"}, {"DEFAULT COMPANY", drop}},
        {{"LANGUAGE", "3\nDEFAULT COMPANY=" + drop}},
        {{"", drop}, {"=", drop}, {"LANGUAGE=3", drop}},
    };
    for (const auto& staged : cases) {
        const std::string what = (staged[0].name + '=' + staged[0].value.left(40)).toStdString();
        for (std::size_t i = 0; i < staged.size(); ++i)
            stage(staged[i].name, int(i) + 1, staged[i].value);
        // Cleared after staging, so the log holds only what DBSync runs.
        sessiontest::statementLog().clear();
        recorder.languages.clear();
        dbSync();
        EXPECT_TRUE(messages_.isEmpty()) << what << ": " << messages_.join('\n').toStdString();
        // With no language recorded the index is -1 and value() gives its default of 1, so both no
        // change and a change back to 1 pass.
        EXPECT_EQ(recorder.languages.value(recorder.languages.size() - 1, 1), 1) << what;
        for (const auto& [connection, text] : sessiontest::statementLog())
            EXPECT_FALSE(text.contains(QLatin1String("DROP"), Qt::CaseInsensitive))
                << what << ": " << qPrintable(text);

        // The plug-in goes on over the host's session, and nothing was dropped.
        db::Query companies;
        companies.setDatabaseName(QStringLiteral("Data_Base"));
        companies.setSqlText(QStringLiteral("select count(*) N from varek_fis.empresa"));
        companies.open();
        EXPECT_EQ(companies.field(0).asInteger(), 3) << what;
        db::Query left;
        left.setDatabaseName(QStringLiteral("Host_Base"));
        left.setSqlText(QStringLiteral("select count(*) N from varek.varek_session"));
        left.open();
        EXPECT_EQ(left.field(0).asInteger(), 0) << what;
    }
}

// The plug-in first opens a connection of its own, then DBSync moves the same query to the host's
// session.
TEST_P(Plugin, QueryBeforeDBSyncConnectsByItselfThenRunsOnTheHostSession) {
    load();
    sessiontest::statementLog().clear();
    db::Query query;
    // Written in another case than Data_Base on purpose: database names are matched without regard
    // to case.
    query.setDatabaseName(QStringLiteral("DATA_BASE"));
    query.setSqlText(QStringLiteral("select VAREK.PKG_VAREK.GET_EMPRESA EMPRESA from dual"));
    query.open();
    EXPECT_EQ(pluginDatabase()->state(), db::Database::State::Own);
    EXPECT_EQ(query.field(0).asInteger(), 1);
    // Opening twice shows that the session is prepared once per connection, not once per query.
    query.close();
    query.open();

    QStringList afterConnect;
    for (const auto& [connection, text] : sessiontest::statementLog()) {
        EXPECT_NE(connection, sessiontest::logHandle(*host_));
        for (const char* call : {"ORA_SET_ROLE", "SET_NLS_PARAMETERS", "SET_EMPRESA"}) {
            if (text.contains(QLatin1String(call), Qt::CaseInsensitive))
                afterConnect << QString::fromLatin1(call);
        }
    }
    // Exactly one call of each, in this order, on the plug-in's own connection.
    EXPECT_EQ(afterConnect, QStringList({"ORA_SET_ROLE", "SET_NLS_PARAMETERS", "SET_EMPRESA"}));

    // The plug-in's own session has company 1, so reading 2 later proves that the query runs on
    // the host's session.
    run(QStringLiteral("BEGIN VAREK.PKG_VAREK.SET_EMPRESA(2); END;"));
    dbSync();
    // DBSync closes the queries that were open on the former connection; they have to be opened
    // again.
    EXPECT_FALSE(query.active());
    sessiontest::statementLog().clear();
    query.open();
    EXPECT_EQ(query.field(0).asInteger(), 2);
    // Without this check the loop below would pass on an empty log.
    ASSERT_FALSE(sessiontest::statementLog().empty());
    for (const auto& [connection, text] : sessiontest::statementLog()) {
        EXPECT_EQ(connection, sessiontest::logHandle(*host_)) << qPrintable(text);
        EXPECT_FALSE(text.contains(QLatin1String("ORA_SET_ROLE"), Qt::CaseInsensitive));
    }
}

TEST_P(Plugin, DBSyncRefusesAHandleOfAnotherSession) {
    load();
    // The foreign connection uses the same parameters as the host's, so only its session can be
    // the ground for refusal. The session is declared first, to outlive its connection.
    db::Session other(QStringLiteral("Other"));
    const std::unique_ptr<db::Connection> foreign =
        db::Connection::open(other, db::ConnectParams(erp_.connectLines()));
    EXPECT_THROW(dbSync_(nullptr, foreign.get(), nullptr), db::DatabaseError);
}

// GoogleTest expands parameterised tests when the program initialises, so the test below this line
// runs on these backends too.
INSTANTIATE_TEST_SUITE_P(Backends, Plugin, testpg::backends(), testpg::backendName);

} // namespace

#include "plugin_test.moc"

// The host of this test installs no translations: Qt's own texts follow the plug-in alone.
TEST_P(Plugin, QtsOwnTextsFollowTheStagedLanguageUntilLibExit) {
    // Looks the text up anew at each call, so it shows the translators installed at that moment;
    // no QLineEdit is needed.
    const auto undo = [] {
        return QCoreApplication::translate("QLineEdit", "&Undo");
    };
    // The starting point: without a translator, the lookup gives the source text back.
    ASSERT_EQ(undo(), QStringLiteral("&Undo"));
    load();
    stage(QStringLiteral("LANGUAGE"), 1, QStringLiteral("2"));
    dbSync();
    EXPECT_EQ(undo(), QStringLiteral("&Deshacer"));
    stage(QStringLiteral("LANGUAGE"), 1, QStringLiteral("3"));
    dbSync();
    // Language 3 gives Qt's source text, so the Spanish translation from the previous DBSync must
    // have been withdrawn.
    EXPECT_EQ(undo(), QStringLiteral("&Undo"));
    // Nothing staged: the first language.
    dbSync();
    EXPECT_EQ(undo(), QStringLiteral("&Desfazer"));
    // The plug-in's translation has to go with LibExit, so the host sees the source text again
    // while the library is still loaded.
    libExit();
    EXPECT_EQ(undo(), QStringLiteral("&Undo"));
}
