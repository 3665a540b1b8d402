// Every window of the product, opened over demo data as a user meets it, shows its texts whole
// at the interface font: labels, buttons, check boxes, combo items, column titles, and the
// cells of the lookups' columns, which fit their contents.
#include "cut_text.h"
#include "errors/erro.h"
#include "errors/inconsistencia.h"
#include "forms/date_edit.h"
#include "forms/numedit.h"
#include "forms/preview.h"
#include "forms/relatorio_exportar.h"
#include "lookup/pesquisa_global.h"
#include "lookup/pesquisa_global2.h"
#include "lookup/pesquisa_global5_report.h"
#include "platform/core/errors.h"
#include "platform/db/query.h"
#include "platform/reports/viewer.h"
#include "report/filter_statements.h"
#include "support/modal.h"
#include "window_fixture.h"

#include <QComboBox>
#include <QDialog>
#include <QLineEdit>
#include <QTableView>
#include <QTest>

namespace reporttest {
using errors::TF_Erro;
using errors::TF_ProcessarContabilizacaoInconsistencia;

namespace {

class WindowsReadWhole : public FilterWindowTest {
protected:
    WindowsReadWhole() : FilterWindowTest(testpg::Backend::Sqlite, 40) {}

    // Fails with the texts `window` shows cut; its grids count as fitted to their contents.
    static void expectWhole(QWidget& window, bool fittedGrids, const char* name) {
        QList<const QTableView*> grids;
        if (fittedGrids)
            for (const QTableView* grid : window.findChildren<QTableView*>())
                grids << grid;
        const QStringList cut = cutTexts(&window, grids);
        EXPECT_TRUE(cut.isEmpty()) << name << ", " << cut.size() << " cut:\n"
                                   << cut.mid(0, 8).join(u'\n').toStdString();
    }

    // Opens a lookup dialog through `open` and checks it with its rows; false when no rows.
    void checkLookup(const char* name, const std::function<void()>& open) {
        bool shown = false;
        whenModal([&](QDialog& dialog) {
            shown = true;
            const auto* grid = dialog.findChild<QTableView*>();
            ASSERT_NE(grid, nullptr);
            EXPECT_GT(grid->model()->rowCount(), 1) << name;
            expectWhole(dialog, true, name);
            dialog.reject();
        });
        open();
        EXPECT_TRUE(shown) << name;
    }
};

TEST_F(WindowsReadWhole, EveryWindowShowsItsTextsWhole) {
    ASSERT_NO_FATAL_FAILURE(openWindow());
    expectWhole(*window, false, "report window");

    // The supplier lookup, as opened and after a search that keeps several rows.
    bool searched = false;
    whenModal([&](QDialog& dialog) {
        expectWhole(dialog, true, "supplier lookup");
        auto* words = dialog.findChild<QLineEdit*>(QStringLiteral("Word_Search"));
        ASSERT_NE(words, nullptr);
        words->setFocus();
        words->selectAll();
        QTest::keyClicks(words, QStringLiteral("A"));
        QTest::keyClick(words, Qt::Key_Return);
        const auto* grid = dialog.findChild<QTableView*>();
        EXPECT_GT(grid->model()->rowCount(), 1);
        expectWhole(dialog, true, "supplier lookup after a search");
        searched = true;
        dialog.reject();
    });
    QTest::mouseClick(window->sbFornecedor, Qt::LeftButton);
    EXPECT_TRUE(searched);

    checkLookup("TF_PesquisaGlobal2", [] {
        lookup::TF_PesquisaGlobal2 dialog;
        dialog.Open(report::filtros::pesquisaFornecedor(), 1, 2, 1, lookup::pgWordSearch);
    });
    checkLookup("TF_PesquisaGlobal", [] {
        lookup::TF_PesquisaGlobal dialog;
        dialog.Query->setSql({report::filtros::pesquisaFornecedor()});
        dialog.Open();
    });
    checkLookup("TF_PesquisaGlobal5Report", [] {
        lookup::TF_PesquisaGlobal5Report dialog;
        dialog.parametrosPesquisa.Sql = QStringLiteral(
            "select 0 SEL, codigo_fornecedor \"Fornecedor/Cliente\", razao_social \"Razão "
            "Social\", cgc \"CNPJ/CPF\", 1 ATIVO from varek_mat.fornecedor");
        dialog.parametrosPesquisa.utilizaMultiplasSelecao = true;
        dialog.parametrosPesquisa.ResultField = 1;
        dialog.Open();
    });

    // The preview of January's report, its page box holding a six-digit page number.
    window->deDataInicial->setText(QStringLiteral("01/01/2026"));
    window->deDataFinal->setText(QStringLiteral("31/01/2026"));
    bool previewed = false;
    whenModal([&](QDialog& dialog) {
        auto* preview = qobject_cast<forms::TF_Preview*>(&dialog);
        ASSERT_NE(preview, nullptr);
        for (int i = 0; i < 100 && preview->ppViewer1->pageCount() == 0; ++i)
            QTest::qWait(50);
        preview->NumEdit1->clearFocus();
        preview->NumEdit1->SetValue(999999);
        expectWhole(dialog, false, "preview");
        previewed = true;
        dialog.reject();
    });
    QTest::mouseClick(window->B_Visualiza, Qt::LeftButton);
    EXPECT_TRUE(previewed);

    forms::TF_RelatorioExportar exportDialog;
    exportDialog.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&exportDialog));
    expectWhole(exportDialog, false, "export dialog");
    exportDialog.close();

    TF_Erro erro;
    bool erroShown = false;
    whenModal([&](QDialog& dialog) {
        expectWhole(dialog, false, "exception window");
        erroShown = true;
        dialog.reject();
    });
    erro.Translate(&erro, core::Error(QStringLiteral("ORA-00942: table or view does not exist")));
    EXPECT_TRUE(erroShown);

    TF_ProcessarContabilizacaoInconsistencia list;
    list.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&list));
    expectWhole(list, false, "inconsistency list");
    EXPECT_TRUE(errors.isEmpty()) << errors.join(u'\n').toStdString();
}

} // namespace
} // namespace reporttest
