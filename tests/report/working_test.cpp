// A report run that takes long: the window says it is working while Q_Relatorio runs, takes no
// other input, and Esc or "Cancelar" stop the statement on the file and on the server, leaving
// the window as it was and able to run the report again.
#include "forms/date_edit.h"
#include "forms/numedit.h"
#include "forms/preview.h"
#include "platform/db/connection.h"
#include "platform/db/database.h"
#include "platform/db/query.h"
#include "platform/lang/dispatcher.h"
#include "platform/reports/printer_device.h"
#include "window_fixture.h"

#include <QApplication>
#include <QDeadlineTimer>
#include <QLabel>
#include <QTemporaryDir>
#include <QTest>
#include <QThread>
#include <QTimer>
#include <atomic>
#include <sqlite3.h>

namespace reporttest {
namespace {

// Holds the report's main statement at its start: on a file the statement's trace waits on
// the worker thread, on the server an administrator's lock on the notes keeps it waiting.
// Nothing here stops the statement: only the window's cancel does, and ranOn() tells when the
// statement went on after it instead.
class HeldStatement {
public:
    HeldStatement(erpdb::test::ErpDatabase& erp, db::Connection& connection)
        : erp_(erp), sqlite_(connection.sqlite()) {
        if (sqlite_) {
            sqlite3_trace_v2(sqlite_, SQLITE_TRACE_STMT | SQLITE_TRACE_ROW, &HeldStatement::trace,
                             this);
        } else {
            erp_.exec(QStringLiteral("BEGIN"));
            erp_.exec(QStringLiteral(
                "LOCK TABLE \"VAREK_MAT\".\"NOTA_ENTRADA\" IN ACCESS EXCLUSIVE MODE"));
        }
    }
    ~HeldStatement() {
        release();
        if (sqlite_)
            sqlite3_trace_v2(sqlite_, 0, nullptr, nullptr);
    }
    HeldStatement(const HeldStatement&) = delete;
    HeldStatement& operator=(const HeldStatement&) = delete;

    /// The person cancelled: the file's statement goes on from its start, where an interrupted
    /// one gives no row; the server's stays waiting on the lock for `patience` ms.
    void cancelled(int patience = 10000) {
        cancelled_ = true;
        if (!sqlite_)
            QTimer::singleShot(patience, &guard_, [this] {
                ranOn_ = true;
                release();
            });
    }
    void release() {
        if (released_.exchange(true) || sqlite_)
            return;
        erp_.exec(QStringLiteral("ROLLBACK"));
    }
    /// Whether the statement went on after the cancel (on the server: had to be let go).
    bool ranOn() const { return ranOn_; }
    /// Whether the statement waits now (the server's wait is not seen: true there).
    bool reached() const { return !sqlite_ || reached_; }

private:
    static int trace(unsigned event, void* self, void* statement, void*) {
        auto* held = static_cast<HeldStatement*>(self);
        if (QThread::currentThread() == qApp->thread())
            return 0;
        if (event == SQLITE_TRACE_ROW) {
            if (held->cancelled_)
                held->ranOn_ = true;
            return 0;
        }
        // The report's statement, not the catalog's reads of its tables.
        const QByteArray sql = QByteArray(sqlite3_sql(static_cast<sqlite3_stmt*>(statement)));
        if (sql.startsWith("PRAGMA") || !sql.toUpper().contains("TRIBUTACAO_ENTRADA"))
            return 0;
        held->reached_ = true;
        const QDeadlineTimer deadline(20000);
        while (!held->cancelled_ && !deadline.hasExpired())
            QThread::msleep(5);
        return 0;
    }

    erpdb::test::ErpDatabase& erp_;
    sqlite3* sqlite_;
    QObject guard_;
    std::atomic<bool> released_{false};
    std::atomic<bool> cancelled_{false};
    std::atomic<bool> ranOn_{false};
    std::atomic<bool> reached_{false};
};

class WorkingTest : public ::testing::WithParamInterface<testpg::Backend>, public FilterWindowTest {
protected:
    WorkingTest() : FilterWindowTest(GetParam(), 20) {}

    void SetUp() override {
        skipWithoutServer();
        if (IsSkipped() || HasFatalFailure())
            return;
        ASSERT_TRUE(folder.isValid());
        ASSERT_NO_FATAL_FAILURE(openWindow());
        window->deDataInicial->setText(QStringLiteral("01/01/2026"));
        window->deDataFinal->setText(QStringLiteral("31/01/2026"));
        pdf = folder.filePath(QStringLiteral("r.pdf"));
        reports::setPrinterPdfFile(pdf);
    }
    void TearDown() override { reports::setPrinterPdfFile({}); }

