// The predecessor of the word-search dialog, driven by real keys and clicks: where it differs
// from TF_PesquisaGlobal5.
#include "dialog_test.h"
#include "lookup/pesquisa_global2.h"
#include "lookup/pesquisa_global5.h"

#include <QApplication>
#include <QComboBox>
#include <QToolButton>

namespace lookup::test {
namespace {

const QString kSqlFornecedores =
    QStringLiteral("SELECT CODIGO, NOME, CIDADE FROM VAREK_MAT.FORNECEDOR");

class PesquisaGlobal2Test : public DialogTest<TF_PesquisaGlobal2> {
protected:
    core::Variant openSearch(int op = 1) {
        // The two numbers are columns counted from 1: the one whose value is returned, then the
        // one preselected for searching. Here CODIGO comes back and NOME is searched.
        return dialog.Open(kSqlFornecedores, 1, 2, op, pgWordSearch);
    }
};

TEST(PesquisaGlobalOperators, OperatorOneIsContainsHereAndStartsWithInTheWordSearchDialog) {
    TF_PesquisaGlobal2 classic;
    TF_PesquisaGlobal5 current;
    auto operators = [](QDialog& dialog) {
        // The list may be null if the dialog has no such box; the loop then adds nothing and the
        // comparison fails instead of crashing.
        auto* list = dialog.findChild<QComboBox*>(QStringLiteral("ComboBox2"));
        QStringList items;
        for (int i = 0; list && i < list->count(); ++i)
            items << list->itemText(i);
        return items;
    };
    EXPECT_EQ(operators(classic),
              QStringList({"Contendo", "Iniciado", "Finalizado", "=", "<", "<=", ">", ">=", "<>"}));
    EXPECT_EQ(operators(current).first(), "Iniciado");
}

TEST_F(PesquisaGlobal2Test, PreselectsContainsForOperatorOne) {
    // Set up before the dialog opens, since Open returns only once the dialog is closed.
    whenModal([&](QDialog& shown) {
        EXPECT_EQ(child<QComboBox>("ComboBox2").currentText(), "Contendo");
        EXPECT_EQ(child<QComboBox>("ComboBox1").currentText(), "NOME");
        shown.reject();
    });
    // A rejected dialog gives a null value.
    EXPECT_TRUE(openSearch().isNull());
}

TEST_F(PesquisaGlobal2Test, ASingleRowFoundDoesNotCloseTheDialog) {
    // Starts false, so the test also fails if the step never runs. It is read before the second
    // Enter, which closes the dialog.
    bool stayedOpen = false;
    whenModal([&](QDialog& shown) {
        ASSERT_EQ(QApplication::focusWidget(), &wordSearch());
        typeText("gama");
        pressKey(Qt::Key_Return);
        stayedOpen = shown.isVisible();
        EXPECT_EQ(column(1), QStringList({"GAMA LTDA"}));
        // The search moved the focus to the grid, where Enter confirms.
        ASSERT_EQ(QApplication::focusWidget(), &grid());
        pressKey(Qt::Key_Return);
    });
    EXPECT_EQ(openSearch().toInt(), Gama);
    EXPECT_TRUE(stayedOpen);
}

TEST_F(PesquisaGlobal2Test, EnterOnAnyControlOfTheSearchPanelSearches) {
    whenModal([&](QDialog& shown) {
        // No focus is set first: the search box has it when the dialog opens.
        typeText("curitiba");
        auto& columns = child<QComboBox>("ComboBox1");
        columns.setFocus();
        // The box counts from 0, so 2 is CIDADE; suppliers 1 and 4 are the ones in CURITIBA.
        columns.setCurrentIndex(2);
        pressKey(Qt::Key_Return);
        EXPECT_EQ(column(0), QStringList({"1", "4"}));
        EXPECT_TRUE(shown.isVisible());
        EXPECT_EQ(QApplication::focusWidget(), &grid());

        // The panel's button searches too, and is enabled with an empty text.
        wordSearch().clear();
        auto& pesquisa = child<QToolButton>("B_Pesquisa");
        EXPECT_TRUE(pesquisa.isEnabled());
        QTest::mouseClick(&pesquisa, Qt::LeftButton);
        EXPECT_EQ(rows(), kFornecedores - 1); // CIDADE is null in one row
        shown.reject();
    });
    EXPECT_TRUE(openSearch().isNull());
}

TEST_F(PesquisaGlobal2Test, FocusGoesToTheSearchBoxThatKeepsItsText) {
    whenModal([&](QDialog& shown) {
        typeText("alfa");
        shown.reject();
    });
    openSearch();
    // Set up only after the first Open has returned; otherwise both steps would wait for the same
    // dialog. The fixture's dialog object is reused, which is how the text can survive.
    whenModal([&](QDialog& shown) {
        EXPECT_EQ(QApplication::focusWidget(), &wordSearch());
        EXPECT_EQ(wordSearch().text(), "alfa");
        shown.reject();
    });
    openSearch();
}

TEST_F(PesquisaGlobal2Test, RowIdIsShownAndOffered) {
    whenModal([&](QDialog& shown) {
        // titles() skips hidden columns, so ROWID must be visible to be listed here.
        EXPECT_EQ(titles(), QStringList({"ROWID", "CODIGO", "NOME"}));
        const auto& columns = child<QComboBox>("ComboBox1");
        ASSERT_EQ(columns.count(), 3);
        EXPECT_EQ(columns.itemText(0), "ROWID");
        EXPECT_EQ(columns.currentText(), "ROWID");
        shown.reject();
    });
    // Search column 1 is ROWID itself, which is why the box shows it as current.
    dialog.Open("SELECT ROWID, CODIGO, NOME FROM VAREK_MAT.FORNECEDOR", 2, 1, 1, pgWordSearch);
}

TEST_F(PesquisaGlobal2Test, SingleStyleHidesThePanelAndF3DoesNothing) {
    whenModal([&](QDialog&) {
        EXPECT_FALSE(child<QFrame>("Panel1").isVisible());
        grid().setFocus();
        pressKey(Qt::Key_F3);
        // All eight rows are still there, so F3 started no search.
        EXPECT_EQ(rows(), kFornecedores);
        // Sorts by NOME. The supplier without a name does not come first, so row 0 is "ALFA
        // COMERCIO" and Down reaches "ALFAMA 50% OFF", a space sorting before "M".
        clickTitle(1);
        EXPECT_EQ(cell(0, 1), "ALFA COMERCIO");
        pressKey(Qt::Key_Down);
        pressKey(Qt::Key_Return);
    });
    // The result column is 2 this time, so the name comes back and not the code.
    EXPECT_EQ(dialog.Open(kSqlFornecedores, 2, 1, 1, pgSingle).toString(), "ALFAMA 50% OFF");
}

} // namespace
} // namespace lookup::test
