// The multi-selection lookup dialog driven by real keys and mouse clicks over a fixture table.
#include "dialog_test.h"
#include "lookup/pesquisa_global5_report.h"
#include "platform/core/dispatch.h"
#include "platform/core/errors.h"
#include "platform/db/query.h"
#include "platform/ui/ui.h"

#include <QAbstractItemModel>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QHeaderView>
#include <QLineEdit>
#include <QScopeGuard>
#include <QStyleOptionViewItem>
#include <QTableView>
#include <QTest>
#include <QToolButton>
#include <algorithm>

namespace lookup::test {
namespace {

// SEL holds the mark, and ATIVO feeds the situation filter without getting a grid column when
// marks are on. ResultField 2 yields DESCRICAO, the third field here, as the expected lists show.
const QString kSqlProdutos =
    QStringLiteral("SELECT SEL, CODIGO, DESCRICAO, ATIVO FROM VAREK_MAT.PRODUTO");
/// Column of DESCRICAO in the grid with multiple selection (SEL, CODIGO, DESCRICAO).
constexpr int kDescricaoColumn = 2;

using Result = std::optional<QStringList>;

// Each test hands whenModal the user's actions first and calls Open afterwards, because Open
// returns only when the dialog has closed. An action that leaves the dialog open would therefore
// hang the test, so each one ends by confirming, cancelling or running a search with a single hit.
// The helpers read the grid through its model, so row numbers are view rows, in the order shown.
class PesquisaGlobal5ReportTest : public DialogTest<TF_PesquisaGlobal5Report> {
protected:
    QAbstractItemModel& model() { return *grid().model(); }
    // A cell without a check state gives an invalid QVariant, whose toInt is 0, the value of
    // Qt::Unchecked. A missing box thus reads as not ticked.
    bool ticked(int row) {
        return model().index(row, 0).data(Qt::CheckStateRole).toInt() == Qt::Checked;
    }
    // Covers the rows the grid has read so far, in view order, so after a title click the
    // positions follow the sorted list.
    QList<bool> ticks() {
        QList<bool> marks;
        for (int row = 0; row < rows(); ++row)
            marks << ticked(row);
        return marks;
    }
    void click(const char* name) { QTest::mouseClick(&child<QToolButton>(name), Qt::LeftButton); }
    /// Clicks the check box drawn in the first cell of a row.
    void clickCheck(int row) {
        // The row must be scrolled into view: visualRect gives viewport coordinates, and the click
        // goes to the viewport at that point.
        const QModelIndex index = model().index(row, 0);
        QStyleOptionViewItem option;
        option.initFrom(grid().viewport());
        option.rect = grid().visualRect(index);
        // The style works out the indicator's rectangle from this flag. Without it there would be
        // no box to aim at, and the click would miss.
        option.features = QStyleOptionViewItem::HasCheckIndicator;
        const QRect box =
            grid().style()->subElementRect(QStyle::SE_ItemViewItemCheckIndicator, &option, &grid());
        QTest::mouseClick(grid().viewport(), Qt::LeftButton, {}, box.center());
    }
    // The parameters are set before each call because Open puts them back to their defaults. An
    // empty optional means cancelled; an empty list means confirmed with nothing marked.
    Result openProdutos(bool multiple = true) {
        dialog.parametrosPesquisa.Sql = kSqlProdutos;
        dialog.parametrosPesquisa.ResultField = 2;
        dialog.parametrosPesquisa.utilizaMultiplasSelecao = multiple;
        return dialog.Open();
    }
    /// How many rows of the table hold a mark in the database itself.
    int markedInTheDatabase() {
        // A query separate from the dialog's reads the table itself, so marks held in the dialog's
        // rows cannot be mistaken for stored ones.
        db::Query check;
        check.setDatabaseName(QStringLiteral("Data_Base"));
        check.setSqlText(QStringLiteral("SELECT COUNT(*) FROM VAREK_MAT.PRODUTO WHERE SEL <> 0"));
        check.open();
        return static_cast<int>(check.field(0).asInteger());
    }
    // Open must leave these values behind on each way out, so that one caller's settings do not
    // reach the next. The tests check it after confirming, cancelling and a refused statement.
    bool hasDefaultParameters() {
        const TParametrosPesquisa& p = dialog.parametrosPesquisa;
        return p.Sql.isEmpty() && p.ResultField == 1 && p.DefaultField == 2 &&
               p.DefaultOperator == 3 && p.nomeCampoAtivo.isEmpty() && p.Style == pgWordSearch &&
               !p.utilizaMultiplasSelecao && !p.EscondeCheckAtivoInativo;
    }
};

TEST_F(PesquisaGlobal5ReportTest, ThreeMarkedRowsGiveTheirResultFieldTextsAndStayOutOfTheDatabase) {
    whenModal([&](QDialog&) {
        // Shown filtered on active rows, in the statement's order.
        ASSERT_EQ(column(kDescricaoColumn),
                  QStringList({"PARAFUSO", "ARRUELA", "REBITE", "BROCA"}));
        // With multiple selection the SEL column shows just its check box: no title, and no "0"
        // beside the box.
        EXPECT_EQ(model().headerData(0, Qt::Horizontal).toString(), "");
        EXPECT_EQ(cell(0, 0), "");
        // Clicked out of order on purpose: marking rows 3, 0 and 2 must still return PARAFUSO,
        // REBITE, BROCA, which is row order and not click order.
        for (int row : {3, 0, 2})
            clickCheck(row);
        EXPECT_EQ(ticks(), QList<bool>({true, false, true, true}));
        // One click clears the mark and the next sets it again, so row 2 stays in the result.
        clickCheck(2);
        clickCheck(2);
        EXPECT_EQ(markedInTheDatabase(), 0);
        click("B_OK");
    });
    EXPECT_EQ(openProdutos(), QStringList({"PARAFUSO", "REBITE", "BROCA"}));
    // Checked while the dialog is open and again after OK, since a write could happen at either
    // moment.
    EXPECT_EQ(markedInTheDatabase(), 0);
    EXPECT_TRUE(hasDefaultParameters());
}

TEST_F(PesquisaGlobal5ReportTest, ConfirmingWithoutMarksGivesAnEmptyListAndCancellingNone) {
    // The expected optional separates the two outcomes: QStringList() for a confirmation without
    // marks, std::nullopt for a cancellation.
    struct Case {
        const char* name;
        std::function<void(QDialog&)> close;
        Result expected;
    };
    const std::vector<Case> cases = {
        {"OK button", [this](QDialog&) { click("B_OK"); }, QStringList()},
        {"Enter in the grid",
         [this](QDialog&) {
             // Enter confirms when the grid has the focus. In the search box the same key would
             // start a search.
             grid().setFocus();
             pressKey(Qt::Key_Return);
         },
         QStringList()},
        {"Cancela", [this](QDialog&) { click("B_Cancela"); }, std::nullopt},
        {"Esc", [](QDialog&) { pressKey(Qt::Key_Escape); }, std::nullopt},
        {"close box", [](QDialog& d) { d.close(); }, std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        whenModal([&](QDialog& d) {
            ASSERT_EQ(rows(), kProdutosAtivos);
            c.close(d);
        });
        const Result result = openProdutos();
        // Compared apart from the contents so that an empty list and no list cannot pass for each
        // other. The "none" in the next check just stands in for a missing list.
        EXPECT_EQ(result.has_value(), c.expected.has_value());
        EXPECT_EQ(result.value_or(QStringList{"none"}), c.expected.value_or(QStringList{"none"}));
        EXPECT_TRUE(hasDefaultParameters());
        EXPECT_FALSE(query().active());
    }
}

TEST_F(PesquisaGlobal5ReportTest, SituationBoxesFilterAndUntickingTheLastShowsTheMessage) {
    QList<ui::MessageRequest> shown;
    ui::Responders answers;
    // Records the request and answers Ok in the user's place, so the test can go on without a
    // message box to close.
    answers.message = [&shown](const ui::MessageRequest& request) {
        shown << request;
        return ui::Ok;
    };
    ui::ScopedResponders responders(answers);
    whenModal([&](QDialog&) {
        auto& ativos = child<QCheckBox>("chkAtivos");
        auto& inativos = child<QCheckBox>("chkInativos");
        EXPECT_TRUE(ativos.isChecked());
        EXPECT_FALSE(inativos.isChecked());
        // Both boxes are now ticked, which lifts the filter: the four active rows and the two
        // inactive ones, PORCA and PREGO, appear together.
        QTest::mouseClick(&inativos, Qt::LeftButton);
        EXPECT_EQ(rows(), kProdutos);
        QTest::mouseClick(&ativos, Qt::LeftButton);
        EXPECT_EQ(column(kDescricaoColumn), QStringList({"PORCA", "PREGO"}));
        EXPECT_TRUE(shown.isEmpty());

        // Kept to show that the refused click leaves the statement as it was, not merely that the
        // same rows come back.
        const QStringList before = query().sql();
        QTest::mouseClick(&inativos, Qt::LeftButton);
        // An ASSERT, because first() on an empty list is not allowed.
        ASSERT_EQ(shown.size(), 1);
        EXPECT_EQ(shown.first().icon, ui::Icon::Information);
        EXPECT_EQ(shown.first().buttons, ui::Ok);
        EXPECT_EQ(shown.first().text, "Informe uma das situações, \"Ativo\" ou \"Inativo\" !");
        EXPECT_EQ(query().sql(), before);
        EXPECT_EQ(column(kDescricaoColumn), QStringList({"PORCA", "PREGO"}));
        pressKey(Qt::Key_Escape);
    });
    EXPECT_FALSE(openProdutos().has_value());

    // Every showing starts again from active rows only.
    whenModal([&](QDialog&) {
        EXPECT_TRUE(child<QCheckBox>("chkAtivos").isChecked());
        EXPECT_FALSE(child<QCheckBox>("chkInativos").isChecked());
        EXPECT_EQ(rows(), kProdutosAtivos);
        pressKey(Qt::Key_Escape);
    });
    openProdutos();
    // Still the one message from the first showing: setting the boxes back to active rows raises
    // no second one.
    EXPECT_EQ(shown.size(), 1);
}

TEST_F(PesquisaGlobal5ReportTest, HiddenSituationBoxesStillKeepOnlyActiveRows) {
    whenModal([&](QDialog&) {
        EXPECT_TRUE(child<QWidget>("pnlAtivo").isVisible());
        EXPECT_FALSE(child<QCheckBox>("chkAtivos").isVisible());
        EXPECT_EQ(column(1), QStringList({"PARAFUSO", "ARRUELA", "REBITE", "BROCA"}));
        pressKey(Qt::Key_Escape);
    });
    // The inner SELECT renames ATIVO to SITUACAO, so the filter works only if the dialog uses the
    // name given in nomeCampoAtivo. Marks are off by default, hence DESCRICAO is grid column 1
    // here.
    dialog.parametrosPesquisa.Sql =
        QStringLiteral("SELECT CODIGO, DESCRICAO, SITUACAO FROM (SELECT CODIGO, DESCRICAO, "
                       "ATIVO AS SITUACAO FROM VAREK_MAT.PRODUTO)");
    dialog.parametrosPesquisa.nomeCampoAtivo = QStringLiteral("SITUACAO");
    dialog.parametrosPesquisa.EscondeCheckAtivoInativo = true;
    dialog.Open();

    // The second statement has no ATIVO field, and the previous Open has reset nomeCampoAtivo.
    // With nothing to filter on, the panel is hidden and active and inactive products are all
    // listed.
    whenModal([&](QDialog&) {
        EXPECT_FALSE(child<QWidget>("pnlAtivo").isVisible());
        EXPECT_FALSE(child<QWidget>("pnlMultiplasSelecao").isVisible());
        EXPECT_EQ(rows(), kProdutos);
        pressKey(Qt::Key_Escape);
    });
    dialog.parametrosPesquisa.Sql =
        QStringLiteral("SELECT CODIGO, DESCRICAO FROM VAREK_MAT.PRODUTO");
    dialog.Open();
}

// Counts the pixels of a grid area that are plainly red.
int redPixels(QTableView& grid, const QRect& area) {
    // The loops use the image's own size, because a grab on a scaled screen can hold more pixels
    // than the area asked for.
    const QImage image = grid.viewport()->grab(area).toImage();
    int count = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x) {
            const QColor c = image.pixelColor(x, y);
            // Adds 1 for a match. Pure red (255, 0, 0) counts; white fails on green and blue,
            // black on red. The margins let smoothed letter edges count too.
            count += c.red() > 180 && c.green() < 90 && c.blue() < 90;
        }
    return count;
}

TEST_F(PesquisaGlobal5ReportTest, InactiveRowsAreRedAndTheSelectedRowWhiteOnDarkBlue) {
    whenModal([&](QDialog&) {
        QTest::mouseClick(&child<QCheckBox>("chkInativos"), Qt::LeftButton);
        ASSERT_EQ(column(kDescricaoColumn),
                  QStringList({"PARAFUSO", "PORCA", "ARRUELA", "PREGO", "REBITE", "BROCA"}));
        for (int row = 0; row < rows(); ++row) {
            // PORCA and PREGO, the inactive products, stand at rows 1 and 3 of the statement's
            // order.
            const bool inactive = row == 1 || row == 3;
            EXPECT_EQ(model().index(row, kDescricaoColumn).data(Qt::ForegroundRole).value<QBrush>(),
                      QBrush(inactive ? Qt::red : Qt::black))
                << row;
        }
        const QRect text = grid().visualRect(model().index(1, kDescricaoColumn));
        const QRect activeText = grid().visualRect(model().index(2, kDescricaoColumn));
        // Selecting row 0 leaves rows 1 and 2 in their ordinary colours, so the inactive one must
        // show red pixels and the active one none.
        grid().selectRow(0);
        EXPECT_GT(redPixels(grid(), text), 0);
        EXPECT_EQ(redPixels(grid(), activeText), 0);

        // The selected row, inactive or not, is white on dark blue.
        grid().selectRow(1);
        const QImage selected = grid().viewport()->grab(text).toImage();
        EXPECT_EQ(redPixels(grid(), text), 0);
        // The pixel at (1, 1) lies in the cell's corner, clear of the letters, so it shows the
        // background colour.
        EXPECT_EQ(selected.pixelColor(1, 1), QColor(10, 36, 106));
        // Text pixels: near white wherever the face's smoothing leaves no pure white one.
        bool white = false;
        for (int y = 0; y < selected.height(); ++y)
            for (int x = 0; x < selected.width(); ++x) {
                const QColor c = selected.pixelColor(x, y);
                // The darkest channel must reach 200. The background's darkest is 10, so it cannot
                // pass as text.
                white = white || std::min({c.red(), c.green(), c.blue()}) >= 200;
            }
        EXPECT_TRUE(white);
        pressKey(Qt::Key_Escape);
    });
    openProdutos();
}

TEST_F(PesquisaGlobal5ReportTest, MarkAllClearAllAndInvertWalkTheRowsInViewOrder) {
    QList<int> posted;
    whenModal([&](QDialog&) {
        // Collects the row number each mark change reports. These are rows of the statement, not
        // of the sorted view, which is what makes the order of the walk visible.
        QObject::connect(&query(), &db::Query::rowChanged, &dialog,
                         [&posted](int row) { posted << row; });
        // Sorted by the title DESCRICAO: ARRUELA, BROCA, PARAFUSO, REBITE.
        clickTitle(kDescricaoColumn);
        ASSERT_EQ(column(kDescricaoColumn),
                  QStringList({"ARRUELA", "BROCA", "PARAFUSO", "REBITE"}));
        // The current row is put last so that a walk which moved it and did not put it back would
        // be noticed.
        grid().setCurrentIndex(model().index(3, 1));
        const int current = query().recNo();

        click("b_SelecionarTodos");
        // In the statement the active rows are PARAFUSO 0, ARRUELA 1, REBITE 2, BROCA 3. Walking
        // the sorted view ARRUELA, BROCA, PARAFUSO, REBITE therefore reports 1, 3, 0, 2.
        EXPECT_EQ(posted, QList<int>({1, 3, 0, 2}));
        EXPECT_EQ(ticks(), QList<bool>({true, true, true, true}));
        // Clears ARRUELA and PARAFUSO, so inverting marks exactly these two and clears BROCA and
        // REBITE. The list is emptied next so that it holds the inversion's changes alone.
        clickCheck(0);
        clickCheck(2);
        posted.clear();
        click("b_InverterSelecao");
        EXPECT_EQ(posted, QList<int>({1, 3, 0, 2}));
        EXPECT_EQ(ticks(), QList<bool>({true, false, true, false}));
        EXPECT_EQ(currentRow(), 3);
        EXPECT_EQ(query().recNo(), current);
        EXPECT_EQ(markedInTheDatabase(), 0);
        click("B_OK");
    });
    // The list follows the statement's order, not the grid's.
    EXPECT_EQ(openProdutos(), QStringList({"PARAFUSO", "ARRUELA"}));

    // Marking all and then clearing all must leave an empty list, not an absent one, since OK was
    // pressed.
    whenModal([&](QDialog&) {
        click("b_SelecionarTodos");
        click("b_DesmarcarTodos");
        EXPECT_EQ(ticks(), QList<bool>({false, false, false, false}));
        click("B_OK");
    });
    EXPECT_EQ(openProdutos(), QStringList());
    EXPECT_EQ(markedInTheDatabase(), 0);
}

TEST_F(PesquisaGlobal5ReportTest, MarkAllTakesTheRowsTheGridHasNotReadYet) {
    whenModal([&](QDialog&) {
        // Makes sure the grid really has rows left to read; otherwise marking them all would prove
        // nothing.
        ASSERT_LT(rows(), 300);
        click("b_SelecionarTodos");
        EXPECT_EQ(rows(), 300);
        click("B_OK");
    });
    // SEL is a constant here, not a table column, so marking has to work without a stored field
    // behind it. ResultField keeps its default of 1, which gives N.
    dialog.parametrosPesquisa.Sql =
        QStringLiteral("SELECT 0 AS SEL, N, TEXTO FROM VAREK_MAT.MEDIDA");
    dialog.parametrosPesquisa.utilizaMultiplasSelecao = true;
    const Result marked = dialog.Open();
    // Both ASSERTs guard what follows: the optional is dereferenced next, and first() and last()
    // need a list that is not empty.
    ASSERT_TRUE(marked.has_value());
    ASSERT_EQ(marked->size(), 300);
    EXPECT_EQ(marked->first(), "1");
    EXPECT_EQ(marked->last(), "300");
}

TEST_F(PesquisaGlobal5ReportTest, ANewSearchClearsTheMarks) {
    whenModal([&](QDialog& d) {
        click("b_SelecionarTodos");
        // An empty text still runs the search and matches all four active rows, so the dialog
        // stays open with fresh, unmarked rows.
        search("");
        EXPECT_TRUE(d.isVisible());
        EXPECT_EQ(ticks(), QList<bool>({false, false, false, false}));
        clickCheck(1);
        click("B_OK");
    });
    EXPECT_EQ(openProdutos(), QStringList({"ARRUELA"}));
}

TEST_F(PesquisaGlobal5ReportTest, DoubleClickMarksTheRowAndConfirms) {
    whenModal([&](QDialog&) {
        clickCheck(0);
        const QRect third = grid().visualRect(model().index(2, kDescricaoColumn));
        // A click on the text selects the row without ticking it; the double click then adds
        // REBITE to the mark already on PARAFUSO and confirms.
        QTest::mouseClick(grid().viewport(), Qt::LeftButton, {}, third.center());
        QTest::mouseDClick(grid().viewport(), Qt::LeftButton, {}, third.center());
    });
    EXPECT_EQ(openProdutos(), QStringList({"PARAFUSO", "REBITE"}));

    // Without multiple selection: every field of the row, as texts.
    whenModal([&](QDialog&) {
        EXPECT_FALSE(child<QWidget>("pnlMultiplasSelecao").isVisible());
        // Without marks SEL is an ordinary column and shows its value. The result then carries all
        // four fields, including ATIVO.
        EXPECT_EQ(cell(0, 0), "0");
        const QRect second = grid().visualRect(model().index(1, kDescricaoColumn));
        QTest::mouseClick(grid().viewport(), Qt::LeftButton, {}, second.center());
        QTest::mouseDClick(grid().viewport(), Qt::LeftButton, {}, second.center());
    });
    EXPECT_EQ(openProdutos(false), QStringList({"0", "3", "ARRUELA", "1"}));
}

TEST_F(PesquisaGlobal5ReportTest, ASearchWithOneHitClosesWithEveryFieldOfTheRow) {
    // A single hit closes the dialog without any mark, so even with multiple selection the result
    // is the whole row and not a list of ResultField texts.
    whenModal([&](QDialog&) { search("rebi"); });
    EXPECT_EQ(openProdutos(), QStringList({"0", "5", "REBITE", "1"}));

    // The window searches with the previous text as it shows: the one hit closes it at once.
    EXPECT_EQ(openProdutos(false), QStringList({"0", "5", "REBITE", "1"}));

    // Two hits keep the window open on the first, the focus in the search box.
    wordSearch().setText("ar");
    whenModal([&](QDialog&) {
        // The text set before opening is searched on showing: "ar" occurs in PARAFUSO and ARRUELA,
        // and two hits are too many to close.
        EXPECT_EQ(column(kDescricaoColumn), QStringList({"PARAFUSO", "ARRUELA"}));
        EXPECT_EQ(currentRow(), 0);
        EXPECT_EQ(QApplication::focusWidget(), &wordSearch());
        search("ar");
        EXPECT_EQ(rows(), 2);
        EXPECT_EQ(QApplication::focusWidget(), &wordSearch());
        pressKey(Qt::Key_Escape);
    });
    EXPECT_FALSE(openProdutos().has_value());
}

TEST_F(PesquisaGlobal5ReportTest, RefusedStatements) {
    // Before the window shows: no window, no list, defaults back.
    dialog.parametrosPesquisa.Sql = QStringLiteral("SELECT * FROM VAREK_MAT.NAO_EXISTE");
    EXPECT_FALSE(dialog.Open().has_value());
    EXPECT_FALSE(dialog.isVisible());
    EXPECT_TRUE(hasDefaultParameters());

    // The statement names ATIVO but has no such column: the search run on showing fails, goes
    // to the exception handler, and the dialog stays open on the unfiltered list.
    QStringList errors;
    core::setExceptionHandler([&](const std::exception& e) { errors << core::messageOf(e); });
    // The handler refers to the local list of errors, so it must be removed before that list goes.
    // The guard is declared later and thus runs first, even when an ASSERT leaves the test early.
    const auto restore = qScopeGuard([] { core::setExceptionHandler({}); });
    whenModal([&](QDialog& d) {
        // Waits with the event loop running, because the search may fail only after the dialog has
        // appeared.
        EXPECT_TRUE(QTest::qWaitFor([&] { return !errors.isEmpty(); }));
        EXPECT_TRUE(d.isVisible());
        EXPECT_EQ(errors.size(), 1);
        // A failed search must also take back its wait cursor, or the application would go on
        // looking busy.
        EXPECT_EQ(QApplication::overrideCursor(), nullptr);
        click("B_Cancela");
    });
    dialog.parametrosPesquisa.Sql =
        QStringLiteral("SELECT CODIGO, DESCRICAO FROM VAREK_MAT.PRODUTO WHERE ATIVO = 1");
    EXPECT_FALSE(dialog.Open().has_value());
}

} // namespace
} // namespace lookup::test
