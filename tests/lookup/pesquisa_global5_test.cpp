// The word-search lookup dialog driven by real keys and mouse clicks over a fixture table.
#include "dialog_test.h"
#include "lookup/pesquisa_global5.h"
#include "platform/core/dispatch.h"
#include "platform/core/errors.h"
#include "platform/db/errors.h"
#include "platform/db/query.h"

#include <QAbstractItemModel>
#include <QApplication>
#include <QComboBox>
#include <QHeaderView>
#include <QLineEdit>
#include <QRadioButton>
#include <QScopeGuard>
#include <QScrollBar>
#include <QTableView>
#include <QTest>
#include <QToolButton>
#include <algorithm>
#include <ostream>

namespace lookup::test {
namespace {

// Open counts columns from 1, so CODIGO is 1, NOME 2 and CIDADE 3 in the calls below.
const QString kSqlFornecedores =
    QStringLiteral("SELECT CODIGO, NOME, CIDADE FROM VAREK_MAT.FORNECEDOR");

// The actions given to whenModal run while Open is waiting, so they are registered before it and
// must end with the dialog closed. Afterwards the test looks at the returned Variant, which is
// null when nothing was chosen, and at the query. One dialog serves the whole test, so what it
// keeps between two calls to Open can be checked as well.
class PesquisaGlobal5Test : public DialogTest<TF_PesquisaGlobal5> {
protected:
    /// The report's call: result column 1, search column 2, operator "Contendo", ordered by code.
    core::Variant openSearch(int op = 3) {
        return dialog.Open(kSqlFornecedores, 1, 2, op, pgWordSearch, QStringLiteral("CODIGO"));
    }
    // Returns NOME instead of the code and opens in pgSingle, where the focus starts on the grid
    // and there is no search.
    core::Variant openSingle() {
        return dialog.Open(kSqlFornecedores, 2, 1, 1, pgSingle, QStringLiteral("CODIGO"));
    }
};

TEST_F(PesquisaGlobal5Test, CancelReturnsNullEvenAfterARowWasSelected) {
    // Esc, the Cancela button and the window's close box have to behave alike, so they go through
    // the same checks in one loop.
    const std::vector<std::function<void(QDialog&)>> cancels = {
        [](QDialog&) { pressKey(Qt::Key_Escape); },
        [this](QDialog&) { QTest::mouseClick(&child<QToolButton>("B_Cancela"), Qt::LeftButton); },
        [](QDialog& d) { d.close(); },
    };
    for (std::size_t i = 0; i < cancels.size(); ++i) {
        SCOPED_TRACE(i);
        whenModal([&](QDialog& d) {
            // The key goes to the widget with the focus, so without this check a Down sent
            // elsewhere would show up as a puzzling row error.
            ASSERT_EQ(QApplication::focusWidget(), &grid());
            pressKey(Qt::Key_Down);
            ASSERT_EQ(currentRow(), 1);
            cancels[i](d);
        });
        EXPECT_TRUE(openSingle().isNull());
        EXPECT_FALSE(query().active());
    }
}

TEST_F(PesquisaGlobal5Test, EnterInTheGridConfirmsTheCurrentRowInTheFieldsOwnType) {
    whenModal([&](QDialog&) {
        ASSERT_EQ(QApplication::focusWidget(), &grid());
        // Two steps down from row 0 reach row 2, the third supplier by code.
        pressKey(Qt::Key_Down);
        pressKey(Qt::Key_Down);
        pressKey(Qt::Key_Return);
    });
    const core::Variant name = openSingle();
    EXPECT_TRUE(name.isText());
    EXPECT_EQ(name.toString(), "D'AVILA E FILHOS");

    whenModal([&](QDialog&) { pressKey(Qt::Key_Return); });
    // The same statement with result column 1 must give a number, showing that the value keeps its
    // field's type and is not turned into text.
    const core::Variant code = dialog.Open(kSqlFornecedores, 1, 1, 1, pgSingle, {});
    EXPECT_TRUE(code.isNumeric());
    EXPECT_EQ(code.toInt(), Alfa);
}

TEST_F(PesquisaGlobal5Test, ConfirmingANullFieldOrAnEmptyListReturnsNull) {
    whenModal([&](QDialog&) {
        // Ctrl+End jumps to the last row, supplier 8, whose CIDADE is null. Asking for column 3
        // therefore confirms a row and still returns null.
        QTest::keyClick(&grid(), Qt::Key_End, Qt::ControlModifier);
        ASSERT_EQ(cell(currentRow(), 0), "8");
        pressKey(Qt::Key_Return);
    });
    EXPECT_TRUE(dialog.Open(kSqlFornecedores, 3, 1, 1, pgSingle, "CODIGO").isNull());

    whenModal([&](QDialog&) {
        ASSERT_EQ(rows(), 0);
        QTest::mouseClick(&child<QToolButton>("B_OK"), Qt::LeftButton);
    });
    // No code is below zero, so the grid is empty and OK has no row to take a value from.
    EXPECT_TRUE(
        dialog.Open(kSqlFornecedores + " WHERE CODIGO < 0", 1, 1, 1, pgSingle, {}).isNull());
}

TEST_F(PesquisaGlobal5Test, AResultColumnOutsideTheResultRaisesAClearError) {
    // Column 4 does not exist in a result of three. The dialog still opens, and the error comes
    // out of Open once the row is confirmed.
    whenModal([&](QDialog&) { pressKey(Qt::Key_Return); });
    try {
        dialog.Open(kSqlFornecedores, 4, 1, 1, pgSingle, {});
        ADD_FAILURE() << "no error";
    } catch (const core::Error& e) {
        // The message has to name the wrong column number, so that the caller can find the
        // mistake.
        EXPECT_TRUE(e.message().contains("4")) << e.message().toStdString();
    }
    // The query must be closed on the error path too, not just after a normal return.
    EXPECT_FALSE(query().active());
}

TEST_F(PesquisaGlobal5Test, DoubleClickOnTheGridConfirms) {
    whenModal([&](QDialog&) {
        const QRect third = grid().visualRect(grid().model()->index(2, 1));
        // A single click comes first, as with a real mouse, and makes the third row current before
        // the double click confirms it.
        QTest::mouseClick(grid().viewport(), Qt::LeftButton, {}, third.center());
        QTest::mouseDClick(grid().viewport(), Qt::LeftButton, {}, third.center());
    });
    EXPECT_EQ(openSearch().toInt(), DAvila);
}

// The columns fill the grid's width at any size of the dialog, the last one taking what the
// others leave; narrower than the columns need, the grid scrolls, its scroll bar whole inside
// the dialog.
TEST_F(PesquisaGlobal5Test, TheColumnsFillTheGridAndItsScrollBarStaysInside) {
    whenModal([&](QDialog& d) {
        const QHeaderView& titles = *grid().horizontalHeader();
        const int last = titles.count() - 1;
        int widestText = 0;
        // Measured with the grid's own font, as the least width the last column may shrink to.
        for (const QString& text : column(last))
            widestText = std::max(widestText, grid().fontMetrics().horizontalAdvance(text));
        for (const QSize size : {QSize(540, 438), QSize(800, 560), QSize(250, 300)}) {
            SCOPED_TRACE(size.width());
            d.resize(size);
            // Lets the resize reach the layout and the header before anything is measured.
            QApplication::processEvents();
            const int viewport = grid().viewport()->width();
            const QScrollBar& bar = *grid().horizontalScrollBar();
            // The 540 and 800 widths have room for all columns, so they must fill the viewport
            // exactly. At 250 they cannot fit and the grid has to scroll.
            if (size.width() > 300) {
                EXPECT_EQ(titles.length(), viewport);
                EXPECT_FALSE(bar.isVisible());
            } else {
                // The last column keeps the width its texts need.
                EXPECT_GT(titles.length(), viewport);
                EXPECT_GT(titles.sectionSize(last), widestText);
                ASSERT_TRUE(bar.isVisible());
                // The bar's rectangle is moved into the dialog's coordinates, because its own
                // position is relative to its parent.
                const QRect inDialog(bar.mapTo(&d, QPoint(0, 0)), bar.size());
                EXPECT_TRUE(d.rect().contains(inDialog)) << inDialog.bottom();
            }
        }
        pressKey(Qt::Key_Escape);
    });
    // The fourth column joins name and city, which makes the last column wide enough to force
    // scrolling in the narrow dialog.
    EXPECT_TRUE(dialog
                    .Open(QStringLiteral("SELECT CODIGO, NOME, CIDADE, NOME || ' - ' || CIDADE "
                                         "ENDERECO FROM VAREK_MAT.FORNECEDOR"),
                          1, 2, 3, pgWordSearch, QStringLiteral("CODIGO"))
                    .isNull());
}

TEST_F(PesquisaGlobal5Test, OneHitClosesAtOnceAndReturnsItsValue) {
    whenModal([&](QDialog&) {
        // Word-search mode opens in the search box with the list unfiltered.
        ASSERT_EQ(QApplication::focusWidget(), &wordSearch());
        EXPECT_EQ(rows(), kFornecedores);
        typeText("gama");
        // With exactly one hit the search also confirms, so no further key is needed to close the
        // dialog.
        pressKey(Qt::Key_Return);
    });
    EXPECT_EQ(openSearch().toInt(), Gama);
    EXPECT_FALSE(dialog.isVisible());
}

TEST_F(PesquisaGlobal5Test, TwoHitsStayOnTheFirstRowWithTheFocusInTheSearchBox) {
    whenModal([&](QDialog& d) {
        search("alfa");
        EXPECT_TRUE(d.isVisible());
        EXPECT_EQ(rows(), 2);
        EXPECT_EQ(currentRow(), 0);
        // The hits keep the order by CODIGO given to Open, so supplier 1 comes first and becomes
        // the current row.
        EXPECT_EQ(cell(0, 0), "1");
        EXPECT_EQ(QApplication::focusWidget(), &wordSearch());
        pressKey(Qt::Key_Escape);
    });
    EXPECT_TRUE(openSearch().isNull());
}

TEST_F(PesquisaGlobal5Test, NoHitsLeaveAnEmptyGridWithTheFocusOnIt) {
    whenModal([&](QDialog& d) {
        search("nada disso");
        EXPECT_TRUE(d.isVisible());
        EXPECT_EQ(rows(), 0);
        EXPECT_EQ(QApplication::focusWidget(), &grid());
        // Enter on the empty grid confirms without a row, which closes the dialog and returns
        // null.
        pressKey(Qt::Key_Return);
    });
    EXPECT_TRUE(openSearch().isNull());
}

TEST_F(PesquisaGlobal5Test, QuotesInTheSearchTextAreDataNotStatement) {
    whenModal([&](QDialog&) {
        // A lone quote would break a statement built by joining texts. As a bound value it simply
        // finds the two names that contain one.
        search("'");
        EXPECT_EQ(rows(), 2);
        EXPECT_EQ(cell(0, 1), "D'AVILA E FILHOS");
        EXPECT_EQ(cell(1, 1), "O'NEIL & CIA");
        // Pasted into the statement, this text would make the condition true for each row. Finding
        // nothing shows that it is compared as a plain name.
        search("x' or '1'='1");
        EXPECT_EQ(rows(), 0);
        search("o'neil");
    });
    EXPECT_EQ(openSearch().toInt(), ONeil);
    // The statement holds the parameter's name and not the text typed, whatever the search was.
    EXPECT_FALSE(query().sqlText().contains("NEIL"));
    EXPECT_TRUE(query().sqlText().contains(":valor_pesquisa"));
}

TEST_F(PesquisaGlobal5Test, PercentSignsKeepTheirPatternMeaning) {
    whenModal([&](QDialog& d) {
        // The sign matches any run of characters, so "l%o" asks for an L with an O somewhere after
        // it. In D'AVILA E FILHOS the pair is found in FILHOS.
        search("l%o");
        EXPECT_TRUE(d.isVisible());
        EXPECT_EQ(rows(), 3);
        // Only one name has a C somewhere after an A, as in ALFA COMERCIO, so this search closes
        // the dialog.
        search("a%c");
    });
    EXPECT_EQ(openSearch().toInt(), Alfa);
}

TEST_F(PesquisaGlobal5Test, SearchingTwiceLeavesOneFilterLine) {
    whenModal([&](QDialog&) {
        search("a");
        // CURITIBA is a city, while the search looks in NOME, so it finds nothing and the dialog
        // stays open for the checks below.
        search("curitiba");
        const QStringList& lines = query().sql();
        // A second search has to replace the filter line of the first. Two lines starting with
        // WHERE would make the statement invalid.
        EXPECT_EQ(std::count_if(lines.begin(), lines.end(),
                                [](const QString& line) { return line.startsWith("WHERE "); }),
                  1);
        EXPECT_EQ(lines.filter(QStringLiteral("Clausula WHERE")).size(), 1);
        EXPECT_EQ(rows(), 0);
        pressKey(Qt::Key_Escape);
    });
    openSearch();
}

TEST_F(PesquisaGlobal5Test, TitleClickAfterASearchKeepsTheFilter) {
    whenModal([&](QDialog&) {
        search("alfa");
        ASSERT_EQ(rows(), 2);
        QHeaderView* header = grid().horizontalHeader();
        const int cidade = 2;
        // A point just inside the left edge of the title, in the header viewport's coordinates, so
        // it stays right when the grid is scrolled sideways.
        const QPoint title(header->sectionViewportPosition(cidade) + 5, header->height() / 2);
        QTest::mouseClick(header->viewport(), Qt::LeftButton, {}, title);
        EXPECT_EQ(rows(), 2);
        // Sorting by city turns the two hits round, APUCARANA before CURITIBA, while the filter
        // still holds.
        EXPECT_EQ(cell(0, 2), "APUCARANA");
        EXPECT_EQ(cell(1, 2), "CURITIBA");
        EXPECT_EQ(query().sql().last(), R"(ORDER BY "CIDADE")");
        // In the search box Enter would search again; in the grid it confirms the current row,
        // which is now Alfama.
        grid().setFocus();
        pressKey(Qt::Key_Return);
    });
    EXPECT_EQ(openSearch().toInt(), Alfama);
}

TEST_F(PesquisaGlobal5Test, CallerOrderByAndRowidColumn) {
    QStringList searchColumns;
    whenModal([&](QDialog&) {
        const auto& columns = child<QComboBox>("ComboBox1");
        for (int i = 0; i < columns.count(); ++i)
            searchColumns << columns.itemText(i);
        EXPECT_EQ(columns.currentText(), "NOME");
        EXPECT_EQ(child<QComboBox>("ComboBox2").currentText(), "Finalizado");
        // ROWID counts in the column numbers passed to Open, so CODIGO is 2 and NOME 3, yet it
        // appears neither as a title nor among the search columns.
        EXPECT_EQ(titles(), QStringList({"CODIGO", "NOME"}));
        // The caller's order (nulls first when descending) holds until a title is clicked.
        EXPECT_EQ(cell(0, 0), "7");
        EXPECT_EQ(cell(1, 1), "Zeta Mista");
        // The operator is "Finalizado", so "a" finds names that end in A. Supplier 7, first until
        // now because its name is null, drops out and Zeta Mista moves up.
        search("a");
        EXPECT_EQ(titles(), QStringList({"CODIGO", "NOME"}));
        EXPECT_EQ(cell(0, 1), "Zeta Mista");
        EXPECT_EQ(cell(1, 1), "O'NEIL & CIA");
        grid().setFocus();
        // One step down from Zeta Mista reaches O'NEIL & CIA, whose code is expected below.
        pressKey(Qt::Key_Down);
        pressKey(Qt::Key_Return);
    });
    const core::Variant code =
        dialog.Open("SELECT ROWID, CODIGO, NOME FROM VAREK_MAT.FORNECEDOR ORDER BY NOME DESC", 2, 3,
                    2, pgWordSearch, {});
    EXPECT_EQ(code.toInt(), ONeil);
    EXPECT_EQ(searchColumns, QStringList({"CODIGO", "NOME"}));
}

struct CaseModeCase {
    const char* radio;
    const char* text;
    int found; // 0: no row
};

// GoogleTest finds this function by its name and uses it to print the parameter, so a failing case
// shows its radio button and text.
void PrintTo(const CaseModeCase& c, std::ostream* os) {
    *os << c.radio << " " << c.text;
}

class CaseModeTest : public PesquisaGlobal5Test,
                     public ::testing::WithParamInterface<CaseModeCase> {};

TEST_P(CaseModeTest, ComparesInTheChosenLetterCase) {
    const CaseModeCase& c = GetParam();
    whenModal([&](QDialog& d) {
        // The letter case is chosen before the search, since the comparison is built when the
        // search runs.
        QTest::mouseClick(&child<QRadioButton>(c.radio), Qt::LeftButton);
        search(c.text);
        // One hit closes the dialog by itself. If it is still open, the search must have found
        // nothing, and Esc is needed to let Open return.
        if (d.isVisible()) {
            EXPECT_EQ(rows(), 0);
            pressKey(Qt::Key_Escape);
        }
    });
    const core::Variant found = openSearch(1);
    if (c.found == 0)
        EXPECT_TRUE(found.isNull());
    else
        EXPECT_EQ(found.toInt(), c.found);
}

// The first two modes ignore how the text was typed: "zeta m" and "ZETA M" both find Zeta Mista.
// RadioIdentico compares letter for letter, so "zeta" misses it and "Zeta" finds it.
INSTANTIATE_TEST_SUITE_P(Modes, CaseModeTest,
                         ::testing::Values(CaseModeCase{"RadioMaiuscula", "zeta m", ZetaMista},
                                           CaseModeCase{"RadioMinuscula", "ZETA M", ZetaMista},
                                           CaseModeCase{"RadioIdentico", "zeta", 0},
                                           CaseModeCase{"RadioIdentico", "Zeta", ZetaMista},
                                           CaseModeCase{"RadioIdentico", "gama", 0},
                                           CaseModeCase{"RadioMinuscula", "GAMA", Gama}));

TEST_F(PesquisaGlobal5Test, F3SearchesOnlyInWordSearchMode) {
    whenModal([&](QDialog& d) {
        typeText("beta");
        pressKey(Qt::Key_F3);
        // F3 ran the search, and its single hit has already closed the dialog.
        EXPECT_FALSE(d.isVisible());
    });
    EXPECT_EQ(openSearch().toInt(), Beta);

    whenModal([&](QDialog& d) {
        EXPECT_FALSE(child<QWidget>("Panel1").isVisible());
        EXPECT_FALSE(child<QToolButton>("B_Localiza").isVisible());
        // Without a search panel F3 must do nothing, and the unchanged statement shows that no
        // filter was added behind the scenes.
        const QStringList before = query().sql();
        pressKey(Qt::Key_F3);
        EXPECT_TRUE(d.isVisible());
        EXPECT_EQ(query().sql(), before);
        pressKey(Qt::Key_Return);
    });
    EXPECT_EQ(openSingle().toString(), "ALFA COMERCIO");
}

TEST_F(PesquisaGlobal5Test, LocalizarFollowsTheSearchTextButEnterSearchesEvenWhenEmpty) {
    whenModal([&](QDialog&) {
        auto& localiza = child<QToolButton>("B_Localiza");
        // Cleared first so that the button's state is tested from an empty text.
        wordSearch().clear();
        EXPECT_FALSE(localiza.isEnabled());
        typeText("g");
        EXPECT_TRUE(localiza.isEnabled());
        pressKey(Qt::Key_Backspace);
        EXPECT_FALSE(localiza.isEnabled());
        // "Contendo" with nothing typed keeps every row with a name.
        pressKey(Qt::Key_Return);
        // One supplier has a null name, and in SQL a null matches no pattern, not even the one for
        // an empty text. Hence one row fewer.
        EXPECT_EQ(rows(), kFornecedores - 1);
        typeText("gama");
        QTest::mouseClick(&localiza, Qt::LeftButton);
    });
    EXPECT_EQ(openSearch().toInt(), Gama);
}

TEST_F(PesquisaGlobal5Test, ReusedInstanceKeepsTextCaseAndGeometryButNotTheFilter) {
    QRect geometry;
    whenModal([&](QDialog& d) {
        QTest::mouseClick(&child<QRadioButton>("RadioIdentico"), Qt::LeftButton);
        search("ALFA");
        // Moves the window by 30 and 20 pixels and makes it 40 wider and 10 taller, so position
        // and size can both be checked.
        d.setGeometry(d.geometry().translated(30, 20).adjusted(0, 0, 40, 10));
        // Read back from the dialog instead of computed, in case the window did not take exactly
        // the size asked for.
        geometry = d.geometry();
        pressKey(Qt::Key_Escape);
    });
    openSearch();

    whenModal([&](QDialog& d) {
        EXPECT_EQ(d.geometry(), geometry);
        EXPECT_EQ(QApplication::focusWidget(), &wordSearch());
        // The old text comes back selected, so typing replaces it at once.
        EXPECT_EQ(wordSearch().selectedText(), "ALFA");
        EXPECT_TRUE(child<QRadioButton>("RadioIdentico").isChecked());
        EXPECT_TRUE(child<QToolButton>("B_Localiza").isEnabled());
        // The text is kept but not searched on opening, so all suppliers are listed again.
        EXPECT_EQ(rows(), kFornecedores);
        pressKey(Qt::Key_Escape);
    });
    EXPECT_TRUE(openSearch().isNull());
}

TEST_F(PesquisaGlobal5Test, ARefusedSearchGoesToTheExceptionHandlerAndTheDialogStays) {
    QStringList errors;
    core::setExceptionHandler([&](const std::exception& e) { errors << core::messageOf(e); });
    // Takes the handler away before the list it writes to is destroyed, on each way out of the
    // test.
    const auto restore = qScopeGuard([] { core::setExceptionHandler({}); });
    whenModal([&](QDialog& d) {
        // Row 200, past what the grid shows, cannot be computed: a search that scans it fails.
        child<QComboBox>("ComboBox2").setCurrentText("=");
        search("0");
        EXPECT_TRUE(d.isVisible());
        EXPECT_EQ(QApplication::overrideCursor(), nullptr);
        // After a refused search the query stays closed, so the next search has to open it anew.
        EXPECT_FALSE(query().active());
        // The next search replaces the failed filter.
        child<QComboBox>("ComboBox1").setCurrentText("N");
        // Searching N for 7 gives one hit, which closes the dialog and returns that number from
        // result column 1.
        search("7");
    });
    EXPECT_EQ(dialog
                  .Open("SELECT N, TO_NUMBER(TEXTO) AS V FROM VAREK_MAT.MEDIDA", 1, 2, 1,
                        pgWordSearch, {})
                  .toInt(),
              7);
    // Exactly one error: the failed search reported once and the later one not at all. The ASSERT
    // also keeps first() off an empty list.
    ASSERT_EQ(errors.size(), 1);
    EXPECT_TRUE(errors.first().startsWith("ORA-01722")) << errors.first().toStdString();
}

TEST_F(PesquisaGlobal5Test, ARefusedStatementRaisesWithoutShowingTheDialog) {
    // The statement fails while Open is still preparing, so the error goes straight to the caller
    // and not to the exception handler. No whenModal is needed, as no window appears.
    EXPECT_THROW(dialog.Open("SELECT * FROM VAREK_MAT.NAO_EXISTE", 1, 1, 1, pgWordSearch, {}),
                 db::DatabaseError);
    EXPECT_FALSE(dialog.isVisible());
}

} // namespace
} // namespace lookup::test
