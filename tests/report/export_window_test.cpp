// "Exportar" on the report window runs the report's statement and opens the family's
// export dialog over Q_Relatorio's rows, whose workbook a reader that is not ours (openpyxl)
// finds with one header row, amounts as numbers, dates as dates and columns that fit.
#include "forms/date_edit.h"
#include "forms/numedit.h"
#include "forms/relatorio_exportar.h"
#include "platform/db/query.h"
#include "platform/lang/dispatcher.h"
#include "window_fixture.h"

#include <QAbstractButton>
#include <QComboBox>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLineEdit>
#include <QProcess>
#include <QSet>
#include <QTemporaryDir>
#include <QTest>
#include <cmath>

namespace reporttest {
namespace {

// The first sheet of a workbook as openpyxl reads it: {"name", "rows", "widths" by column
// number}; dates read "D:<iso>", text "S:<text>", numbers stay numbers.
QJsonObject readFirstSheet(const QString& file) {
    // JSON has no date type, so the script tags dates with "D:" and texts with "S:"; a number
    // stored as text therefore shows up as "S:..." and not as a number. Widths are keyed from 0
    // (column A is "0") to match the field indexes of the query, and only columns with a width of
    // their own are listed.
    static const char* script = R"(
import json, sys, datetime, openpyxl
from openpyxl.utils import column_index_from_string
ws = openpyxl.load_workbook(sys.argv[1]).worksheets[0]
def cell(v):
    if v is None: return None
    if isinstance(v, datetime.datetime): return "D:" + v.isoformat()
    if isinstance(v, str): return "S:" + v
    return v
rows = [[cell(v) for v in row] for row in ws.iter_rows(values_only=True)]
widths = {str(column_index_from_string(k) - 1): d.width
          for k, d in ws.column_dimensions.items() if d.customWidth}
print(json.dumps({"name": ws.title, "rows": rows, "widths": widths}))
)";
    QProcess python;
    python.start(QStringLiteral("/usr/bin/python3"),
                 {QStringLiteral("-c"), QString::fromUtf8(script), file});
    python.waitForFinished(30000);
    EXPECT_EQ(python.exitCode(), 0) << python.readAllStandardError().toStdString();
    // If the script fails, its output doesn't parse and this is an empty object, so the caller's
    // checks on name and row count fail as well.
    return QJsonDocument::fromJson(python.readAllStandardOutput()).object();
}

// FilterWindowTest is already a test fixture, so only the parameter interface is added;
// TestWithParam would bring in a second Test base.
class ExportWindowTest : public ::testing::WithParamInterface<testpg::Backend>,
                         public FilterWindowTest {
protected:
    ExportWindowTest() : FilterWindowTest(GetParam(), 12) {}

    void SetUp() override {
        skipWithoutServer();
        // A skip or a fatal failure inside skipWithoutServer() returns only from that function, so
        // SetUp has to stop by itself.
        if (IsSkipped() || HasFatalFailure())
            return;
        ASSERT_TRUE(folder.isValid());
        // The export dialog is a hook shared by all forms of this class, not a member of the
        // window. It is installed before the window opens and passes the rows, the report and the
        // column count on to the real dialog.
        forms::TF_Print_Form5::SetExportDialog(
            [](db::Query& rows, reports::Report& report, int columns) {
                forms::TF_RelatorioExportar::Execute(rows, report, columns);
            });
        ASSERT_NO_FATAL_FAILURE(openWindow());
        window->deDataInicial->setText(QStringLiteral("01/01/2026"));
        window->deDataFinal->setText(QStringLiteral("31/01/2026"));
    }
    // The hook is static and would outlive this test, so it is cleared for whatever runs next in
    // the process.
    void TearDown() override { forms::TF_Print_Form5::SetExportDialog({}); }

    QTemporaryDir folder;
};

TEST_P(ExportWindowTest, ExportarSavesTheReportRowsAsAWorkbookThatFits) {
    ASSERT_TRUE(window->B_Exportar->isVisible());
    EXPECT_EQ(window->B_Exportar->text(), QStringLiteral("E&xportar"));
    const QString target = folder.filePath(QStringLiteral("conferencia.xlsx"));
    bool dialogShown = false;
    // Registered before the click on "Exportar", because a modal dialog keeps that click from
    // returning until it closes. The handler works inside it: it checks what the dialog was given,
    // types the path, clicks B_Localiza and leaves with Escape.
    whenModal([&](QDialog& dialog) {
        auto* exportar = qobject_cast<forms::TF_RelatorioExportar*>(&dialog);
        ASSERT_NE(exportar, nullptr);
        dialogShown = true;
        EXPECT_EQ(exportar->Q_Registro, &window->Q_Relatorio);
        EXPECT_EQ(exportar->ppRelatorio, &window->ppReport1);
        EXPECT_EQ(exportar->cxComboFormaExportar->currentText(), QStringLiteral("Excel"));
        exportar->caminho->setFocus();
        QTest::keyClicks(exportar->caminho, target);
        QTest::mouseClick(exportar->B_Localiza, Qt::LeftButton);
        QTest::keyClick(exportar, Qt::Key_Escape);
    });
    QTest::mouseClick(window->B_Exportar, Qt::LeftButton);
    // An ASSERT inside the handler leaves only the handler, so the flag tells the test whether the
    // right dialog came up; the errors and messages collected so far explain a miss.
    ASSERT_TRUE(dialogShown) << errors.join(QLatin1Char('\n')).toStdString()
                             << messageTexts().join(QLatin1Char('\n')).toStdString();
    ASSERT_TRUE(errors.isEmpty()) << errors.join(QLatin1Char('\n')).toStdString();
    ASSERT_EQ(messageTexts(), QStringList{QStringLiteral(
                                  "Exportação concluída! \r\nDeseja visualizar a planilha?")});

    // What the report read, to compare with the workbook.
    db::Query& q = window->Q_Relatorio;
    // Field order is column order in the workbook, so one index serves the query, the header and
    // the widths.
    QStringList names;
    for (int c = 0; c < q.fieldCount(); ++c)
        names << q.field(c).displayName();
    const int total = names.indexOf(QStringLiteral("VALOR_TOTAL"));
    const int booked = names.indexOf(QStringLiteral("DATA_LIVRO"));
    // indexOf gives -1 for a missing name, which must not go on to index the fields and the JSON
    // rows below.
    ASSERT_GE(total, 0);
    ASSERT_GE(booked, 0);
    QList<double> totals;
    // Rewinds the same query the dialog exported, so the totals line up with the sheet's rows in
    // order.
    for (q.first(); !q.eof(); q.next())
        totals << q.field(total).asFloat();
    ASSERT_FALSE(totals.isEmpty());

    const QJsonObject sheet = readFirstSheet(target);
    EXPECT_EQ(sheet[QStringLiteral("name")].toString(), QStringLiteral("Relatório"));
    const QJsonArray rows = sheet[QStringLiteral("rows")].toArray();
    ASSERT_EQ(rows.size(), totals.size() + 1) << "one header row, then one row per report row";
    const QJsonArray header = rows[0].toArray();
    ASSERT_EQ(header.size(), names.size());
    for (int c = 0; c < names.size(); ++c)
        EXPECT_EQ(header[c].toString(), QStringLiteral("S:") + names[c]);
    for (int r = 1; r < rows.size(); ++r) {
        const QJsonArray row = rows[r].toArray();
        ASSERT_TRUE(row[total].isDouble()) << "row " << r << " amount is not a number";
        EXPECT_NEAR(row[total].toDouble(), totals[r - 1], 0.005);
        EXPECT_TRUE(row[booked].toString().startsWith(QStringLiteral("D:2026-01-")))
            << "row " << r << " date: " << row[booked].toVariant().toString().toStdString();
    }
    // Every column at least as wide as its header and its widest value.
    const QJsonObject widths = sheet[QStringLiteral("widths")].toObject();
    for (int c = 0; c < names.size(); ++c) {
        qsizetype widest = names[c].size();
        for (int r = 1; r < rows.size(); ++r) {
            const QJsonValue v = rows[r].toArray()[c];
            // Only texts are measured, less the two characters of the "S:" tag: "S:VAREK" counts
            // 5. Numbers and dates don't take part.
            if (v.isString() && v.toString().startsWith(QStringLiteral("S:")))
                widest = std::max(widest, v.toString().size() - 2);
        }
        // A column with no width of its own is absent from the object and reads 0, so it fails
        // against its header's length.
        const double width = widths[QString::number(c)].toDouble();
        EXPECT_GE(width, static_cast<double>(widest)) << names[c].toStdString();
    }
}

// Alt+X in Portuguese and Spanish, Alt+T in English (where "E&xit" holds Alt+X): the key of
// "Exportar" opens the export dialog, and no two visible buttons share a key.
TEST_P(ExportWindowTest, ItsAcceleratorOpensTheExportDialogInEveryLanguage) {
    // Attached before the loop, so that each change of active language reaches the window's
    // captions and with them the accelerators.
    window->SetLanguageDispatcher(module->siLangDispatcher_Main);
    const std::pair<int, Qt::Key> languages[] = {{1, Qt::Key_X}, {2, Qt::Key_X}, {3, Qt::Key_T}};
    for (const auto& [language, key] : languages) {
        SCOPED_TRACE(language);
        module->siLangDispatcher_Main->setActiveLanguage(language);
        QStringList keys;
        for (const QAbstractButton* button : window->findChildren<forms::TSpeedButton*>())
            if (button->isVisible() && !button->shortcut().isEmpty())
                keys << button->shortcut().toString();
        // A set drops duplicates, so equal sizes mean that no key occurs twice.
        EXPECT_EQ(keys.size(), QSet<QString>(keys.begin(), keys.end()).size())
            << keys.join(u' ').toStdString();
        EXPECT_EQ(window->B_Exportar->shortcut(), QKeySequence(Qt::ALT | key));

        bool dialogShown = false;
        whenModal([&](QDialog& dialog) {
            dialogShown = qobject_cast<forms::TF_RelatorioExportar*>(&dialog) != nullptr;
            dialog.reject();
        });
        // Shortcuts act only in the active window, and the dialog of the previous language took
        // the activation away, so each round asks for it again.
        window->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(window.get()));
        ASSERT_NO_FATAL_FAILURE(focus(window->edFornecedor));
        // Sent to an edit field, so the accelerator is shown to work while the user is typing in
        // the form and not only from the button.
        QTest::keyClick(window->edFornecedor, key, Qt::AltModifier);
        // The dialog may come up after the key press has returned, so this waits up to 20 seconds
        // for the handler's flag. The window must still be visible afterwards: had the key reached
        // the exit button instead, it would have closed.
        EXPECT_TRUE(QTest::qWaitFor([&] { return dialogShown; }, 20000));
        EXPECT_TRUE(window->isVisible());
        testsupport::cancelPendingSteps();
    }
}

INSTANTIATE_TEST_SUITE_P(Backends, ExportWindowTest, testpg::backends(), testpg::backendName);

} // namespace
} // namespace reporttest
