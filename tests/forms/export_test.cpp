// The print form's export routines over a real dataset: workbooks read back with openpyxl,
// PDFs read back with pdftotext, the questions answered by recorded message boxes.

#include "export_fixture.h"
#include "platform/core/errors.h"
#include "platform/reports/pipeline.h"
#include "platform/reports/report.h"

#include <QDesktopServices>
#include <QFileInfo>
#include <QTest>
#include <QUrl>
#include <csignal>
#include <sys/resource.h>
#include <unistd.h>

namespace {

// exportar_excel2 ends in kConcluido, a question whose Yes opens the file, or in kErroArquivo. A
// good run of exportar_excel or exportar_pdf ends in kExportado instead. The tests compare whole
// texts, line breaks included.
const QString kConcluido =
    QString::fromUtf8("Exportação concluída! \r\nDeseja visualizar a planilha?");
const QString kErroArquivo = QString::fromUtf8("Erro ao Gerar Arquivo! Por favor verifique se esta "
                                               "instalado o programa: Office ou OpenOffice.");
const QString kSobrescrever = QString::fromUtf8(
    "O Arquivo informado já existe. \r\nDeseja sobrescrever o arquivo existente?");
const QString kExportado = QString::fromUtf8("Relatório exportado com sucesso");
const QString kSemPlanilha =
    QString::fromUtf8("Não foi possível iniciar o Microsoft Excel ou o OpenOffice.\r\nVerifique se "
                      "algum destes softwares estão instalado!");

// Builds one row in the shape readXlsx gives it, so that a whole sheet can be compared with a
// single EXPECT_EQ.
QJsonArray row(std::initializer_list<QJsonValue> cells) {
    return QJsonArray(cells);
}

// Receives the file URLs that the desktop would open.
class UrlRecorder : public QObject {
    Q_OBJECT
public:
    QList<QUrl> urls;
public slots:
    // QDesktopServices calls this by its name through the meta-object, so it has to stay a slot
    // called "open" that takes a QUrl.
    void open(const QUrl& url) { urls.append(url); }
};

// PATH reduced to one folder for the life of the object.
class ScopedPath {
public:
    // The environment belongs to the whole process: while the object lives, programs looked up by
    // bare name are found in this folder or not at all, and child processes inherit the same PATH.
    explicit ScopedPath(const QString& folder) : saved_(qgetenv("PATH")) {
        qputenv("PATH", folder.toLocal8Bit());
    }
    ~ScopedPath() { qputenv("PATH", saved_); }

private:
    QByteArray saved_;
};

} // namespace

TEST_F(ExportTest, Excel2WritesTypedValuesUnderDisplayNames) {
    open();
    // One field gets a display name and the others none, so the header row shows both cases:
    // "Descrição" for this one, the plain field name for the rest.
    query.fieldByName(QStringLiteral("DESCRICAO")).setDisplayName(QString::fromUtf8("Descrição"));
    const QString file = path(QStringLiteral("produtos.xlsx"));
    form.exportar_excel2(query, file);

    // The export walks the dataset itself and leaves it after the last record.
    EXPECT_TRUE(query.eof());
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_EQ(messages[0].text, kConcluido);
    EXPECT_EQ(messages[0].title, QString::fromUtf8(".:: Processo Concluído ::."));
    EXPECT_EQ(messages[0].icon, ui::Icon::Question);
    EXPECT_EQ(messages[0].buttons, ui::Yes | ui::No);

    const QJsonArray sheets = readXlsx(file);
    ASSERT_EQ(sheets.size(), 2);
    EXPECT_EQ(sheets[0]["name"].toString(), QString::fromUtf8("Relatório"));
    EXPECT_EQ(sheets[1]["name"].toString(), QStringLiteral("Sheet2"));
    EXPECT_TRUE(sheets[1]["rows"].toArray().isEmpty());
    // Values keep the type of their field: REFERENCIA is a text column, so "123", "01/02/2024" and
    // "=1+1" all come back as text. NULLs leave blank cells, and the time of day in CADASTRO
    // survives.
    const QJsonArray expected{
        row({"S:CODIGO", QString::fromUtf8("S:Descrição"), "S:PRECO", "S:CADASTRO",
             "S:REFERENCIA"}),
        row({1, "S:Parafuso", 12.5, "D:2024-02-01T00:00:00", "S:123"}),
        row({2, "S:Porca", QJsonValue::Null, "D:2024-03-15T14:30:00", "S:01/02/2024"}),
        row({3, QJsonValue::Null, 1234.75, QJsonValue::Null, "S:=1+1"}),
    };
    EXPECT_EQ(sheets[0]["rows"].toArray(), expected);
}

