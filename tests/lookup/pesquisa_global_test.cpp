// The oldest lookup dialog, over a query the caller prepares, driven by real keys and clicks.
#include "dialog_test.h"
#include "lookup/pesquisa_global.h"
#include "platform/core/errors.h"
#include "platform/db/errors.h"
#include "platform/ui/ui.h"

#include <QApplication>
#include <QRadioButton>

namespace lookup::test {
namespace {

// Drives the dialog through its widgets while it is running modally. The fixture's open loads a
// statement and its settings into the dialog and calls Open, and the callback given to whenModal
// beforehand acts on the shown dialog and ends it by confirming or rejecting. That order matters,
// because control does not come back from Open until the dialog has closed. What Open returns, and
// what GetResults answers afterwards, is then checked outside the callback. Message boxes are
// answered with Ok and recorded in messages, so a test can read them without a second modal window
// to close.
const QString kSqlNomes = QStringLiteral("SELECT CODIGO, NOME, CIDADE FROM VAREK_MAT.FORNECEDOR\n"
                                         "WHERE UPPER(NOME) LIKE :WordSearch");

class PesquisaGlobalTest : public DialogTest<TF_PesquisaGlobal> {
protected:
    PesquisaGlobalTest() : responders_(recordMessages()) {}

    // ResultField 2 makes Open return the second column, counted from one: confirming supplier
    // Beta gives "BETA INDUSTRIA", not its code. A rejected dialog gives a null Variant.
    core::Variant open(const QString& sql = kSqlNomes, bool wordSearch = true) {
        dialog.Query->setSqlText(sql);
        dialog.ResultField = 2;
        dialog.WordSearch = wordSearch;
        return dialog.Open();
    }

    // Called from the constructor's initializer list. The lambda keeps just the this pointer and
    // touches messages when a message is shown.
    ui::Responders recordMessages() {
        ui::Responders responders;
        responders.message = [this](const ui::MessageRequest& request) {
            messages.push_back(request);
            return ui::Ok;
        };
        return responders;
    }

