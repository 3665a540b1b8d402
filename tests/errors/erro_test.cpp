// The exception window: both paths of Translate, closing, copying, and the dispatch.
#include "errors/erro.h"
#include "errors/inconsistencia.h"
#include "errors_fixture.h"
#include "platform/core/dispatch.h"
#include "platform/core/errors.h"
#include "platform/db/errors.h"
#include "platform/db/query.h"
#include "platform/ui/unattended.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QPlainTextEdit>
#include <QTest>
#include <sqlite3.h>

using errors::TF_Erro;
using errors::TF_ProcessarContabilizacaoInconsistencia;

namespace {

// The package calls as the session runs them.
const QString kGrava =
    QStringLiteral("SELECT VAREK_FIS__PKG_INCONSISTENCIA_CONTABIL__GRAVA_INCONSISTENCIA()");
// Both package names are looked up by statements() as case-insensitive substrings of the logged
// SQL, so each constant has to stay one contiguous piece of the text that reaches SQLite.
const QString kZera =
    QStringLiteral("SELECT VAREK_FIS__PKG_INCONSISTENCIA_CONTABIL__ZERA_INCONSISTENCIA()");

// Holds one exception window per test and the two helpers the tests share: translate() for errors
// that end in F_Erro, postingError() for a real failure of the posting package. Tests that expect
// the inconsistency list, or no window, call modalsDuring directly instead.
class Erro : public ErrorsTest {
protected:
    // The base constructor only names the database; without this call there would be no session
    // behind "Data_Base" for the translation or the package calls.
    Erro() { connect(); }

    // Translate under a watch: the texts shown by F_Erro, closing it with `close`.
    QStringList translate(const std::exception& error,
                          const std::function<void(TF_Erro&)>& close = {}) {
        // Filled from inside the modal callback, while the window is still open, because the texts
        // belong to the moment of display.
        QStringList shown;
        const QStringList modals = modalsDuring([&] { erro.Translate(&erro, error); },
                                                [&](QWidget* modal) {
                                                    // A different window is not recorded here, but it
                                                    // still counts in `modals`, so the size comparison
                                                    // below reports it.
                                                    if (modal != &erro)
                                                        return;
                                                    shown << erro.Memo1->toPlainText();
                                                    // Closers send keys and move the focus, which needs
                                                    // an active window; waiting here keeps them from
                                                    // acting too early.
                                                    EXPECT_TRUE(QTest::qWaitForWindowActive(&erro));
                                                    if (close)
                                                        close(erro);
                                                });
        EXPECT_EQ(modals.size(), shown.size()) << "another window opened";
        return shown;
    }

    // Raises the posting error of a note whose CFOP is inactive.
    db::DatabaseError postingError() {
        // The note is created through the ERP fixture but posted through "Data_Base", the same
        // session that Translate later reads the inconsistencies from.
        const qint64 note = erp_.addFailingPostingNote();
        db::Query post;
        post.setDatabaseName(QStringLiteral("Data_Base"));
        post.setSqlText(
            QStringLiteral("BEGIN VAREK_FIS.PKG_CONTABILIZACAO.CONTABILIZA_NOTA(%1); END;")
                .arg(note));
        try {
            post.execSql();
        } catch (const db::DatabaseError& e) {
            // Returned by value, so the error outlives the handler and a test can pass it to
            // Translate more than once.
            return e;
        }
        // Reached only when execSql() did not throw. The failure is non-fatal, so an empty error
        // is returned merely to give the caller a value.
        ADD_FAILURE() << "the posting did not fail";
        return db::DatabaseError(QString());
    }