// An empty result still gets its header here, whereas exportar_excel writes nothing at all for one
// (see ExcelColumnCount).
TEST_F(ExportTest, Excel2EmptyDatasetGivesTheHeaderRowOnly) {
    open(QStringLiteral("WHERE CODIGO > 99"));
    const QString file = path(QStringLiteral("vazio.xlsx"));
    form.exportar_excel2(query, file);
    const QJsonArray sheets = readXlsx(file);
    ASSERT_EQ(sheets.size(), 2);
    EXPECT_EQ(
        sheets[0]["rows"].toArray(),
        QJsonArray({row({"S:CODIGO", "S:DESCRICAO", "S:PRECO", "S:CADASTRO", "S:REFERENCIA"})}));
}

TEST_F(ExportTest, Excel2OverwritesWithoutAskingAndAFailureKeepsTheFile) {
    const QString file = path(QStringLiteral("produtos.xlsx"));
    // Not a zip archive, so the "PK" that starts every .xlsx proves below that the file was
    // replaced.
    writeFile(file, "old contents");
    open();
    form.exportar_excel2(query, file);
    EXPECT_EQ(messageTexts(), QStringList({kConcluido}));
    const QByteArray good = readFile(file);
    EXPECT_TRUE(good.startsWith("PK"));

    // A dataset that cannot be read, and a folder that does not exist.
    messages.clear();
    // Three failures follow: a closed query with a good target, a closed query with a missing
    // folder, and an open query with a missing folder. Each gives one kErroArquivo and no
    // exception.
    query.close();
    form.exportar_excel2(query, file);
    form.exportar_excel2(query, path(QStringLiteral("nao/existe.xlsx")));
    open();
    form.exportar_excel2(query, path(QStringLiteral("nao/existe.xlsx")));
    EXPECT_EQ(messageTexts(), QStringList(3, kErroArquivo));
    EXPECT_EQ(messages[0].icon, ui::Icon::Information);
    // The first of the failed exports aimed at this file; it must not have truncated it before
    // finding the dataset closed.
    EXPECT_EQ(readFile(file), good);
    // Nothing is left behind beside the target.
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden),
              QStringList({"erp.db", "produtos.xlsx"}));
}

// A folder with a stand-in for xdg-mime that names `handler` as the application for every type
// (none when empty).
class FakeXdgMime {
public:
    // The script ignores its arguments. With a handler it runs `echo <handler>`; without one it
    // exits with success and prints nothing, so the lack of an application shows in the empty
    // output and not in the exit code.
    explicit FakeXdgMime(const QByteArray& handler) {
        QFile program(bin.filePath(QStringLiteral("xdg-mime")));
        EXPECT_TRUE(program.open(QIODevice::WriteOnly));
        program.write("#!/bin/sh\n" +
                      (handler.isEmpty() ? QByteArray("exit 0") : "echo " + handler) + "\n");
        // The file closes when the constructor returns, before an export can start it: Linux
        // refuses to execute a file that is still open for writing.
        program.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    }
    QString folder() const { return bin.path(); }

private:
    QTemporaryDir bin;
};

TEST_F(ExportTest, Excel2YesOpensTheFileWithTheDesktopHandler) {
    UrlRecorder recorder;
    // The handler is registered for the whole process and points at a local object, so it has to
    // be unset before the test returns.
    QDesktopServices::setUrlHandler(QStringLiteral("file"), &recorder, "open");
    answer = ui::Yes;
    open();
    const QString file = path(QStringLiteral("abrir.xlsx"));
    {
        // Declared before the PATH change, so PATH is restored first and the folder with the
        // script is removed after that.
        const FakeXdgMime calc("libreoffice-calc.desktop");
        ScopedPath onlyXdg(calc.folder());
        form.exportar_excel2(query, file);
    }
    QDesktopServices::unsetUrlHandler(QStringLiteral("file"));
    // Exactly one URL, that of the exported file; the desktop took it, so no warning follows the
    // question.
    EXPECT_EQ(recorder.urls, QList<QUrl>({QUrl::fromLocalFile(file)}));
    EXPECT_EQ(messageTexts(), QStringList({kConcluido}));
}

