// The report run of the window: Q_Relatorio opened with the filters, the empty result refused
// for both buttons, the printed report and the preview, on demo data of January 2026.
#include "forms/date_edit.h"
#include "forms/numedit.h"
#include "forms/preview.h"
#include "platform/core/formatting.h"
#include "platform/db/connection.h"
#include "platform/db/database.h"
#include "platform/db/query.h"
#include "platform/lang/dispatcher.h"
#include "platform/reports/band.h"
#include "platform/reports/printer_device.h"
#include "platform/reports/report.h"
#include "platform/reports/viewer.h"
#include "support/failing_connection.h"
#include "support/fixture_sql.h"
#include "window_fixture.h"

#include <QCheckBox>
#include <QLabel>
#include <QPlainTextEdit>
#include <QProcess>
#include <QRegularExpression>
#include <QSet>
#include <QTemporaryDir>
#include <QTest>

namespace reporttest {
namespace {

// Runs one test body per backend on a window opened for January 2026. Tests click the real
// buttons, then compare the text of the PDF with the window's TotalValorContabil and the rows left
// in Q_Relatorio.
class ReportRunTest : public ::testing::WithParamInterface<testpg::Backend>,
                      public FilterWindowTest {
protected:
    // The number picks the base constructor that seeds demo notes, here 40, instead of the
    // hand-written rows of addFixtureRows.
    ReportRunTest() : FilterWindowTest(GetParam(), 40) {}

    void SetUp() override {
        skipWithoutServer();
        // A skip or a fatal failure in a called function leaves only that function, so it has to
        // be checked here. Without a server the constructor seeded no rows and no window can be
        // opened.
        if (IsSkipped() || HasFatalFailure())
            return;
        ASSERT_TRUE(folder.isValid());
        ASSERT_NO_FATAL_FAILURE(openWindow());
        setPeriod(QStringLiteral("01/01/2026"), QStringLiteral("31/01/2026"));
    }

    // The printer file is not part of the window and would outlast this test, still pointing into
    // a temporary folder that is deleted with the fixture.
    void TearDown() override { reports::setPrinterPdfFile({}); }

    void setPeriod(const QString& from, const QString& to) {
        window->deDataInicial->setText(from);
        window->deDataFinal->setText(to);
    }

    /// Prints with the printer sent to `name` in the test folder; returns the PDF's text.
    QString printTo(const QString& name) {
        // Use a new name for each run within a test: the file's existence is the sign that
        // something was printed, and a PDF left by an earlier run would be read as this one's.
        const QString pdf = folder.filePath(name);
        reports::setPrinterPdfFile(pdf);
        QTest::mouseClick(window->B_Imprime, Qt::LeftButton);
        // An empty string tells the caller that the click produced no PDF.
        if (!QFile::exists(pdf))
            return {};
        QProcess process;
        // With -layout the text keeps the printed lines together, so a label and its amounts can
        // be compared as one line; the final "-" sends the text to standard output.
        process.start(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), pdf, "-"});
        EXPECT_TRUE(process.waitForFinished(30000));
        return QString::fromUtf8(process.readAllStandardOutput());
    }

    /// The note values of Q_Relatorio's rows, each note counted once.
    double distinctNoteTotal() {
        // Each row carries the value of its whole note, so adding up every row would be wrong: one
        // note of 100 on two rows adds 100, not 200. The loop moves the query's own cursor and
        // leaves it at the end.
        db::Query& q = window->Q_Relatorio;
        QSet<double> seen;
        double total = 0;
        for (q.first(); !q.eof(); q.next()) {
            const double nota = q.fieldByName(QStringLiteral("SEQUENCIAL_NOTA_ENTRADA")).asFloat();
            if (!seen.contains(nota)) {
                seen.insert(nota);
                total += q.fieldByName(QStringLiteral("VALOR_TOTAL")).asFloat();
            }
        }
        return total;
    }

    QTemporaryDir folder;
};