    // The same window serves successive Translate calls within a test, which lets tests check that
    // one error's texts do not leak into the next.
    TF_Erro erro;
};

// The cases cover a translated code, an application error that only loses its "ORA-20001: "
// prefix, a text without a code, a lower-case marker, and an empty message. The empty one still
// opens a window: one shown text that is empty, not an empty list.
TEST_F(Erro, MessagePathShowsTheDatabasesTranslationAndKeepsTheRawMessage) {
    const struct {
        QString raw;
        QString shown;
    } cases[] = {
        {"ORA-00942: table or view does not exist",
         "Tabela ou visão inexistente ou sem permissão de acesso."},
        {"ORA-20001: Nota fiscal já escriturada", "Nota fiscal já escriturada"},
        {"'abc' is not a valid floating point value", "'abc' is not a valid floating point value"},
        {"ORA-20100: ctb_online - marcador em minúsculas", "ctb_online - marcador em minúsculas"},
        {"", ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.raw.toStdString());
        EXPECT_EQ(translate(core::Error(c.raw)), QStringList({c.shown}));
        // The text shown may be translated or shortened, but the technical message must equal the
        // raw input character for character.
        EXPECT_EQ(erro.sMensagemTecnica, c.raw);
        EXPECT_FALSE(erro.isVisible());
    }
    // Checked after all the cases: the lower-case "ctb_online" did not start the recording, so the
    // marker that selects the posting path is case-sensitive.
    EXPECT_TRUE(statements(kGrava).isEmpty());
}

TEST_F(Erro, EnterOkAndFecharCloseWithOk) {
    // The main Return key and the keypad Enter are different Qt key codes, hence a closer for each
    // beside the button and the menu action.
    const std::function<void(TF_Erro&)> closers[] = {
        [](TF_Erro& w) { QTest::keyClick(w.Memo1, Qt::Key_Return); },
        [](TF_Erro& w) { QTest::keyClick(w.Memo1, Qt::Key_Enter, Qt::KeypadModifier); },
        [](TF_Erro& w) { QTest::mouseClick(w.SpeedButton1, Qt::LeftButton); },
        [](TF_Erro& w) { w.Fechar1->trigger(); },
    };
    for (const auto& close : closers) {
        // -1 is neither Accepted nor Rejected, so an Accepted left by the previous closer cannot
        // satisfy the check at the end of this round.
        erro.setResult(-1);
        const QStringList shown =
            translate(core::Error(QStringLiteral("ORA-01403: no data found")), [&](TF_Erro& w) {
                // The keys are tried with the focus in the memo, the place where a text editor
                // could otherwise take them for itself.
                w.Memo1->setFocus();
                close(w);
                // Checked inside the callback: the window has to be hidden as soon as the key,
                // click or action returns.
                EXPECT_FALSE(w.isVisible());
            });
        EXPECT_EQ(shown, QStringList({"Nenhum registro encontrado."}));
        EXPECT_EQ(erro.result(), QDialog::Accepted);
    }
}

TEST_F(Erro, TwoErrorsInARowCopyOnlyTheSecond) {
    // Leaves a first error's texts in the window; any trace of ORA-01722 in the clipboard below
    // would show that they were not replaced.
    translate(core::Error(QStringLiteral("ORA-01722: invalid number")));
    const QStringList shown =
        translate(core::Error(QStringLiteral("ORA-20002: Período fechado\nlinha 2")),
                  [](TF_Erro& w) { w.Copiarinformaestcnicas1->trigger(); });
    // From "ORA-20002: Período fechado\nlinha 2" the window shows neither the code prefix nor the
    // second line.
    EXPECT_EQ(shown, QStringList({"Período fechado"}));
    // The copy joins both forms: the shortened text under the first heading, then the raw message
    // with its code and both lines under the second.
    EXPECT_EQ(QGuiApplication::clipboard()->text(),
              QStringLiteral("****** Mensagem Exibida ******\n"
                             "Período fechado\n\n"
                             "\n"
                             "****** Mensagem Técnica ******\n"
                             "ORA-20002: Período fechado\nlinha 2\n"));
}

// When the translation itself fails, the error that stopped the user's work stays in sight,
// untranslated, and the technical information adds why the translation failed.
TEST_F(Erro, AFailingTranslationStillShowsTheOriginalError) {
    // Detaching the prepared session forces the translation to open a connection from the
    // parameters set next, and these point below a directory that does not exist.
    database_.setHandle(nullptr);
    database_.setParams({QStringLiteral("SERVER NAME=") + erp_.path() + QStringLiteral(".gone/x"),
                         QStringLiteral("USER NAME=VAREK"), QStringLiteral("PASSWORD=x")});
    QString copied;
    const QStringList shown =
        translate(core::Error(QStringLiteral("ORA-01403: x")), [&](TF_Erro& w) {
            // The copy is taken while the window is open, since translate() returns only after it
            // has closed.
            w.Copiarinformaestcnicas1->trigger();
            copied = QGuiApplication::clipboard()->text();
        });
    EXPECT_EQ(shown, QStringList({"ORA-01403: x"}));
    // Order matters in the technical text: the original error comes first, on its own line, and
    // the reason for the failed translation follows it.
    EXPECT_TRUE(erro.sMensagemTecnica.startsWith(QStringLiteral("ORA-01403: x\n")))
        << erro.sMensagemTecnica.toStdString();
    EXPECT_TRUE(erro.sMensagemTecnica.contains(QStringLiteral("ORA-12154")))
        << erro.sMensagemTecnica.toStdString();
    EXPECT_TRUE(copied.contains(QStringLiteral("ORA-12154"))) << copied.toStdString();
    // The second failure is reported only within the window's technical text; it must not open a
    // message box of its own.
    EXPECT_TRUE(messages_.isEmpty());
}

// Where nobody can answer, the window is not shown: its texts go to the message facade.
TEST_F(Erro, WhereNobodyCanAnswerTheTextsGoToTheMessageFacade) {
    // The unattended switch is global. The destructor resets it even when the ASSERT below leaves
    // the test early, so later tests still get their windows.
    struct Unattended {
        Unattended() { ui::setUnattended(true); }
        ~Unattended() { ui::setUnattended(false); }
    } unattended;
    const db::DatabaseError posting = postingError();
    const QStringList modals = modalsDuring([&] {
        erro.Translate(&erro,
                       core::Error(QStringLiteral("ORA-00942: table or view does not exist")));
        erro.Translate(&erro, posting);
    });
    EXPECT_TRUE(modals.isEmpty());
    // An ASSERT, because the two index accesses that follow would run past the end of a shorter
    // list.
    ASSERT_EQ(messages_.size(), 2);
    // One message carries both texts: the translation, a line break, then the raw error.
    EXPECT_EQ(messages_[0], QStringLiteral("Tabela ou visão inexistente ou sem permissão de "
                                           "acesso.\nORA-00942: table or view does not exist"));
    EXPECT_TRUE(messages_[1].contains(QStringLiteral("CFOP"), Qt::CaseInsensitive))
        << messages_[1].toStdString();
    // The posting path clears its rows here too, although no list was opened for anybody to read.
    EXPECT_EQ(inconsistencyRows(), 0);
}

TEST_F(Erro, TheDispatchDropsTheSilentAbortAndHandsEverythingElseToTranslate) {
    // Stands in for the application's handler, so dispatch() hands the exceptions it catches to
    // this test's window.
    core::setExceptionHandler([this](const std::exception& e) { erro.Translate(&erro, e); });
    // The silent abort has to end inside dispatch(): no window opens, and the message check at the
    // end of the test also finds nothing.
    const QStringList aborted = modalsDuring([] { core::dispatch([] { core::abortSilently(); }); });
    const QStringList failed = modalsDuring(
        [] { core::dispatch([] { throw core::Error(QStringLiteral("ORA-01403: x")); }); });
    // The handler captures this fixture and is installed globally, so it is removed before the
    // fixture goes away.
    core::setExceptionHandler({});
    EXPECT_TRUE(aborted.isEmpty());
    EXPECT_EQ(failed, QStringList({"F_Erro"}));
    EXPECT_TRUE(messages_.isEmpty());
}

TEST_F(Erro, APostingErrorListsItsInconsistenciesThenClearsThem) {
    const db::DatabaseError error = postingError();
    // Checks the precondition: the upper-case marker in the message is what sends Translate down
    // the posting path.
    ASSERT_TRUE(core::messageOf(error).contains(QLatin1String("CTB_ONLINE")));
    // Drops the statements of the posting itself, so the counts below cover Translate alone.
    log_.clear();
    QString footer;
    int rows = 0;
    const QStringList modals =
        modalsDuring([&] { erro.Translate(&erro, error); },
                     [&](QWidget* modal) {
                         auto* list =
                             qobject_cast<TF_ProcessarContabilizacaoInconsistencia*>(modal);
                         // Inside the lambda an ASSERT leaves only the callback, not the test; it
                         // protects the uses of `list` that follow.
                         ASSERT_NE(list, nullptr);
                         // Row count and footer are copied out now, because the list is destroyed
                         // later in the test.
                         rows = list->Q_Inconsistencia->fetchedRowCount();
                         footer = list->FooterText();
                         QTest::keyClick(list->cxGrid1DBTableView1, Qt::Key_Escape);
                     });
    EXPECT_EQ(modals, QStringList({"F_ProcessarContabilizacaoInconsistencia"}));
    EXPECT_GT(rows, 0);
    EXPECT_EQ(footer, QStringLiteral("Total:%1").arg(rows));
    EXPECT_EQ(statements(kGrava).size(), 1);
    EXPECT_EQ(statements(kZera).size(), 1);
    // Log positions follow execution order, so the recording must have run before the clearing.
    EXPECT_LT(log_.indexOf(statements(kGrava).first()), log_.indexOf(statements(kZera).first()));
    EXPECT_EQ(inconsistencyRows(), 0);

    // Released once the message loop runs again; the pending inconsistencies are gone too.
    EXPECT_EQ(erro.findChildren<TF_ProcessarContabilizacaoInconsistencia*>().size(), 1);
    // No event loop runs in the test body, so the deferred deletion is delivered by hand. Until
    // then the closed list remains a child of `erro`.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(erro.findChildren<TF_ProcessarContabilizacaoInconsistencia*>().isEmpty());
    // The same error still carries the marker, but its inconsistencies were consumed by the first
    // call, so this time no list opens.
    EXPECT_TRUE(modalsDuring([&] { erro.Translate(&erro, error); }).isEmpty());
    // Neither pass through the posting path put anything into the technical message.
    EXPECT_TRUE(erro.sMensagemTecnica.isEmpty());
}

// "xCTB_ONLINEx" shows that the marker is found anywhere in the message, not just as a whole word.
// With no rows to list, both package calls still run once and the user sees nothing.
TEST_F(Erro, AMarkerWithoutRecordedRowsShowsNothingAndStillCleansUp) {
    const QStringList modals = modalsDuring(
        [&] { erro.Translate(&erro, core::Error(QStringLiteral("falha: xCTB_ONLINEx"))); });
    EXPECT_TRUE(modals.isEmpty());
    EXPECT_EQ(statements(kGrava).size(), 1);
    EXPECT_EQ(statements(kZera).size(), 1);
    EXPECT_TRUE(messages_.isEmpty());
}

TEST_F(Erro, ARefusedRecordingRaisesWithoutCleanUp) {
    connect(1, false); // no role: the package refuses
    // The new connection appends to the same log, so it is emptied to count only what Translate
    // runs.
    log_.clear();
    const QStringList modals = modalsDuring([&] {
        EXPECT_THROW(erro.Translate(&erro, core::Error(QStringLiteral("CTB_ONLINE"))),
                     db::DatabaseError);
    });
    EXPECT_TRUE(modals.isEmpty());
    // The refused call is still logged, because the trace reports a statement when it starts,
    // whatever its outcome.
    EXPECT_EQ(statements(kGrava).size(), 1);
    // The error leaves Translate before the clean-up: when the recording did not happen, there is
    // nothing of its own to clear.
    EXPECT_TRUE(statements(kZera).isEmpty());
}

// SQLite asks the authorizer while it compiles a statement, so a denied read makes the list's
// query fail before it returns a row. Other actions on the same table pass, which leaves the
// clean-up able to run.
int refuseReadingTheInconsistencies(void*, int action, const char* table, const char*, const char*,
                                    const char*) {
    // SQLite passes a null table name for some actions, so the pointer is tested before it is
    // compared.
    return action == SQLITE_READ && table &&
                   QByteArray(table) == "VAREK_FIS.INCONSISTENCIA_CONTABILIZACAO"
               ? SQLITE_DENY
               : SQLITE_OK;
}

// The list fails with one error; every later statement (the clean-up) is refused with another.
int failTheListThenEverything(void* state, int action, const char* table, const char*, const char*,
                              const char*) {
    // The flag lives in the test and is changed from here, which is how one callback can answer
    // differently before and after the list's failure.
    bool& listFailed = *static_cast<bool*>(state);
    if (listFailed)
        return SQLITE_DENY;
    if (action == SQLITE_READ && table &&
        QByteArray(table) == "VAREK_FIS.INCONSISTENCIA_CONTABILIZACAO") {
        listFailed = true;
        return 99; // not an answer an authorizer may give: "authorizer malfunction"
    }
    return SQLITE_OK;
}

TEST_F(Erro, AFailingCleanUpNeverReplacesTheListsError) {
    const db::DatabaseError error = postingError();
    bool listFailed = false;
    // Installed only after postingError(), since the posting needs the table and would otherwise
    // fail for the wrong reason.
    sqlite3_set_authorizer(connection_->sqlite(), failTheListThenEverything, &listFailed);
    QString raised;
    modalsDuring([&] {
        try {
            erro.Translate(&erro, error);
        } catch (const db::DatabaseError& e) {
            raised = e.message();
        }
    });
    // Removed before the row count, which reads the guarded table itself and would be denied as
    // well.
    sqlite3_set_authorizer(connection_->sqlite(), nullptr, nullptr);
    EXPECT_TRUE(listFailed);
    // Rows left behind prove that the clean-up really was refused; without this check the test
    // could pass with a clean-up that worked.
    EXPECT_GT(inconsistencyRows(), 0) << "the clean-up did not fail";
    // "malfunction" comes from the invalid answer 99 given to the list's query, whereas the
    // clean-up was refused with SQLITE_DENY, so the text tells which of the two errors was raised.
    EXPECT_TRUE(raised.contains(QStringLiteral("malfunction"))) << raised.toStdString();
}

TEST_F(Erro, AFailingListStillCleansUpThenRaises) {
    const db::DatabaseError error = postingError();
    sqlite3_set_authorizer(connection_->sqlite(), refuseReadingTheInconsistencies, nullptr);
    log_.clear();
    const QStringList modals =
        modalsDuring([&] { EXPECT_THROW(erro.Translate(&erro, error), db::DatabaseError); });
    EXPECT_TRUE(modals.isEmpty());
    EXPECT_EQ(statements(kZera).size(), 1);
    // Lifted first, because inconsistencyRows() reads the very table whose reading is denied.
    sqlite3_set_authorizer(connection_->sqlite(), nullptr, nullptr);
    EXPECT_EQ(inconsistencyRows(), 0);
}

} // namespace
