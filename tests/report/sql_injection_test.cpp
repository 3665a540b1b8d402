// Text typed into the report window and its lookup dialogs never becomes part of a statement:
// values travel as bind parameters, or are refused before they reach SQL.
#include "forms/date_edit.h"
#include "forms/numedit.h"
#include "platform/db/connection.h"
#include "platform/db/database.h"
#include "platform/db/query.h"
#include "platform/reports/printer_device.h"
#include "support/statement_recorder.h"
#include "window_fixture.h"

#include <QDialog>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>

namespace reporttest {
namespace {

// Each payload carries a made-up name (Q7ZX, INJ9K, W3QJ): were it spliced into a statement,
// the name would show in the statement's text however the dialect translation reprints it.
const QString kPayloads[] = {
    QStringLiteral("zz' OR Q7ZX = Q7ZX --"),
    QStringLiteral("\"; DELETE FROM INJ9K; --"),
    QStringLiteral("1) UNION SELECT ROWID, W3QJ FROM DUAL --"),
};

QStringList leaked(const QStringList& statements) {
    QStringList found;
    for (const QString& sql : statements)
        for (const char* name : {"Q7ZX", "INJ9K", "W3QJ"})
            if (sql.contains(QLatin1String(name), Qt::CaseInsensitive))
                found << sql;
    return found;
}

double noteCount() {
    db::Query query;
    query.setDatabaseName(QStringLiteral("Data_Base"));
    query.setSqlText(QStringLiteral("select count(*) from varek_mat.nota_entrada"));
    query.open();
    return query.field(0).asFloat();
}

TEST_F(FilterWindowTest, TypedTextNeverBecomesPartOfAStatement) {
    ASSERT_NO_FATAL_FAILURE(openWindow());
    const double notes = noteCount();
    // A run that got as far as printing would print to a file.
    QTemporaryDir folder;
    reports::setPrinterPdfFile(folder.filePath("run.pdf"));
    testsupport::StatementRecorder recorder(module->Database1->handle()->sqlite());

    for (const QString& payload : kPayloads) {
        SCOPED_TRACE(payload.toStdString());
        // Every lookup of the window, searched with the payload and then cancelled.
        for (QWidget* button :
             {static_cast<QWidget*>(window->sbFornecedor),
              static_cast<QWidget*>(window->sbCategoria), static_cast<QWidget*>(window->sbNota),
              static_cast<QWidget*>(window->B_Cfop)}) {
            whenModal([&](QDialog& dialog) {
                auto* word = dialog.findChild<QLineEdit*>(QStringLiteral("Word_Search"));
                if (word) {
                    word->setFocus();
                    QTest::keyClicks(word, payload);
                    QTest::keyClick(word, Qt::Key_Return);
                }
                dialog.reject();
            });
            QTest::mouseClick(button, Qt::LeftButton);
        }
        // Every text field of the window, then a run of the report.
        for (QWidget* field :
             {static_cast<QWidget*>(window->edFornecedor),
              static_cast<QWidget*>(window->edCategoria), static_cast<QWidget*>(window->edNota),
              static_cast<QWidget*>(window->deDataInicial),
              static_cast<QWidget*>(window->deDataFinal),
              static_cast<QWidget*>(window->MemoCfop)}) {
            field->setFocus();
            QTest::keyClicks(field, payload);
        }
        window->MemoCfop->setPlainText(payload);
        QTest::mouseClick(window->B_Imprime, Qt::LeftButton);
        window->MemoCfop->clear();
    }
    EXPECT_GT(recorder.statements().size(), 10) << "the lookups and the run reached the database";
    const QStringList found = leaked(recorder.statements());
    EXPECT_TRUE(found.isEmpty()) << found.join(QLatin1Char('\n')).toStdString();
    // A spliced payload that broke its statement fails before it runs; the database's error
    // names it. (Refusals of a typed value quote the value, which is fine.)
    const QStringList failed =
        leaked((errors + messageTexts()).filter(QRegularExpression(QStringLiteral("^ORA-"))));
    EXPECT_TRUE(failed.isEmpty()) << failed.join(QLatin1Char('\n')).toStdString();
    EXPECT_EQ(noteCount(), notes);
    reports::setPrinterPdfFile({});
}

} // namespace
} // namespace reporttest