// The demo notes lie outside June 2025, so the query opens without rows. Each button must then
// give one warning and stop before anything is printed or previewed.
TEST_P(ReportRunTest, EmptyResultIsRefusedForBothButtons) {
    setPeriod(QStringLiteral("01/06/2025"), QStringLiteral("30/06/2025"));
    const QString pdf = folder.filePath(QStringLiteral("empty.pdf"));
    reports::setPrinterPdfFile(pdf);
    for (QWidget* button :
         {static_cast<QWidget*>(window->B_Visualiza), static_cast<QWidget*>(window->B_Imprime)}) {
        // Cleared for each button, so that the count of one belongs to this click alone.
        messages.clear();
        QTest::mouseClick(button, Qt::LeftButton);
        ASSERT_EQ(messages.size(), 1u) << button->objectName().toStdString();
        EXPECT_EQ(messages[0].text, QStringLiteral("Não existem Notas de Entrada!"));
        EXPECT_EQ(messages[0].icon, ui::Icon::Warning);
        EXPECT_EQ(messages[0].buttons, unsigned(ui::Ok));
        // Open but empty shows that the refusal came from the query's result and not from a check
        // made before it ran.
        EXPECT_TRUE(window->Q_Relatorio.active());
        EXPECT_TRUE(window->Q_Relatorio.isEmpty());
    }
    EXPECT_FALSE(QFile::exists(pdf));
    EXPECT_EQ(forms::F_Preview, nullptr);
    EXPECT_TRUE(errors.isEmpty()) << errors.join(QLatin1Char('\n')).toStdString();
}

// Prints twice from one window. A total that was not reset between runs would pass the first
// comparison and come out doubled in the second.
TEST_P(ReportRunTest, PrintedReportCountsEachNoteOnceAndRepeatsItsTotals) {
    const QString first = printTo(QStringLiteral("first.pdf"));
    ASSERT_TRUE(errors.isEmpty()) << errors.join(QLatin1Char('\n')).toStdString();
    ASSERT_TRUE(messages.empty());
    EXPECT_TRUE(first.contains(QStringLiteral("Conferência Analítica - Entradas")));
    EXPECT_TRUE(first.contains(QStringLiteral("Totais:")));

    // The query stays open after the run, so the test can add up what the report read.
    ASSERT_TRUE(window->Q_Relatorio.active());
    const double expected = distinctNoteTotal();
    // With a total of zero the comparisons below would hold even if the report had added up
    // nothing.
    ASSERT_GT(expected, 0);
    EXPECT_DOUBLE_EQ(window->TotalValorContabil, expected);
    const QString totalText = core::numberText(expected, 2);
    EXPECT_TRUE(first.contains(totalText)) << totalText.toStdString();

    const QString second = printTo(QStringLiteral("second.pdf"));
    EXPECT_DOUBLE_EQ(window->TotalValorContabil, expected);
    // Takes the last "Totais:" up to the end of its line, so differences elsewhere, such as the
    // time in a footer, do not matter.
    const auto totalsLine = [](const QString& text) {
        const qsizetype at = text.lastIndexOf(QStringLiteral("Totais:"));
        return text.mid(at, text.indexOf(QLatin1Char('\n'), at) - at);
    };
    EXPECT_EQ(totalsLine(second), totalsLine(first));
}

// Faults injected into the file's connection.
class ReportRunOnFile : public ReportRunTest {};

