// The export dialog driven by keys and clicks: the format and path it hands to the print form's
// exports, the files those write (workbooks read back with openpyxl, PDFs with pdftotext), the
// real save dialog behind the browse button, and the dialog opened by the print form.

#include "export_fixture.h"
#include "forms/relatorio_exportar.h"
#include "platform/reports/pipeline.h"
#include "platform/reports/report.h"
#include "support/modal.h"

#include <QComboBox>
#include <QFileDialog>
#include <QLineEdit>
#include <QTest>

namespace {

using testsupport::whenModal;

// The message tests compare whole texts, so these constants must match the dialog's wording to the
// last space and line break.
const QString kSemCaminho =
    QString::fromUtf8("Não foi informado o caminho para salvar o arquivo. Por favor, verifique!");
const QString kConcluido =
    QString::fromUtf8("Exportação concluída! \r\nDeseja visualizar a planilha?");
const QString kExportado = QString::fromUtf8("Relatório exportado com sucesso");
const QString kErroArquivo = QString::fromUtf8("Erro ao Gerar Arquivo! Por favor verifique se esta "
                                               "instalado o programa: Office ou OpenOffice.");

// The working folder moved for the life of the object: relative paths land in the test's folder.
class ScopedCurrentDir {
public:
    // saved_ is filled in the initialiser list, before the folder changes. The working folder
    // belongs to the whole process, so the destructor must put it back for the tests that follow.
    explicit ScopedCurrentDir(const QString& folder) : saved_(QDir::currentPath()) {
        QDir::setCurrent(folder);
    }
    ~ScopedCurrentDir() { QDir::setCurrent(saved_); }

private:
    QString saved_;
};

// The dialog gets two separate sources: the query, and a report over two in-memory rows. Their
// texts differ ("Parafuso" against "Parafuso sextavado"), so what a test reads back from a file
// shows which source the format exported.
class RelatorioExportarTest : public ExportTest {
protected:
    // pipeline is built from rows, so rows must stay declared before it. The report in turn holds
    // a pointer to pipeline.
    RelatorioExportarTest() : rows(QStringList{"NOME"}), pipeline(rows) {
        rows.append({core::Variant("Parafuso sextavado")});
        rows.append({core::Variant("Porca borboleta")});
        report.pipeline = &pipeline;
        report.addBand(reports::BandKind::Detail, "detail", 6)
            .add<reports::DBText>("nome", QRectF(0, 0, 80, 5), "NOME");
        open();
        dialog.Q_Registro = &query;
        dialog.ppRelatorio = &report;
    }

    void show() {
        dialog.show();
        // Focus and key handling need an active window, so the helper waits for it. A failed
        // ASSERT here leaves only this helper, not the calling test.
        ASSERT_TRUE(QTest::qWaitForWindowActive(&dialog));
    }

    // Picks a format with the keyboard, as the user does in the closed list.
    void chooseFormat(int index) {
        dialog.cxComboFormaExportar->setFocus();
        // One key press moves one entry, which is enough for the two formats: Up reaches 0 and
        // Down reaches 1. At the end of the list the key changes nothing, so choosing the format
        // already selected also passes.
        const Qt::Key key = index == 0 ? Qt::Key_Up : Qt::Key_Down;
        QTest::keyClick(dialog.cxComboFormaExportar, key);
        ASSERT_EQ(dialog.cxComboFormaExportar->currentIndex(), index);
    }

    void typePath(const QString& text) {
        dialog.caminho->setFocus();
        // The old text is removed first, because keyClicks would otherwise add to what an earlier
        // step left in the field.
        dialog.caminho->selectAll();
        QTest::keyClick(dialog.caminho, Qt::Key_Delete);
        QTest::keyClicks(dialog.caminho, text);
    }

    void save() { QTest::mouseClick(dialog.B_Localiza, Qt::LeftButton); }

    QStringList filesWritten() const {
        // Hidden files are listed too, so a dot-named leftover would show up. Sorting by name lets
        // the tests compare with fixed lists, in which erp.db, the file already in the folder,
        // also appears.
        return QDir(dir.path()).entryList(QDir::Files | QDir::Hidden, QDir::Name);
    }

    static QString pdfText(const QString& file) {
        QProcess pdftotext;
        // The "-" sends the text to standard output instead of a file. If the program cannot
        // start, the wait returns false, the expectation fails and the returned text is empty.
        pdftotext.start(QStringLiteral("pdftotext"), {file, QStringLiteral("-")});
        EXPECT_TRUE(pdftotext.waitForFinished(30000));
        return QString::fromUtf8(pdftotext.readAllStandardOutput());
    }