// xdg-open starts, and the desktop reports success, even when no application handles the
// type: the handler is asked for first, and its absence ends in the warning.
TEST_F(ExportTest, WithoutAnApplicationForTheTypeTheDesktopIsNotAskedAndTheUserIsWarned) {
    UrlRecorder recorder;
    QDesktopServices::setUrlHandler(QStringLiteral("file"), &recorder, "open");
    answer = ui::Yes;
    open();
    {
        const FakeXdgMime none("");
        // The folder holds nothing but xdg-mime, so the LibreOffice fallback cannot be found
        // either and kSemPlanilha is the one outcome left.
        ScopedPath onlyXdg(none.folder());
        form.exportar_excel2(query, path(QStringLiteral("abrir.xlsx")));
    }
    QDesktopServices::unsetUrlHandler(QStringLiteral("file"));
    EXPECT_TRUE(recorder.urls.isEmpty());
    EXPECT_EQ(messageTexts(), QStringList({kConcluido, kSemPlanilha}));
}

// A file its owner made read-only is not replaced, for root neither: the export says it
// failed and the file keeps its bytes and its mode.
TEST_F(ExportTest, AReadOnlyFileIsKeptWithItsMode) {
    reports::MemoryRowSource rows(QStringList{"NOME"});
    rows.append({core::Variant("Parafuso sextavado")});
    reports::DataPipeline pipeline(rows);
    reports::Report report;
    // The report keeps a pointer to the pipeline, which in turn was built on `rows`; both are
    // declared earlier so that they outlive it.
    report.pipeline = &pipeline;
    report.addBand(reports::BandKind::Detail, "detail", 6)
        .add<reports::DBText>("nome", QRectF(0, 0, 80, 5), "NOME");
    open();
    // The PDF export asks before it overwrites. Without Yes it would stop at the question and
    // never meet the read-only file.
    answer = ui::Yes;
    const QFile::Permissions readOnly = QFile::ReadOwner | QFile::ReadGroup | QFile::ReadOther;
    // QFile::permissions() also reports what the current user may do, in separate User bits that
    // depend on who runs the tests. They are masked out so that the stored mode alone is compared.
    const QFile::Permissions userBits = QFile::ReadUser | QFile::WriteUser | QFile::ExeUser;

    const QString xlsx = path(QStringLiteral("protegido.xlsx"));
    writeFile(xlsx, "kept");
    QFile::setPermissions(xlsx, readOnly);
    form.exportar_excel2(query, xlsx);
    // exportar_excel2 asks no overwrite question and tells the failure in a box, while
    // exportar_pdf below asks first and then throws.
    EXPECT_EQ(messageTexts(), QStringList({kErroArquivo}));
    EXPECT_EQ(readFile(xlsx), QByteArray("kept"));
    EXPECT_EQ(QFile::permissions(xlsx) & ~userBits, readOnly);

    messages.clear();
    const QString pdf = path(QStringLiteral("protegido.pdf"));
    writeFile(pdf, "kept");
    QFile::setPermissions(pdf, readOnly);
    try {
        form.exportar_pdf(report, pdf);
        // Reached only if the export returns normally, which would mean that the protected file
        // was accepted as a target.
        ADD_FAILURE() << "exported";
    } catch (const core::Error& error) {
        EXPECT_EQ(error.message(), QStringLiteral("Não foi possível gravar o arquivo \"%1\": o "
                                                  "arquivo está protegido contra gravação.")
                                       .arg(pdf));
    }
    EXPECT_EQ(messageTexts(), QStringList({kSobrescrever}));
    EXPECT_EQ(readFile(pdf), QByteArray("kept"));
    EXPECT_EQ(QFile::permissions(pdf) & ~userBits, readOnly);
    // The listing includes hidden files, so a temporary file left under a dotted name would show
    // up as well.
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden),
              QStringList({"erp.db", "protegido.pdf", "protegido.xlsx"}));
}