// Works in three runs: a clean one measures where the detail rows lie, counted in database calls;
// the second loses the connection halfway through them; the third shows that the same window has
// recovered.
TEST_P(ReportRunOnFile, DatabaseLostMidReportEndsTheRunAndTheWindowWorksAfterwards) {
    sqlite3* db = module->Database1->handle()->sqlite();
    // Where the detail rows start and end, measured on a clean run, so the loss falls among them.
    long start = 0, summary = 0;
    double expected = 0;
    {
        // Only counts here, as no failure is armed. The block ends the probe before a second
        // FailingConnection is put on the same handle.
        testsupport::FailingConnection probe(db);
        // Wraps a report event so that it first stores the number of calls made so far and then
        // runs the handler it replaced. The old handler is copied into the lambda before the event
        // is overwritten, otherwise it would be lost.
        const auto mark = [&probe](std::function<void()>& event, long& at) {
            event = [&probe, &at, bound = event] {
                at = probe.calls();
                bound();
            };
        };
        auto& reportStart = window->ppReport1.beforePrint;
        auto& summaryStart = window->ppReport1.band(reports::BandKind::Summary)->beforePrint;
        const auto boundStart = reportStart;
        const auto boundSummary = summaryStart;
        mark(reportStart, start);
        mark(summaryStart, summary);
        printTo(QStringLiteral("clean.pdf"));
        // Both wrappers refer to the probe, which ends with this block, so the original handlers
        // must be back before then.
        reportStart = boundStart;
        summaryStart = boundSummary;
        expected = window->TotalValorContabil;
    }
    ASSERT_TRUE(errors.isEmpty()) << errors.join(QLatin1Char('\n')).toStdString();
    // Ensures a span wide enough to hit: with at least 21 calls between the marks, the loss comes
    // 10 or more calls after the start and as far from the summary.
    ASSERT_GT(summary - start, 20);

    {
        // Armed as the report starts: the work before it differs between the runs (the clean
        // run made translations and catalog reads that this one finds cached).
        testsupport::FailingConnection lost(db);
        auto& reportStart = window->ppReport1.beforePrint;
        const auto boundStart = reportStart;
        // Counts from the report's start. If the clean run had its marks at calls 50 and 90, half
        // is 20, and the connection fails once 20 more calls have been made.
        reportStart = [&lost, boundStart, half = (summary - start) / 2] {
            lost.failAfter(half);
            boundStart();
        };
        printTo(QStringLiteral("lost.pdf"));
        reportStart = boundStart;
    }
    // The loss must be reported once, not again for each row that could no longer be read.
    ASSERT_EQ(errors.size(), 1);
    EXPECT_TRUE(errors[0].startsWith(QStringLiteral("ORA-"))) << errors[0].toStdString();
    // A total between zero and the clean one proves that some detail rows were added up and others
    // were not, so the loss fell where it was aimed.
    EXPECT_GT(window->TotalValorContabil, 0) << "the loss came before the report started";
    EXPECT_LT(window->TotalValorContabil, expected) << "the report ran to its end";

    errors.clear();
    // The failing connection ended with its block, so this run can finish. Its total must be the
    // full one, with nothing carried over from the run that broke off.
    const QString again = printTo(QStringLiteral("again.pdf"));
    EXPECT_TRUE(errors.isEmpty()) << errors.join(QLatin1Char('\n')).toStdString();
    EXPECT_TRUE(messages.empty());
    EXPECT_DOUBLE_EQ(window->TotalValorContabil, expected);
    EXPECT_TRUE(again.contains(core::numberText(expected, 2)));
}

// The printed totals and the summary by CFOP, without the clock readings of the page footers.
QString summarySection(const QString& text) {
    // Two runs may fall in different minutes, so times such as 14:05 or 14:05:33 are cut out.
    // Dates are written with slashes and stay.
    static const QRegularExpression clock(QStringLiteral("\\d{2}:\\d{2}(:\\d{2})?"));
    return text.mid(text.lastIndexOf(QStringLiteral("Totais:"))).remove(clock);
}