    static db::Connection* connection() {
        return db::openDatabase({}, QStringLiteral("Data_Base")).handle();
    }

    /// What the window showed while it waited, seen from a timer that runs during the wait.
    struct Seen {
        bool working = false;
        QString line;
        Qt::CursorShape cursor = Qt::ArrowCursor;
        QString typed;
        bool visibleButton = false;
        bool previewShown = false;
        bool ranOn = false;
    };

    /// Clicks `button` while the statement is held; once the window shows its working line,
    /// types into a code field (which must not take it), then `stop` cancels. Returns what
    /// the window showed.
    Seen clickAndStop(QWidget* button, const std::function<void()>& stop) {
        Seen seen;
        HeldStatement held(erp, *connection());
        QTimer poll;
        poll.setInterval(20);
        QObject::connect(&poll, &QTimer::timeout, [&] {
            if (!window->Panel_Trabalhando->isVisible() || !held.reached())
                return;
            poll.stop();
            seen.working = true;
            seen.line = window->L_Trabalhando->text();
            seen.cursor = window->cursor().shape();
            seen.visibleButton = window->B_Cancelar->isVisible();
            QTest::keyClicks(window->edFornecedor, QStringLiteral("7"));
            seen.typed = window->edFornecedor->text();
            stop();
            held.cancelled();
        });
        poll.start();
        // A run that was not stopped shows its preview: closed here, so the test fails
        // instead of waiting on it.
        whenModal([&seen](QDialog& dialog) {
            seen.previewShown = true;
            dialog.reject();
        });
        QTest::mouseClick(button, Qt::LeftButton);
        testsupport::cancelPendingSteps();
        seen.ranOn = held.ranOn();
        held.release();
        return seen;
    }

    void expectLeftAsItWas(const Seen& seen) {
        EXPECT_TRUE(seen.working) << "the window never said it was working";
        EXPECT_EQ(seen.line, QStringLiteral("Consultando notas…"));
        EXPECT_EQ(seen.cursor, Qt::WaitCursor);
        EXPECT_TRUE(seen.visibleButton);
        EXPECT_FALSE(seen.previewShown);
        EXPECT_FALSE(seen.ranOn) << "the statement went on after the cancel";
        EXPECT_EQ(seen.typed, QStringLiteral("0")) << "a key reached the window while it waited";
        EXPECT_TRUE(messages.empty()) << messageTexts().join(QLatin1Char('\n')).toStdString();
        EXPECT_TRUE(errors.isEmpty()) << errors.join(QLatin1Char('\n')).toStdString();
        EXPECT_FALSE(window->Panel_Trabalhando->isVisible());
        EXPECT_NE(window->cursor().shape(), Qt::WaitCursor);
        EXPECT_FALSE(window->Q_Relatorio.active());
        EXPECT_FALSE(QFile::exists(pdf));
        EXPECT_EQ(forms::F_Preview, nullptr);
        EXPECT_TRUE(window->isVisible());
    }

    /// The report runs to its end after a cancel: nothing was left behind.
    void expectRunsAgain() {
        QTest::mouseClick(window->B_Imprime, Qt::LeftButton);
        EXPECT_TRUE(errors.isEmpty()) << errors.join(QLatin1Char('\n')).toStdString();
        EXPECT_TRUE(QFile::exists(pdf));
        EXPECT_GT(window->TotalValorContabil, 0);
    }

    QTemporaryDir folder;
    QString pdf;
};

TEST_P(WorkingTest, EscStopsTheQueryOfVisualiza) {
    const Seen seen = clickAndStop(
        window->B_Visualiza, [] { QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape); });
    expectLeftAsItWas(seen);
    expectRunsAgain();
}

TEST_P(WorkingTest, CancelarStopsTheQueryOfImprime) {
    const Seen seen = clickAndStop(
        window->B_Imprime, [this] { QTest::mouseClick(window->B_Cancelar, Qt::LeftButton); });
    expectLeftAsItWas(seen);
    expectRunsAgain();
}

TEST_P(WorkingTest, TheLineSpeaksTheWindowsLanguage) {
    window->SetLanguageDispatcher(module->siLangDispatcher_Main);
    module->siLangDispatcher_Main->setActiveLanguage(3);
    const Seen seen = clickAndStop(
        window->B_Imprime, [this] { QTest::mouseClick(window->B_Cancelar, Qt::LeftButton); });
    EXPECT_EQ(seen.line, QStringLiteral("Reading the notes…"));
    EXPECT_EQ(window->B_Cancelar->text(), QStringLiteral("Cancel"));
}

INSTANTIATE_TEST_SUITE_P(Backends, WorkingTest, testpg::backends(), testpg::backendName);

} // namespace
} // namespace reporttest