    std::vector<ui::MessageRequest> messages;

private:
    // Must stay declared after messages. Members are destroyed in reverse order, so the responder
    // that writes into messages goes before the vector does.
    ui::ScopedResponders responders_;
};

TEST_F(PesquisaGlobalTest, OpensWithAnEmptySearchBoxListingEveryNamedRow) {
    whenModal([&](QDialog& shown) {
        EXPECT_EQ(wordSearch().text(), "");
        EXPECT_EQ(QApplication::focusWidget(), &wordSearch());
        EXPECT_EQ(rows(), kFornecedores - 1); // the row without a name never matches LIKE
        shown.reject();
    });
    EXPECT_TRUE(open().isNull());
    // The query belongs to the caller, yet the dialog closes it again when it ends.
    EXPECT_FALSE(query().active());
}

TEST_F(PesquisaGlobalTest, SearchModesBuildTheirPatternsFromTheUpperCasedTrimmedText) {
    struct Case {
        const char* radio;
        const char* typed;
        QStringList codes;
    };
    // The expected codes tell the modes apart: RadioButton1 finds the text anywhere (" fil " hits
    // D'AVILA E FILHOS), RadioButton2 at the start ("alf" gives both ALFA names) and RadioButton3
    // at the end ("ltda " loses its blank and hits GAMA LTDA).
    const Case cases[] = {
        {"RadioButton1", " fil ", {"3"}}, {"RadioButton2", "alf", {"1", "6"}},
        {"RadioButton3", "ltda ", {"4"}}, {"RadioButton1", "50%", {"6"}},
        {"RadioButton2", "o'n", {"5"}},
    };
    whenModal([&](QDialog& shown) {
        for (const Case& c : cases) {
            SCOPED_TRACE(c.typed);
            QTest::mouseClick(&child<QRadioButton>(c.radio), Qt::LeftButton);
            // The previous search left the focus in the grid, so without this the keys would go
            // there.
            wordSearch().setFocus();
            wordSearch().clear();
            typeText(c.typed);
            pressKey(Qt::Key_Return);
            EXPECT_EQ(column(0), c.codes);
            EXPECT_EQ(QApplication::focusWidget(), &grid());
        }
        // F3 in the grid searches again with the text as it stands.
        wordSearch().setText("GAMA");
        grid().setFocus();
        pressKey(Qt::Key_F3);
        EXPECT_EQ(column(0), QStringList({"4"}));
        shown.reject();
    });
    open();
}

TEST_F(PesquisaGlobalTest, GetResultsKeepsTheLastConfirmedRow) {
    // Nothing has been confirmed yet, so there is no row to read from.
    EXPECT_THROW(dialog.GetResults(1), core::Error);
    whenModal([&](QDialog&) {
        grid().setFocus();
        // One step down from the first row, so that a dialog returning the first row regardless
        // would fail.
        pressKey(Qt::Key_Down);
        pressKey(Qt::Key_Return);
    });
    EXPECT_EQ(open().toString(), "BETA INDUSTRIA");
    EXPECT_EQ(dialog.GetResults(1).toInt(), Beta);
    EXPECT_EQ(dialog.GetResults(3).toString(), "LONDRINA");
    // Columns run from 1 to the three selected ones, so 4 and 0 are the nearest values outside the
    // range.
    EXPECT_THROW(dialog.GetResults(4), core::Error);
    EXPECT_THROW(dialog.GetResults(0), core::Error);

    // Esc in the search box does nothing; in the grid it cancels.
    whenModal([&](QDialog& shown) {
        pressKey(Qt::Key_Escape);
        EXPECT_TRUE(shown.isVisible());
        grid().setFocus();
        // Moves to a row other than Beta before cancelling. If Esc stored the current row,
        // GetResults(1) would no longer give Beta below.
        pressKey(Qt::Key_Down);
        pressKey(Qt::Key_Down);
        pressKey(Qt::Key_Escape);
    });
    EXPECT_TRUE(open().isNull());
    EXPECT_EQ(dialog.GetResults(1).toInt(), Beta);
}

TEST_F(PesquisaGlobalTest, TitleClicksAlternateAscendingAndDescendingAndKeepTheFilter) {
    whenModal([&](QDialog& shown) {
        typeText("a");
        pressKey(Qt::Key_Return);
        const QStringList ascending = {"ALFA COMERCIO",    "ALFAMA 50% OFF", "BETA INDUSTRIA",
                                       "D'AVILA E FILHOS", "GAMA LTDA",      "O'NEIL & CIA",
                                       "Zeta Mista"};
        QStringList descending = ascending;
        std::reverse(descending.begin(), descending.end());
        // The third click tells alternation from a switch that stays descending after the second.
        const QStringList expected[] = {ascending, descending, ascending};
        for (const QStringList& order : expected) {
            // Title and grid columns count from zero here, so 1 is NOME, while GetResults and
            // ResultField count from one.
            clickTitle(1);
            EXPECT_EQ(column(1), order);
        }
        EXPECT_TRUE(messages.empty());
        shown.reject();
    });
    open();
}

TEST_F(PesquisaGlobalTest, AFailedOrderingIsReportedAndUndone) {
    const QString sql =
        QStringLiteral("SELECT CODIGO, NOME, 'somewhere' AS LUGAR FROM VAREK_MAT.FORNECEDOR");
    whenModal([&](QDialog& shown) {
        const QStringList before = query().sql();
        grid().setFocus();
        // Leaves the first row on purpose: the ALFA COMERCIO returned at the end shows that
        // undoing the ordering put the cursor back there.
        pressKey(Qt::Key_Down);
        clickTitle(1);
        // A fatal check, because messages[0] is read next.
        ASSERT_EQ(messages.size(), 1u);
        EXPECT_EQ(messages[0].text, "Erro no filtro!");
        EXPECT_EQ(messages[0].icon, ui::Icon::Error);
        EXPECT_EQ(messages[0].buttons, ui::Ok);
        EXPECT_EQ(query().sql(), before);
        EXPECT_TRUE(query().active());
        EXPECT_EQ(rows(), kFornecedores);
        EXPECT_TRUE(shown.isVisible());
        pressKey(Qt::Key_Return);
    });
    EXPECT_EQ(open(sql, false).toString(), "ALFA COMERCIO");
    EXPECT_EQ(dialog.GetResults(3).toString(), "somewhere");
}

TEST_F(PesquisaGlobalTest, WithoutWordSearchThePanelIsHiddenAndAFailingStatementRaises) {
    whenModal([&](QDialog& shown) {
        EXPECT_FALSE(child<QFrame>("Panel1").isVisible());
        EXPECT_EQ(QApplication::focusWidget(), &grid());
        // With the panel hidden there is no search text, so F3 must leave the full list standing.
        pressKey(Qt::Key_F3);
        EXPECT_EQ(rows(), kFornecedores);
        shown.reject();
    });
    open(QStringLiteral("SELECT CODIGO, NOME FROM VAREK_MAT.FORNECEDOR"), false);

    // A statement without the search parameter, or one the database refuses, never shows.
    EXPECT_THROW(open(QStringLiteral("SELECT CODIGO FROM VAREK_MAT.FORNECEDOR")),
                 db::DatabaseError);
    EXPECT_THROW(open(QStringLiteral("SELECT CODIGO FROM VAREK_MAT.NADA"), false),
                 db::DatabaseError);
}

} // namespace
} // namespace lookup::test