// Compares the summary of an undisturbed run with that of a run during which a matching note is
// committed. Both must be equal, since the totals and the summary have to describe the same notes
// as the detail rows.
TEST_P(ReportRunTest, NoteCommittedByAnotherStationMidReportStaysOutOfItsSummary) {
    const QString clean = printTo(QStringLiteral("clean.pdf"));
    ASSERT_TRUE(errors.isEmpty()) << errors.join(QLatin1Char('\n')).toStdString();
    const double total = window->TotalValorContabil;
    ASSERT_GT(total, 0);
    // The run has already moved through this query, so the cursor is put back on a row before a
    // field is read.
    window->Q_Relatorio.first();
    const qint64 nota =
        window->Q_Relatorio.fieldByName(QStringLiteral("SEQUENCIAL_NOTA_ENTRADA")).asInteger();

    // After the detail rows, before the summary, another station books a copy of a listed note.
    auto& summaryStart = window->ppReport1.band(reports::BandKind::Summary)->beforePrint;
    const auto bound = summaryStart;
    // The copy keeps every column but its keys, so it passes the same filters as the original.
    // Adding 1000000 turns note 12 into 1000012, clear of the seeded keys. It is written through
    // erp, not through the window's database.
    summaryStart = [this, nota, bound] {
        erpdb::test::execFileSql(erp, QStringLiteral(R"(
            CREATE TEMP TABLE nota AS SELECT * FROM "VAREK_MAT.NOTA_ENTRADA"
                WHERE SEQUENCIAL_NOTA_ENTRADA = %1;
            CREATE TEMP TABLE tributo AS SELECT * FROM "VAREK_MAT.TRIBUTACAO_ENTRADA"
                WHERE SEQUENCIAL_NOTA_ENTRADA = %1;
            UPDATE nota SET SEQUENCIAL_NOTA_ENTRADA = SEQUENCIAL_NOTA_ENTRADA + 1000000;
            UPDATE tributo SET SEQUENCIAL_NOTA_ENTRADA = SEQUENCIAL_NOTA_ENTRADA + 1000000,
                               SEQUENCIAL_TRIBUTACAO = SEQUENCIAL_TRIBUTACAO + 1000000;
            INSERT INTO "VAREK_MAT.NOTA_ENTRADA" SELECT * FROM nota;
            INSERT INTO "VAREK_MAT.TRIBUTACAO_ENTRADA" SELECT * FROM tributo;
            DROP TABLE nota;
            DROP TABLE tributo;)")
                                          .arg(nota));
        bound();
    };
    const QString busy = printTo(QStringLiteral("busy.pdf"));
    // Put back before the third run, which would otherwise insert the same copy again under the
    // same keys.
    summaryStart = bound;
    ASSERT_TRUE(errors.isEmpty()) << errors.join(QLatin1Char('\n')).toStdString();
    EXPECT_DOUBLE_EQ(window->TotalValorContabil, total);
    EXPECT_EQ(summarySection(busy).toStdString(), summarySection(clean).toStdString())
        << "the summary counted a note that the detail rows never printed";

    // The copy was committed and qualifies: the next report lists and sums it.
    const QString after = printTo(QStringLiteral("after.pdf"));
    // Without this check, the equal summaries above could also mean that the inserted note never
    // matched the filters.
    EXPECT_GT(window->TotalValorContabil, total);
    EXPECT_NE(summarySection(after), summarySection(clean));
}

TEST_P(ReportRunTest, ControlsChangedWhileTheReportPrintsLeaveItsPagesAsTheRunStarted) {
    const QString clock = QStringLiteral("\\d{2}:\\d{2}(:\\d{2})?");
    const QString clean = printTo(QStringLiteral("clean.pdf")).remove(QRegularExpression(clock));
    ASSERT_TRUE(errors.isEmpty()) << errors.join(QLatin1Char('\n')).toStdString();
    // Makes sure that the summary by CFOP is in the compared text, because it is printed late,
    // well after the controls have changed.
    ASSERT_TRUE(clean.contains(QStringLiteral("RESUMO DE ENTRADA POR CFOP")));

    // Once production started, every filter the bands print or bind is changed.
    auto& reportStart = window->ppReport1.beforePrint;
    const auto bound = reportStart;
    reportStart = [this, bound] {
        // The original handler comes first and still sees the old values; the changes below are in
        // place before the bands print.
        bound();
        window->edNota->SetValue(1);
        // Check boxes are flipped rather than set, so they change whatever state the window opened
        // with.
        window->chkFiltrarDataCriacao->setChecked(!window->chkFiltrarDataCriacao->isChecked());
        window->MemoCfop->setPlainText(QStringLiteral("5102"));
        window->cbIncluirLivros->setChecked(!window->cbIncluirLivros->isChecked());
    };
    const QString changed =
        printTo(QStringLiteral("changed.pdf")).remove(QRegularExpression(clock));
    reportStart = bound;
    ASSERT_TRUE(errors.isEmpty()) << errors.join(QLatin1Char('\n')).toStdString();
    EXPECT_EQ(changed.toStdString(), clean.toStdString());
}

