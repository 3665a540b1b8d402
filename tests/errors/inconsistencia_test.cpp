// The accounting inconsistency list: grid, captions, and the printed report.
#include "errors/inconsistencia.h"
#include "errors_fixture.h"
#include "platform/db/query.h"
#include "platform/db/query_model.h"
#include "platform/reports/filler.h"
#include "platform/reports/report.h"

#include <QHeaderView>
#include <QPrinter>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

namespace {

using List = errors::TF_ProcessarContabilizacaoInconsistencia;

// Numbered words make a lost, repeated or reordered piece visible when the text is compared. Words
// are added until the joined text has at least 400 characters, well past the grid's limit of 250.
QString longDescription() {
    QStringList words;
    for (int i = 1; words.join(QLatin1Char(' ')).size() < 400; ++i)
        words << QStringLiteral("conta%1-inválida").arg(i);
    return words.join(QLatin1Char(' '));
}

// Three rows, inserted out of date order and spread over two companies. The expected order 10, 11,
// 12 January therefore comes from the list's sorting, and the third row shows that company 2
// appears although the session is on company 1.
class Inconsistencias : public ErrorsTest {
protected:
    Inconsistencias() {
        connect();
        addInconsistency(1, QDate(2026, 1, 11), 77, QStringLiteral("NFE"), QStringLiteral("9001/1"),
                         longDescription());
        addInconsistency(1, QDate(2026, 1, 10), 75, QStringLiteral("NFE"), QStringLiteral("9000/1"),
                         QStringLiteral("CFOP 1111 inativo"));
        addInconsistency(2, QDate(2026, 1, 12), 76, QStringLiteral("CTE"), QStringLiteral("120/2"),
                         QStringLiteral("Conta contábil ausente"));
    }