    reports::MemoryRowSource rows;
    reports::DataPipeline pipeline;
    reports::Report report;
    forms::TF_RelatorioExportar dialog;
};

TEST_F(RelatorioExportarTest, EmptyPathIsRefusedAndNothingIsWritten) {
    show();
    // Taken before the first attempt and compared after each format, so a file left by either one
    // is noticed.
    const QStringList before = filesWritten();
    for (int format : {0, 1}) {
        SCOPED_TRACE(format);
        messages.clear();
        chooseFormat(format);
        save();
        // This has to be an ASSERT: the next lines index messages[0], which must exist.
        ASSERT_EQ(messageTexts(), QStringList({kSemCaminho}));
        EXPECT_EQ(messages[0].icon, ui::Icon::Information);
        EXPECT_EQ(messages[0].buttons, ui::Ok);
        // chooseFormat put the focus on the format list and nothing here moved it to the path
        // field, so finding it there shows that the refusal did.
        EXPECT_EQ(QApplication::focusWidget(), dialog.caminho);
        EXPECT_EQ(filesWritten(), before);
        EXPECT_TRUE(dialog.isVisible());
    }
}

TEST_F(RelatorioExportarTest, PdfAppendsTheSuffixToTheWholeText) {
    // The typed names are relative, so without this the PDFs would land wherever the test program
    // was started.
    const ScopedCurrentDir inTestFolder(dir.path());
    show();
    struct Case {
        const char* typed;
        const char* written;
    };
    // The backslashes are ordinary characters in a file name here, so the first case is one file
    // called C:\tmp\rel.pdf inside the test folder. The second shows that an existing suffix is
    // not recognised: rel.pdf becomes rel.pdf.pdf.
    const Case cases[] = {
        {"C:\\tmp\\rel", "C:\\tmp\\rel.pdf"},
        {"rel.pdf", "rel.pdf.pdf"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.typed);
        messages.clear();
        chooseFormat(1);
        typePath(QString::fromUtf8(c.typed));
        save();
        EXPECT_EQ(messageTexts(), QStringList({kExportado}));
        const QString written = path(QString::fromUtf8(c.written));
        ASSERT_TRUE(QFileInfo::exists(written)) << filesWritten().join(u' ').toStdString();
        const QString text = pdfText(written);
        EXPECT_TRUE(text.contains(QStringLiteral("Parafuso sextavado"))) << text.toStdString();
        EXPECT_TRUE(text.contains(QStringLiteral("Porca borboleta")));
        // The name exactly as typed must not exist, which rules out a second file without the
        // added suffix.
        EXPECT_FALSE(QFileInfo::exists(path(QString::fromUtf8(c.typed))));
        EXPECT_TRUE(dialog.isVisible());
    }
}

TEST_F(RelatorioExportarTest, ExcelWritesTheRowsToThePathUnchanged) {
    show();
    // Excel is already selected at showing. Going to PDF and back makes the export depend on the
    // current choice instead of the initial one.
    chooseFormat(1);
    chooseFormat(0);
    const QString file = path(QStringLiteral("produtos.xlsx"));
    typePath(file);
    save();
    EXPECT_EQ(messageTexts(), QStringList({kConcluido}));
    const QJsonArray sheets = readXlsx(file);
    // The workbook has two sheets; the checks below read the first.
    ASSERT_EQ(sheets.size(), 2);
    const QJsonObject sheet = sheets[0].toObject();
    EXPECT_EQ(sheet["name"].toString(), QString::fromUtf8("Relatório"));
    const QJsonArray rowsRead = sheet["rows"].toArray();
    // One heading row and three data rows.
    ASSERT_EQ(rowsRead.size(), 4);
    EXPECT_EQ(rowsRead[0].toArray()[1].toString(), QStringLiteral("S:DESCRICAO"));
    EXPECT_EQ(rowsRead[1].toArray()[1].toString(), QStringLiteral("S:Parafuso"));
    EXPECT_EQ(rowsRead[1].toArray()[2].toDouble(), 12.5);
    // The middle row has no value in this column, and its cell must stay empty instead of becoming
    // 0.
    EXPECT_TRUE(rowsRead[2].toArray()[2].isNull());
    EXPECT_EQ(rowsRead[3].toArray()[2].toDouble(), 1234.75);

    // A name without an extension keeps it: no ".xlsx" is added here.
    messages.clear();
    const QString bare = path(QStringLiteral("produtos"));
    typePath(bare);
    save();
    EXPECT_EQ(messageTexts(), QStringList({kConcluido}));
    // An xlsx workbook is a zip container, and those begin with the letters PK, so two bytes tell
    // a workbook from other content.
    EXPECT_TRUE(readFile(bare).startsWith("PK"));
    EXPECT_EQ(filesWritten(), QStringList({"erp.db", "produtos", "produtos.xlsx"}));
}

TEST_F(RelatorioExportarTest, ExcelFailureIsReportedAndTheDialogStaysOpen) {
    show();
    // The folders sem/pasta do not exist, so the workbook cannot be created. No format is chosen
    // because the dialog starts at Excel.
    typePath(path(QStringLiteral("sem/pasta/produtos.xlsx")));
    save();
    EXPECT_EQ(messageTexts(), QStringList({kErroArquivo}));
    EXPECT_TRUE(dialog.isVisible());
    EXPECT_EQ(filesWritten(), QStringList({"erp.db"}));
}

TEST_F(RelatorioExportarTest, BrowsedNameWithoutExtensionEndsInXlsx) {
    show();
    // An earlier path, so that the browse button has something to replace.
    typePath(QStringLiteral("anterior.xlsx"));
    const QString chosen = path(QStringLiteral("planilha"));
    bool answered = false;
    // The handler must be set before the click, since the click does not return until the save
    // dialog closes.
    whenModal([&](QDialog& shown) {
        auto* files = qobject_cast<QFileDialog*>(&shown);
        // An ASSERT in the lambda leaves only the lambda. The answered flag carries the failure
        // out to the test body.
        ASSERT_NE(files, nullptr);
        EXPECT_EQ(files->defaultSuffix(), QStringLiteral("xlsx"));
        // fileNameEdit is the object name of the name field inside Qt's own file dialog, so this
        // lookup does not work with a native one.
        auto* name = files->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
        ASSERT_NE(name, nullptr);
        name->setFocus();
        QTest::keyClicks(name, chosen);
        QTest::keyClick(name, Qt::Key_Return);
        answered = true;
    });
    QTest::mouseClick(dialog.b_arquivo, Qt::LeftButton);
    ASSERT_TRUE(answered);
    // The suffix comes from the save dialog's default: planilha returns as planilha.xlsx. A path
    // typed straight into the field gets no such addition.
    EXPECT_EQ(dialog.caminho->text(), chosen + QStringLiteral(".xlsx"));

    save();
    EXPECT_EQ(messageTexts(), QStringList({kConcluido}));
    EXPECT_EQ(readXlsx(chosen + QStringLiteral(".xlsx"))[0].toObject()["rows"].toArray().size(), 4);

    // Cancelling the save dialog keeps the path.
    whenModal([](QDialog& shown) { QTest::keyClick(&shown, Qt::Key_Escape); });
    QTest::mouseClick(dialog.b_arquivo, Qt::LeftButton);
    EXPECT_EQ(dialog.caminho->text(), chosen + QStringLiteral(".xlsx"));
}

TEST_F(RelatorioExportarTest, FormatStartsAtExcelAtEveryShowing) {
    show();
    EXPECT_EQ(dialog.cxComboFormaExportar->currentText(), QStringLiteral("Excel"));
    chooseFormat(1);
    // Escape is not used by the line edit, so it travels on to the dialog and closes it with PDF
    // still selected. The next showing must not remember that choice.
    QTest::keyClick(dialog.caminho, Qt::Key_Escape);
    ASSERT_FALSE(dialog.isVisible());
    show();
    EXPECT_EQ(dialog.cxComboFormaExportar->currentText(), QStringLiteral("Excel"));
    EXPECT_EQ(dialog.windowTitle(), QStringLiteral("Exportar"));
    EXPECT_EQ(dialog.B_Localiza->text(), QStringLiteral("&Salvar"));
    // The dialog itself is visible at this point, so a false here means the button was hidden on
    // its own account.
    EXPECT_FALSE(dialog.b_detalhe->isVisible());
    EXPECT_FALSE(dialog.b_imprime->isVisible());
}

TEST_F(RelatorioExportarTest, ThePrintFormOpensTheDialogModally) {
    // The hook is static and outlives this test, which is why it is cleared again after the
    // export.
    forms::TF_Print_Form5::SetExportDialog([](db::Query& q, reports::Report& r, int count) {
        forms::TF_RelatorioExportar::Execute(q, r, count);
    });
    const ScopedCurrentDir inTestFolder(dir.path());
    // Set up before exportar_relatorio, which blocks while the dialog is open. The dialog met here
    // is the one Execute shows, not the fixture's member.
    whenModal([&](QDialog& shown) {
        auto* opened = qobject_cast<forms::TF_RelatorioExportar*>(&shown);
        ASSERT_NE(opened, nullptr);
        EXPECT_EQ(opened->Q_Registro, &query);
        EXPECT_EQ(opened->ppRelatorio, &report);
        // The count given to exportar_relatorio below must arrive unchanged.
        EXPECT_EQ(opened->NumeroTotalColunas, 5);
        QTest::keyClick(opened->cxComboFormaExportar, Qt::Key_Down);
        opened->caminho->setFocus();
        QTest::keyClicks(opened->caminho, QStringLiteral("modal"));
        QTest::mouseClick(opened->B_Localiza, Qt::LeftButton);
        // Saving leaves the dialog open, so without this Escape exportar_relatorio would not
        // return.
        QTest::keyClick(opened->caminho, Qt::Key_Escape);
    });
    form.exportar_relatorio(query, report, 5);
    forms::TF_Print_Form5::SetExportDialog({});
    EXPECT_EQ(messageTexts(), QStringList({kExportado}));
    EXPECT_TRUE(pdfText(path(QStringLiteral("modal.pdf"))).contains(QStringLiteral("Porca")));
}

} // namespace