TEST_P(ReportRunOnFile, PreviewIsOwnedByTheWindowAndReleasedAfterwards) {
    bool shown = false;
    sqlite3* db = module->Database1->handle()->sqlite();
    // Must be registered before the click, which does not return until the preview is closed.
    whenModal([&](QDialog& dialog) {
        // SQLite reports 0 while a transaction is open, which is how the snapshot shows from
        // outside.
        EXPECT_EQ(sqlite3_get_autocommit(db), 0) << "the preview reads outside a snapshot";
        auto* preview = qobject_cast<forms::TF_Preview*>(&dialog);
        // A failed assertion leaves only this lambda. The flag below then stays false, and
        // whenModal rejects the dialog so that the click can return.
        ASSERT_NE(preview, nullptr);
        shown = true;
        EXPECT_EQ(preview, forms::F_Preview);
        EXPECT_EQ(preview->parent(), window.get());
        EXPECT_EQ(window->ppReport1.deviceType, reports::DeviceType::Screen);
        // Pages arrive while the event loop runs, so it waits in steps of 50 ms, for at most 100
        // steps or 5 seconds.
        for (int i = 0; i < 100 && preview->ppViewer1->pageCount() == 0; ++i)
            QTest::qWait(50);
        EXPECT_GT(preview->ppViewer1->pageCount(), 0);
        QTest::keyClick(preview, Qt::Key_Escape);
    });
    QTest::mouseClick(window->B_Visualiza, Qt::LeftButton);
    // Fails if the step never reached a preview, in which case its checks did not run either.
    EXPECT_TRUE(shown);
    EXPECT_NE(sqlite3_get_autocommit(db), 0) << "closing the preview left the snapshot open";
    EXPECT_EQ(forms::F_Preview, nullptr);
    EXPECT_TRUE(window->findChildren<forms::TF_Preview*>().isEmpty());
    EXPECT_TRUE(errors.isEmpty()) << errors.join(QLatin1Char('\n')).toStdString();
}

// The PDF's title, the print job and the file the print dialog suggests are named after the
// report and its period, in the window's language.
TEST_P(ReportRunOnFile, ThePdfIsNamedAfterTheReportAndItsPeriodInTheWindowsLanguage) {
    window->SetLanguageDispatcher(module->siLangDispatcher_Main);
    // Ends a day earlier than the period from SetUp, so a name built from anything but the current
    // fields would not match.
    setPeriod(QStringLiteral("01/01/2026"), QStringLiteral("30/01/2026"));
    const QString expected[] = {
        QStringLiteral("Conferência Analítica das Entradas 01/01/2026 a 30/01/2026"),
        QStringLiteral("Conferencia Analítica de las Entradas 01/01/2026 a 30/01/2026"),
        QStringLiteral("Analytical Check of Inbound Notes 01/01/2026 to 30/01/2026")};
    // Languages count from 1 and the array from 0, so language 3 is compared with expected[2], the
    // English title.
    for (int language = 1; language <= 3; ++language) {
        SCOPED_TRACE(language);
        module->siLangDispatcher_Main->setActiveLanguage(language);
        const QString name = QStringLiteral("title%1.pdf").arg(language);
        ASSERT_FALSE(printTo(name).isEmpty());
        QProcess info;
        info.start(QStringLiteral("pdfinfo"), {folder.filePath(name)});
        ASSERT_TRUE(info.waitForFinished(30000));
        const QString text = QString::fromUtf8(info.readAllStandardOutput());
        // The multiline option lets ^ and $ match at each line of pdfinfo's output. The group
        // holds what follows the spaces after "Title:"; without such a line it is empty and the
        // comparison fails.
        const QString title = QRegularExpression(QStringLiteral("^Title:\\s+(.*)$"),
                                                 QRegularExpression::MultilineOption)
                                  .match(text)
                                  .captured(1);
        EXPECT_EQ(title.toStdString(), expected[language - 1].toStdString());
        EXPECT_EQ(window->ppReport1.page.documentName.toStdString(),
                  expected[language - 1].toStdString());
    }
    EXPECT_TRUE(errors.isEmpty()) << errors.join(QLatin1Char('\n')).toStdString();
}