    // The grid's cell texts of one column, by title.
    QStringList column(List& list, const QString& title) {
        // Reads what the model displays, so dates come back formatted. A title that matches no
        // column gives an empty list, which then fails the caller's comparison.
        QStringList values;
        const QAbstractItemModel* model = list.cxGrid1DBTableView1->model();
        for (int c = 0; c < model->columnCount(); ++c) {
            if (model->headerData(c, Qt::Horizontal).toString() != title)
                continue;
            for (int row = 0; row < model->rowCount(); ++row)
                values << model->index(row, c).data().toString();
        }
        return values;
    }
};

TEST_F(Inconsistencias, GridShowsTheColumnsInOrderWithTheirWidthsAndTheCount) {
    List list;
    const QHeaderView* header = list.cxGrid1DBTableView1->horizontalHeader();
    const QAbstractItemModel* model = list.cxGrid1DBTableView1->model();
    QStringList titles;
    // Walks the header in the order the user sees and maps each position to its model column,
    // since the two can differ.
    for (int visual = 0; visual < header->count(); ++visual) {
        const int logical = header->logicalIndex(visual);
        if (header->isSectionHidden(logical))
            continue;
        titles << model->headerData(logical, Qt::Horizontal).toString();
        // Only the first five widths are compared with kColumns; the description, in sixth place,
        // is left out.
        if (visual < 5) {
            EXPECT_EQ(header->sectionSize(logical), List::kColumns[visual].width) << visual;
        }
    }
    EXPECT_EQ(titles,
              QStringList({"Empresa", "Data", "Chave", "Espécie", "Documento", "Descrição"}));
    EXPECT_EQ(header->defaultAlignment(), Qt::AlignCenter);
    EXPECT_EQ(list.FooterText(), QStringLiteral("Total:3"));
    EXPECT_EQ(column(list, QStringLiteral("Data")),
              QStringList({"10/01/2026", "11/01/2026", "12/01/2026"}));
    EXPECT_EQ(column(list, QStringLiteral("Espécie")), QStringList({"NFE", "NFE", "CTE"}));
    EXPECT_EQ(list.windowTitle(), QStringLiteral("Inconsistências Contábeis"));
}

TEST_F(Inconsistencias, ALongDescriptionIsCutAt250InTheGrid) {
    List list;
    const QString full = longDescription();
    ASSERT_GT(full.size(), 250);
    // Row 1 is the long description: it is dated the 11th and sorts after the row of the 10th.
    EXPECT_EQ(column(list, QStringLiteral("Descrição")).at(1), full.left(250));
}

TEST_F(Inconsistencias, TheFooterCountsEveryRowWithThousandsSeparators) {
    // The recursive query counts from 1 to 1231. Together with the fixture's three rows that makes
    // 1234, shown as "1.234" under the Brazilian settings.
    execOnSession(QStringLiteral(
        R"(WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 1231)
           INSERT INTO "VAREK_FIS.INCONSISTENCIA_CONTABILIZACAO"
             (CODIGO_EMPRESA, DATA, CHAVE, ESPECIE, DOCUMENTO, DESCRICAO_ERRO)
           SELECT 1, '2026-02-01 00:00:00', i, 'NFE', i, 'x' FROM n;)"));
    List list;
    EXPECT_EQ(list.FooterText(), QStringLiteral("Total:1.234"));
    execOnSession(QStringLiteral(R"(DELETE FROM "VAREK_FIS.INCONSISTENCIA_CONTABILIZACAO";)"));
    // The rows were deleted behind the query's back, so it is closed and reopened to read the
    // table again before the footer is checked for zero.
    list.Q_Inconsistencia->close();
    list.Q_Inconsistencia->open();
    EXPECT_EQ(list.FooterText(), QStringLiteral("Total:0"));
}

TEST_F(Inconsistencias, CaptionsNameTheCurrentCompanyAndTheServersDateTwice) {
    const qint64 offsetDays = -400;
    // Moves the server's clock back 400 days, given in seconds. A caption built from this
    // machine's date would then differ from the expected one.
    erp_.setClockOffset(offsetDays * 86400);
    const QString today =
        QDate::currentDate().addDays(offsetDays).toString(QStringLiteral("dd/MM/yyyy"));
    // Company 1 gives its stored name "Empresa Teste" in capitals; zero and a negative code both
    // give "<Todas>".
    const struct {
        int company;
        QString caption;
    } cases[] = {{1, "EMPRESA TESTE"}, {0, "<Todas>"}, {-3, "<Todas>"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.company);
        // The current company belongs to the session, so each case reconnects before it builds its
        // list.
        connect(c.company);
        List list;
        EXPECT_EQ(list.sEmpresaContabil, c.caption);
        EXPECT_EQ(list.sPeriodoContabil, today + QStringLiteral(" a ") + today);
    }
    EXPECT_TRUE(messages_.isEmpty());
}

TEST_F(Inconsistencias, ACreationErrorGoesToTheDispatchAndTheWindowStillOpens) {
    // With the company table renamed, the lookup behind the captions fails, while the
    // inconsistency table stays readable.
    erp_.exec(QStringLiteral(R"(ALTER TABLE "VAREK_FIS.EMPRESA" RENAME TO "EMPRESA_FORA";)"));
    List list;
    EXPECT_EQ(messages_.size(), 1) << "the plain error box, no handler being installed";
    EXPECT_TRUE(list.sEmpresaContabil.isEmpty());
    EXPECT_TRUE(list.sPeriodoContabil.isEmpty());
    // The error during creation left both captions empty but did not stop the grid from loading
    // its three rows.
    EXPECT_EQ(list.FooterText(), QStringLiteral("Total:3"));
}

TEST_F(Inconsistencias, TheReportPrintsTheHeaderEveryRowAndTheWholeDescriptionWrapped) {
    List list;
    const std::vector<reports::Page> pages = reports::producePages(*list.Relatorio);
    // An ASSERT, because the checks below look at the first page only and take it to hold the
    // whole list.
    ASSERT_EQ(pages.size(), 1u);
    const reports::Page& page = pages.front();
    EXPECT_NEAR(page.size.width(), 210.079, 1e-6);
    EXPECT_NEAR(page.size.height(), 296.863, 1e-6);
    EXPECT_EQ(page.textsOf(QStringLiteral("pplbEmpresa")), QStringList({list.sEmpresaContabil}));
    EXPECT_EQ(page.textsOf(QStringLiteral("pplbPeriodo")), QStringList({list.sPeriodoContabil}));
    // The keys follow the date order of the grid: 75 on the 10th, 77 on the 11th, 76 on the 12th.
    EXPECT_EQ(page.textsOf(QStringLiteral("ppDBText3")), QStringList({"75", "77", "76"}));

    const QStringList memo = page.textsOf(QStringLiteral("ppDBMemo1"));
    // More than four runs means at least three for the long text, since the two short descriptions
    // take one each; this proves that it was wrapped.
    ASSERT_GT(memo.size(), 4);
    EXPECT_EQ(memo.first(), QStringLiteral("CFOP 1111 inativo"));
    EXPECT_EQ(memo.last(), QStringLiteral("Conta contábil ausente"));
    // Dropping the first and last run leaves the wrapped lines. Joined with spaces they must give
    // back the full text, beyond the 250 characters at which the grid cuts.
    EXPECT_EQ(memo.mid(1, memo.size() - 2).join(QLatin1Char(' ')), longDescription());

    // The long memo stretches its row: the next row starts below its last line.
    double memoBottom = 0;
    double lastRowTop = 0;
    for (const reports::TextRun* run : page.texts()) {
        // The last description is excluded, so the maximum is the lowest edge of the memos in the
        // first two rows.
        if (run->source == QLatin1String("ppDBMemo1") && run->text != memo.last())
            memoBottom = std::max(memoBottom, run->rect.bottom());
        if (run->source == QLatin1String("ppDBText3") && run->text == QLatin1String("76"))
            lastRowTop = run->rect.top();
    }
    // The small tolerance absorbs floating-point rounding when the row starts exactly where the
    // memo ends.
    EXPECT_GE(lastRowTop + 1e-6, memoBottom);
    EXPECT_EQ(page.textsOf(QStringLiteral("ppSystemVariable2")), QStringList({"1"}));
}

TEST_F(Inconsistencias, ImprimePrintsTheListOnThePrinter) {
    QTemporaryDir dir;
    const QString pdf = dir.filePath(QStringLiteral("inconsistencias.pdf"));
    ui::Responders printer;
    // Answers in place of the print dialog: it redirects the printer to a PDF file and returns
    // true, as if the user had accepted.
    printer.printDialog = [&pdf](QPrinter& target) {
        target.setOutputFormat(QPrinter::PdfFormat);
        target.setOutputFileName(pdf);
        return true;
    };
    const ui::ScopedResponders answer(printer);
    List list;
    list.B_Imprime->click();

    QProcess text;
    text.start(QStringLiteral("pdftotext"), {pdf, QStringLiteral("-")});
    // Also false when pdftotext cannot be started, so the test needs that program on the search
    // path.
    ASSERT_TRUE(text.waitForFinished(30000));
    // Runs of white space, line breaks included, become single spaces, so a phrase is still found
    // if the extraction split it over lines.
    const QString printed = QString::fromUtf8(text.readAllStandardOutput()).simplified();
    for (const QString& expected :
         {QStringLiteral("Relação Inconsistências Contabilização"),
          QStringLiteral("Empresa: EMPRESA TESTE"), QStringLiteral("CFOP 1111 inativo"),
          QStringLiteral("Varek - Sistemas Corporativos - RB"), QStringLiteral("Pag.:")})
        EXPECT_TRUE(printed.contains(expected)) << expected.toStdString() << "\n"
                                                << printed.toStdString();
    EXPECT_TRUE(printed.contains(QStringLiteral("conta1-inválida conta2-inválida")));
}

} // namespace