// With no xdg-mime on PATH there is no desktop handler to name, so the export looks for a
// `libreoffice` program, and with that missing too it ends in the warning.
TEST_F(ExportTest, OpeningFallsBackToLibreOfficeThenWarns) {
    answer = ui::Yes;
    open();
    const QString file = path(QStringLiteral("abrir.xlsx"));
    QTemporaryDir bin;
    const QString args = bin.filePath(QStringLiteral("args.txt"));
    {
        const QString program = bin.filePath(QStringLiteral("libreoffice"));
        // Stands in for LibreOffice and writes down its arguments. The interpreter has an absolute
        // path and `echo` is built into the shell, so the script works although PATH holds this
        // folder alone.
        writeFile(program, "#!/bin/sh\necho \"$@\" > " + args.toLocal8Bit() + "\n");
        QFile::setPermissions(program, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        ScopedPath onlyOffice(bin.path());
        form.exportar_excel2(query, file);
    }
    // The export does not wait for the program it starts. The shell creates args.txt empty before
    // echo fills it, so the wait is for a size above zero and not for the file to exist.
    EXPECT_TRUE(QTest::qWaitFor([&] { return QFileInfo(args).size() > 0; }, 10000));
    EXPECT_EQ(readFile(args).trimmed(), ("--calc " + file).toLocal8Bit());
    EXPECT_EQ(messageTexts(), QStringList({kConcluido}));

    messages.clear();
    QTemporaryDir empty;
    // Declared after `empty`, so PATH is restored before that folder is removed.
    ScopedPath nothing(empty.path());
    // The first export read the dataset to its end, so the query is opened again for the second.
    open();
    form.exportar_excel2(query, file);
    ASSERT_EQ(messageTexts(), QStringList({kConcluido, kSemPlanilha}));
    EXPECT_EQ(messages[1].title, QString::fromUtf8(".:: Advertência ::."));
    EXPECT_EQ(messages[1].icon, ui::Icon::Warning);
}

TEST_F(ExportTest, ExcelWritesValuesByTheirTextAndWidensColumns) {
    open();
    const QString file = path(QStringLiteral("automacao.xlsx"));
    // A count of 0 stands for every field. The target does not exist yet, so no overwrite question
    // comes before kExportado.
    form.exportar_excel(query, file, 0);
    EXPECT_EQ(messageTexts(), QStringList({kExportado}));
    EXPECT_EQ(messages[0].icon, ui::Icon::Information);
    // The pointer has to be back to the arrow once the export is over.
    EXPECT_EQ(form.cursor().shape(), Qt::ArrowCursor);

    const QJsonArray sheets = readXlsx(file);
    ASSERT_EQ(sheets.size(), 1);
    // Unlike exportar_excel2, this export goes by the text of a value: in the REFERENCIA column
    // "123" becomes a number and "01/02/2024" a date, read day first as 1 February. "=1+1" stays
    // text and is not turned into a formula.
    const QJsonArray expected{
        row({"S:CODIGO", "S:DESCRICAO", "S:PRECO", "S:CADASTRO", "S:REFERENCIA"}),
        row({1, "S:Parafuso", 12.5, "D:2024-02-01T00:00:00", 123}),
        row({2, "S:Porca", QJsonValue::Null, "D:2024-03-15T14:30:00", "D:2024-02-01T00:00:00"}),
        row({3, QJsonValue::Null, 1234.75, QJsonValue::Null, "S:=1+1"}),
    };
    EXPECT_EQ(sheets[0]["rows"].toArray(), expected);

    // Header longer than the default width: length + 3; a longer value: length + 10. The file
    // stores each width with the font's padding added (under one character).
    const QJsonObject widths = sheets[0]["widths"].toObject();
    // CODIGO and PRECO are short in header and values, so columns A and C keep the default width
    // and are not listed.
    EXPECT_EQ(widths.keys(), QStringList({"B", "D", "E"}));
    // DESCRICAO has 9 characters, 9 + 3 = 12; REFERENCIA has 10, 10 + 3 = 13; for CADASTRO a date
    // of 10 characters is longer than its header, 10 + 10 = 20.
    const std::pair<const char*, double> cases[] = {{"B", 12}, {"D", 20}, {"E", 13}};
    for (const auto& [column, width] : cases) {
        SCOPED_TRACE(column);
        EXPECT_GE(widths[QLatin1String(column)].toDouble(), width);
        EXPECT_LT(widths[QLatin1String(column)].toDouble(), width + 1);
    }
}

TEST_F(ExportTest, ExcelColumnCount) {
    struct Case {
        const char* name;
        const char* where;
        int count;
        int columns;   // header cells written
        int rowsTotal; // rows in the sheet
    };
    // Four rows are the header and the three products. A count of 2 keeps CODIGO and DESCRICAO,
    // the first two fields of the SELECT.
    const Case cases[] = {
        {"every field", "", 0, 5, 4},
        {"leading fields", "", 2, 2, 4},
        {"empty dataset: no header either", "WHERE CODIGO > 99", 0, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        open(QString::fromLatin1(c.where));
        const QString file = path(QStringLiteral("colunas.xlsx"));
        // `answer` is still No, so a workbook left by the previous case would bring up the
        // overwrite question, be kept, and then be read as if it were this case's result.
        QFile::remove(file);
        form.exportar_excel(query, file, c.count);
        const QJsonArray rows = readXlsx(file).at(0).toObject()["rows"].toArray();
        EXPECT_EQ(rows.size(), c.rowsTotal);
        // The empty dataset has no row 0 to look into.
        if (!rows.isEmpty()) {
            EXPECT_EQ(rows[0].toArray().size(), c.columns);
        }
    }
}

// The SELECT has five fields and six columns are asked for. The overwrite question comes before
// the failure, so Yes is needed to get that far; even then the existing file must keep its bytes.
TEST_F(ExportTest, ExcelWithMoreColumnsThanFieldsFailsAndRestoresTheCursor) {
    const QString file = path(QStringLiteral("colunas.xlsx"));
    writeFile(file, "kept");
    answer = ui::Yes;
    open();
    EXPECT_THROW(form.exportar_excel(query, file, 6), core::Error);
    EXPECT_EQ(form.cursor().shape(), Qt::ArrowCursor);
    EXPECT_EQ(readFile(file), QByteArray("kept"));
    EXPECT_EQ(messageTexts(), QStringList({kSobrescrever}));
}

// Relies on the fixture's default answer, No. exportar_excel2 is left out because it replaces
// files without asking.
TEST_F(ExportTest, NoToTheOverwriteQuestionKeepsTheFile) {
    reports::MemoryRowSource rows(QStringList{"ID"});
    rows.append({core::Variant(1)});
    reports::DataPipeline pipeline(rows);
    reports::Report report;
    report.pipeline = &pipeline;
    report.addBand(reports::BandKind::Detail, "detail", 5)
        .add<reports::DBText>("id", QRectF(0, 0, 20, 4), "ID");

    struct Case {
        const char* name;
        // Wraps exports with different parameters behind one signature, so that the loop below can
        // treat them alike.
        std::function<void(const QString&)> run;
    };
    const Case cases[] = {
        {"pdf",
         [&](const QString& file) {
             form.exportar_pdf(report, file);
         }},
        {"excel",
         [&](const QString& file) {
             form.exportar_excel(query, file, 0);
         }},
    };
    open();
    // The explicit length is needed because the data starts with a zero byte, where a constructor
    // that measures the string would stop and leave it empty.
    const QByteArray original("\x00\x01 not to be lost \xff", 20);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        messages.clear();
        // The case's name serves as the file name, without an extension: the question depends on
        // the file being there.
        const QString file = path(QString::fromLatin1(c.name));
        writeFile(file, original);
        c.run(file);
        EXPECT_EQ(readFile(file), original);
        ASSERT_EQ(messageTexts(), QStringList({kSobrescrever}));
        EXPECT_EQ(messages[0].icon, ui::Icon::Warning);
        EXPECT_EQ(messages[0].buttons, ui::Yes | ui::No);
    }
    // The refusal comes before the report is redirected to a PDF file, so its output device is
    // still the screen.
    EXPECT_EQ(report.deviceType, reports::DeviceType::Screen);
}

TEST_F(ExportTest, PdfExportPrintsToTheFileAndKeepsTheDevice) {
    reports::MemoryRowSource rows(QStringList{"NOME"});
    rows.append({core::Variant("Parafuso sextavado")});
    rows.append({core::Variant("Porca borboleta")});
    reports::DataPipeline pipeline(rows);
    reports::Report report;
    report.pipeline = &pipeline;
    report.addBand(reports::BandKind::Detail, "detail", 6)
        .add<reports::DBText>("nome", QRectF(0, 0, 80, 5), "NOME");

    const QString file = path(QStringLiteral("relatorio.pdf"));
    // No file exists yet, so nothing is asked and the default No does not matter.
    form.exportar_pdf(report, file);
    EXPECT_EQ(messageTexts(), QStringList({kExportado}));
    // The export sets the device, file name and dialog flag on the caller's report and leaves them
    // set afterwards.
    EXPECT_EQ(report.deviceType, reports::DeviceType::PdfFile);
    EXPECT_EQ(report.textFileName, file);
    EXPECT_FALSE(report.showPrintDialog);

    QProcess pdftotext;
    // The "-" makes pdftotext write the text to standard output, where the test reads it.
    pdftotext.start(QStringLiteral("pdftotext"), {file, QStringLiteral("-")});
    ASSERT_TRUE(pdftotext.waitForFinished(30000));
    const QString text = QString::fromUtf8(pdftotext.readAllStandardOutput());
    EXPECT_TRUE(text.contains(QStringLiteral("Parafuso sextavado")));
    EXPECT_TRUE(text.contains(QStringLiteral("Porca borboleta")));

    // Yes replaces the existing file.
    messages.clear();
    answer = ui::Yes;
    // The extra row appears in the second run alone, so finding it in the PDF proves that the file
    // was replaced and that the rows were read afresh.
    rows.append({core::Variant("Arruela lisa")});
    form.exportar_pdf(report, file);
    EXPECT_EQ(messageTexts(), QStringList({kSobrescrever, kExportado}));
    pdftotext.start(QStringLiteral("pdftotext"), {file, QStringLiteral("-")});
    ASSERT_TRUE(pdftotext.waitForFinished(30000));
    EXPECT_TRUE(pdftotext.readAllStandardOutput().contains("Arruela lisa"));
}

// A disk that fills up: writes past `bytes` fail with EFBIG, as on a full disk, for the life of
// the object.
class ScopedFileSizeLimit {
public:
    // SIGXFSZ is ignored before the limit drops, because its default action ends the process; once
    // ignored, an oversized write returns EFBIG instead. The soft limit alone is lowered: an
    // unprivileged process may raise it back up to the hard limit, but could not restore a lowered
    // hard one.
    explicit ScopedFileSizeLimit(rlim_t bytes) {
        getrlimit(RLIMIT_FSIZE, &saved_);
        previous_ = std::signal(SIGXFSZ, SIG_IGN);
        rlimit limit = saved_;
        limit.rlim_cur = bytes;
        setrlimit(RLIMIT_FSIZE, &limit);
    }
    // The limit goes back first, so that no write can raise the signal once its old handling is in
    // place again.
    ~ScopedFileSizeLimit() {
        setrlimit(RLIMIT_FSIZE, &saved_);
        std::signal(SIGXFSZ, previous_);
    }
    // A copy would restore the limit and the signal handler a second time, at the end of its own
    // life.
    ScopedFileSizeLimit(const ScopedFileSizeLimit&) = delete;
    ScopedFileSizeLimit& operator=(const ScopedFileSizeLimit&) = delete;

private:
    rlimit saved_{};
    void (*previous_)(int) = nullptr;
};

// Runs the three exports against two obstacles, a file size limit and a folder that refuses new
// files. In both, the failure must be told by a box or an exception and the earlier file must
// survive.
TEST_F(ExportTest, AFullDiskOrAReadOnlyFolderKeepsTheGoodFileAndSaysSo) {
    reports::MemoryRowSource rows(QStringList{"NOME"});
    for (int i = 0; i < 200; ++i)
        rows.append({core::Variant(QStringLiteral("Linha %1 do relatório exportado").arg(i))});
    reports::DataPipeline pipeline(rows);
    reports::Report report;
    report.pipeline = &pipeline;
    report.addBand(reports::BandKind::Detail, "detail", 6)
        .add<reports::DBText>("nome", QRectF(0, 0, 120, 5), "NOME");
    open();
    // Needed for the two exports that ask before overwriting; with No they would never try to
    // write.
    answer = ui::Yes;

    struct Export {
        const char* name;
        std::function<void(const QString&)> run;
    };
    const Export exports[] = {
        {"excel2.xlsx",
         [&](const QString& file) {
             form.exportar_excel2(query, file);
         }},
        {"excel.xlsx",
         [&](const QString& file) {
             form.exportar_excel(query, file, 0);
         }},
        {"relatorio.pdf",
         [&](const QString& file) {
             form.exportar_pdf(report, file);
         }},
    };
    const QByteArray good("the good file, not to be lost");
    // Holds the messages of caught exceptions, while `messages` holds the boxes; a failure may be
    // told either way. attempt() clears the boxes but not this list, so each caller clears it
    // beforehand.
    QStringList failures;
    const auto attempt = [&](const Export& e, const QString& file) {
        messages.clear();
        try {
            e.run(file);
        } catch (const core::Error& error) {
            failures << error.message();
        }
        // A failure is told, never reported as done.
        for (const QString& text : messageTexts())
            EXPECT_TRUE(text != kExportado && text != kConcluido) << e.name;
    };

    for (const Export& e : exports) {
        SCOPED_TRACE(e.name);
        const QString file = path(QString::fromLatin1(e.name));
        writeFile(file, good);
        failures.clear();
        {
            // Each export has to exceed these 1024 bytes to fail. The old file is written before
            // the limit starts, and the block ends it before anything is read back or checked.
            const ScopedFileSizeLimit full(1024);
            attempt(e, file);
        }
        EXPECT_EQ(readFile(file), good);
        EXPECT_TRUE(!failures.isEmpty() || messageTexts().contains(kErroArquivo))
            << "nothing said about the failed write";
        // In the user's words.
        for (const QString& failure : failures)
            EXPECT_TRUE(failure.startsWith(QStringLiteral("Não foi possível gravar o arquivo")))
                << failure.toStdString();
    }

    // A folder the process may not write into: made read-only, or a system folder when the
    // tests run as root (who writes anywhere the mode allows nothing).
    QTemporaryDir locked;
    // Mode bits do not hold root back, but /sys is a kernel file system in which even root cannot
    // create ordinary files.
    const QString folder = geteuid() == 0 ? QStringLiteral("/sys") : locked.path();
    if (geteuid() != 0) {
        // The old files must be in place before the folder is locked, since afterwards none can be
        // created in it.
        for (const Export& e : exports)
            writeFile(QDir(folder).filePath(QString::fromLatin1(e.name)), good);
        // This stops files from being created, renamed or removed in the folder, yet the files
        // themselves stay writable. An export that wrote straight into its target would succeed
        // here and fail the test.
        QFile::setPermissions(folder, QFile::ReadOwner | QFile::ExeOwner);
    }
    for (const Export& e : exports) {
        SCOPED_TRACE(e.name);
        const QString file = QDir(folder).filePath(QString::fromLatin1(e.name));
        failures.clear();
        attempt(e, file);
        EXPECT_TRUE(!failures.isEmpty() || messageTexts().contains(kErroArquivo));
        for (const QString& failure : failures)
            EXPECT_TRUE(failure.startsWith(QStringLiteral("Não foi possível gravar o arquivo")))
                << failure.toStdString();
        // In the folder used for root no earlier file was written, so the check is that none has
        // appeared.
        if (geteuid() != 0)
            EXPECT_EQ(readFile(file), good);
        else
            EXPECT_FALSE(QFile::exists(file));
    }
    if (geteuid() != 0) {
        // Write permission is given back so that QTemporaryDir can delete the contents. The three
        // entries are the old files, one for each export.
        QFile::setPermissions(folder, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        EXPECT_EQ(QDir(folder).entryList(QDir::Files | QDir::Hidden).size(), 3);
    }
    // Nothing half-written is left beside the targets.
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden),
              QStringList({"erp.db", "excel.xlsx", "excel2.xlsx", "relatorio.pdf"}));
}

TEST_F(ExportTest, ExportDialogRunsWhenRegistered) {
    reports::Report report;
    open();
    // With no dialog registered the call throws instead of doing nothing.
    EXPECT_THROW(form.exportar_relatorio(query, report, 3), core::Error);

    db::Query* seenQuery = nullptr;
    reports::Report* seenReport = nullptr;
    int seenCount = -1;
    // The dialog is registered on the class, not on this form, and the lambda refers to locals of
    // this test; it is cleared again below before they go out of scope.
    forms::TF_Print_Form5::SetExportDialog([&](db::Query& q, reports::Report& r, int count) {
        seenQuery = &q;
        seenReport = &r;
        seenCount = count;
    });
    form.exportar_relatorio(query, report, 3);
    forms::TF_Print_Form5::SetExportDialog({});
    // Comparing addresses shows that the dialog gets the caller's own query and report, not
    // copies.
    EXPECT_EQ(seenQuery, &query);
    EXPECT_EQ(seenReport, &report);
    EXPECT_EQ(seenCount, 3);
}

#include "export_test.moc"