// The server ends the window's session (an administrator, a restart) while the report runs.
class ReportRunOnServer : public ReportRunTest {};

TEST_P(ReportRunOnServer, SessionEndedMidReportFailsOnceAndTheSameWindowPrintsAgain) {
    const QString clean = printTo(QStringLiteral("clean.pdf"));
    ASSERT_TRUE(errors.isEmpty()) << errors.join(QLatin1Char('\n')).toStdString();
    const double expected = window->TotalValorContabil;
    ASSERT_GT(expected, 0);

    // At the first detail row, before any summary ran or was sent ahead, every session of the
    // window's login ends. (Once the summaries are answered, a session's end comes too late
    // to spoil the report: it has every row it prints.)
    auto& detailStart = window->ppReport1.band(reports::BandKind::Detail)->beforePrint;
    const auto bound = detailStart;
    bool ended = false;
    detailStart = [this, bound, &ended] {
        // The event comes again with later detail rows. The flag limits the test to one loss, so a
        // second error could not be blamed on a second termination.
        if (!ended) {
            ended = true;
            // Given a timeout, pg_terminate_backend waits up to 5000 ms for each session to be
            // gone, so the report meets the loss on its next access. The last condition spares the
            // session that runs this statement.
            erp.exec(QStringLiteral(
                "SELECT pg_terminate_backend(pid, 5000) FROM pg_stat_activity WHERE datname = "
                "current_database() AND application_name = 'varek' AND pid <> pg_backend_pid()"));
        }
        bound();
    };
    const QString lost = printTo(QStringLiteral("lost.pdf"));
    // The wrapper refers to a local variable, while the window lives on until the fixture is
    // destroyed.
    detailStart = bound;
    ASSERT_EQ(errors.size(), 1) << errors.join(QLatin1Char('\n')).toStdString();
    EXPECT_TRUE(
        errors[0].startsWith(QStringLiteral("ORA-03113: end-of-file on communication channel")))
        << errors[0].toStdString();
    EXPECT_TRUE(lost.isEmpty()) << "a report cut short was printed";

    errors.clear();
    messages.clear();
    const QString again = printTo(QStringLiteral("again.pdf"));
    EXPECT_TRUE(errors.isEmpty()) << errors.join(QLatin1Char('\n')).toStdString();
    EXPECT_TRUE(messages.empty());
    EXPECT_DOUBLE_EQ(window->TotalValorContabil, expected);
    // Equal totals alone could hide a damaged summary by CFOP, so the whole closing section is
    // compared with the clean run.
    EXPECT_EQ(summarySection(again).toStdString(), summarySection(clean).toStdString());
}

INSTANTIATE_TEST_SUITE_P(Backends, ReportRunTest, testpg::backends(), testpg::backendName);
// These tests work on the sqlite3 handle of the window's database, so they cannot run on the
// server backend.
INSTANTIATE_TEST_SUITE_P(File, ReportRunOnFile, ::testing::Values(testpg::Backend::Sqlite),
                         testpg::backendName);
// Ending a session with pg_terminate_backend needs a PostgreSQL server.
INSTANTIATE_TEST_SUITE_P(Server, ReportRunOnServer, ::testing::Values(testpg::Backend::PostgreSql),
                         testpg::backendName);

} // namespace
} // namespace reporttest
