// The form family: Enter as field advance, Esc and "&Sair", the search button's exit
// handling, and ordering a grid's query by a title click.
#include "forms/consult_form.h"
#include "forms/numedit.h"
#include "platform/core/errors.h"
#include "platform/core/format_settings.h"
#include "platform/db/connection.h"
#include "platform/db/database.h"
#include "platform/db/errors.h"
#include "platform/db/query.h"
#include "platform/db/query_model.h"
#include "platform/ui/ui.h"
#include "support/erpdb_fixture.h"

#include <QApplication>
#include <QFormLayout>
#include <QHeaderView>
#include <QLineEdit>
#include <QMenu>
#include <QPlainTextEdit>
#include <QSignalSpy>
#include <QStandardItemModel>
#include <QTest>
#include <QTimer>
#include <gtest/gtest.h>

namespace {

// A consultation window with a numeric edit, an edit, a memo, a data grid and a grid suite's
// grid; its search action is recorded.
class Consulta : public forms::TF_Consult_Form5 {
public:
    // The controls are children of ClientArea, which deletes them. Qt's default tab order follows
    // creation, so numEdit, edit, memo is also the order in which Enter is expected to advance.
    // Both grids share one model of two rows and three columns.
    Consulta() {
        setObjectName(QStringLiteral("F_Consulta"));
        auto* form = new QFormLayout(ClientArea);
        numEdit = new forms::TNumEdit(QStringLiteral("NumEdit1"), ClientArea);
        edit = new QLineEdit(ClientArea);
        edit->setObjectName(QStringLiteral("Edit1"));
        memo = new QPlainTextEdit(ClientArea);
        memo->setObjectName(QStringLiteral("Memo1"));
        dbGrid = new QTableView(ClientArea);
        dbGrid->setObjectName(QStringLiteral("DBGrid1"));
        cxGrid = new forms::TcxGridSite(ClientArea);
        cxGrid->setObjectName(QStringLiteral("cxGrid1DBTableView1"));
        model.setRowCount(2);
        model.setColumnCount(3);
        dbGrid->setModel(&model);
        cxGrid->setModel(&model);
        form->addRow(QStringLiteral("Fornecedor"), numEdit);
        form->addRow(QStringLiteral("Nota"), edit);
        form->addRow(QStringLiteral("CFOP"), memo);
        form->addRow(QStringLiteral("Itens"), dbGrid);
        form->addRow(QStringLiteral("Resumo"), cxGrid);
        resize(520, 520);
    }

    void B_LocalizaClick(QObject* sender) override {
        TF_Consult_Form5::B_LocalizaClick(sender);
        searches << (focusWidget() ? focusWidget()->objectName() : QStringLiteral("<none>"));
    }

    forms::TNumEdit* numEdit;
    QLineEdit* edit;
    QPlainTextEdit* memo;
    QTableView* dbGrid;
    forms::TcxGridSite* cxGrid;
    QStandardItemModel model;
    QStringList searches;
};

class FamilyKeys : public ::testing::Test {
protected:
    // The number format is set before the window and its numeric edit are built. Waiting for
    // activation matters because setFocus() gives a widget the keyboard focus only in an active
    // window.
    FamilyKeys() : settings_(core::FormatSettings::brazilian()) {
        window.show();
        EXPECT_TRUE(QTest::qWaitForWindowActive(&window));
    }

    // The ASSERT ends this helper, not the test that called it, but the failure is still recorded.
    void focus(QWidget* widget) {
        widget->setFocus();
        ASSERT_EQ(QApplication::focusWidget(), widget);
    }

    core::ScopedFormatSettings settings_;
    Consulta window;
};

TEST_F(FamilyKeys, EnterInAnEditMovesToTheNextFieldWithoutTypingOrBeeping) {
    struct Case {
        QWidget* from;
        QWidget* to;
    };
    // One step from the numeric edit to the plain edit, one from there to the memo.
    const Case cases[] = {{window.numEdit, window.edit}, {window.edit, window.memo}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.from->objectName().toStdString());
        focus(c.from);
        // The counter runs on across tests, so the difference is compared and not the total.
        const int beeps = ui::beepCount();
        auto* line = qobject_cast<QLineEdit*>(c.from);
        line->setText(QStringLiteral("12"));
        // A QLineEdit that gets the Return key emits returnPressed, so a count of zero shows that
        // the form took the key before the edit saw it.
        QSignalSpy returned(line, &QLineEdit::returnPressed);
        QTest::keyClick(c.from, Qt::Key_Return);
        EXPECT_EQ(QApplication::focusWidget(), c.to);
        EXPECT_EQ(line->text(), QStringLiteral("12"));
        EXPECT_EQ(returned.count(), 0) << "the edit received the key";
        EXPECT_EQ(ui::beepCount(), beeps);
    }
}

// The memo keeps Enter for itself: the text gets its line break and the focus does not advance.
TEST_F(FamilyKeys, EnterInAMemoInsertsALineBreak) {
    focus(window.memo);
    QTest::keyClicks(window.memo, QStringLiteral("5102"));
    QTest::keyClick(window.memo, Qt::Key_Return);
    QTest::keyClicks(window.memo, QStringLiteral("5405"));
    EXPECT_EQ(window.memo->toPlainText(), QStringLiteral("5102\n5405"));
    EXPECT_EQ(QApplication::focusWidget(), window.memo);
}

TEST_F(FamilyKeys, EnterInADataGridMovesTheColumnWithWrapAndTheGridStillGetsIt) {
    const struct {
        int from;
        // The grid has three columns, so from the last one, 2, the move wraps to 0. The row stays
        // at 1 throughout; Enter does not go down a line.
        int to;
    } cases[] = {{0, 1}, {1, 2}, {2, 0}};
    focus(window.dbGrid);
    // An item view emits activated for Enter on its current cell, so one signal per key press
    // shows that the grid still received the key after the column had moved.
    QSignalSpy activated(window.dbGrid, &QAbstractItemView::activated);
    for (const auto& c : cases) {
        window.dbGrid->setCurrentIndex(window.model.index(1, c.from));
        QTest::keyClick(window.dbGrid, Qt::Key_Return);
        EXPECT_EQ(window.dbGrid->currentIndex(), window.model.index(1, c.to)) << c.from;
    }
    EXPECT_EQ(activated.count(), 3);
    EXPECT_EQ(QApplication::focusWidget(), window.dbGrid);
}

TEST_F(FamilyKeys, EnterInAGridSuiteGridReachesItUnchanged) {
    focus(window.cxGrid);
    // The last column is the telling start: with the data grid's handling the current cell would
    // wrap to column 0, while here it has to stay at 2.
    window.cxGrid->setCurrentIndex(window.model.index(0, 2));
    QSignalSpy activated(window.cxGrid, &QAbstractItemView::activated);
    // The keypad's Enter is a key code of its own, separate from the Key_Return of the other
    // tests.
    QTest::keyClick(window.cxGrid, Qt::Key_Enter, Qt::KeypadModifier);
    EXPECT_EQ(window.cxGrid->currentIndex(), window.model.index(0, 2));
    EXPECT_EQ(activated.count(), 1);
    EXPECT_EQ(QApplication::focusWidget(), window.cxGrid);
}

// Runs the window modally and presses `key` on `target` once it runs.
int runModalAndPress(Consulta& window, QWidget* target, Qt::Key key) {
    window.hide();
    QTimer::singleShot(0, &window, [&window, target, key] {
        if (!window.isVisible())
            return;
        target->setFocus();
        QTest::keyClick(target, key);
        // Still open: end the run so the test cannot hang.
        if (window.isVisible())
            window.done(99);
    });
    return window.exec();
}

TEST_F(FamilyKeys, EscAnywhereClosesTheFormWithCancel) {
    // One window serves all three runs: closing by Esc hides it, and the next exec() shows it
    // again. The memo and the grid are included because they handle other keys themselves.
    for (QWidget* target :
         {static_cast<QWidget*>(window.numEdit), static_cast<QWidget*>(window.memo),
          static_cast<QWidget*>(window.dbGrid)}) {
        SCOPED_TRACE(target->objectName().toStdString());
        EXPECT_EQ(runModalAndPress(window, target, Qt::Key_Escape), QDialog::Rejected);
    }
}

TEST_F(FamilyKeys, EscTakenByAControlFirstDoesNotClose) {
    // An item view that is editing a cell takes Esc to cancel the edit.
    window.model.setData(window.model.index(0, 0), QStringLiteral("a"));
    window.hide();
    QTimer::singleShot(0, &window, [this] {
        window.dbGrid->setFocus();
        window.dbGrid->setCurrentIndex(window.model.index(0, 0));
        // Opening the cell editor moves the focus to a new widget inside the grid, so Esc has to
        // be sent to that editor and not to the grid.
        window.dbGrid->edit(window.model.index(0, 0));
        QWidget* editor = QApplication::focusWidget();
        ASSERT_NE(editor, window.dbGrid);
        QTest::keyClick(editor, Qt::Key_Escape);
        EXPECT_TRUE(window.isVisible());
        // Ends the run by hand. Had Esc closed the window, exec() would have returned Rejected
        // instead of 99.
        window.done(99);
    });
    EXPECT_EQ(window.exec(), 99);
}

TEST_F(FamilyKeys, SairButtonAndMenuItemCloseWithCancel) {
    EXPECT_EQ(window.PopupMenu3->actions(), QList<QAction*>({window.Sair1}));
    window.hide();
    // Queued before exec(), so the click arrives while the window runs modally; the menu item
    // below is tried in a second run of the same window.
    QTimer::singleShot(0, &window, [this] { window.B_Sair->click(); });
    EXPECT_EQ(window.exec(), QDialog::Rejected);
    QTimer::singleShot(0, &window, [this] { window.Sair1->trigger(); });
    EXPECT_EQ(window.exec(), QDialog::Rejected);
}

// click() from code does not move the focus the way a mouse click can, so the numeric edit would
// not be left by itself. The search has to run its exit handling: range check first, then OnExit,
// then the search.
TEST_F(FamilyKeys, SearchRunsTheFocusedNumericEditsExitHandlingFirst) {
    window.numEdit->SetMinValue(1);
    window.numEdit->SetMaxValue(10);
    QStringList exits;
    window.numEdit->OnExit = [&exits](forms::TNumEdit&) {
        exits << QStringLiteral("exit");
    };

    focus(window.numEdit);
    // 50 is above the maximum of 10: one beep, the focus stays in the edit, and neither OnExit nor
    // the search runs.
    window.numEdit->setText(QStringLiteral("50"));
    const int beeps = ui::beepCount();
    window.B_Localiza->click();
    EXPECT_TRUE(window.searches.isEmpty()) << "an out-of-range value must stop the search";
    EXPECT_EQ(QApplication::focusWidget(), window.numEdit);
    EXPECT_EQ(ui::beepCount(), beeps + 1);
    EXPECT_TRUE(exits.isEmpty());

    window.numEdit->setText(QStringLiteral("5"));
    window.B_Localiza->click();
    EXPECT_EQ(exits, QStringList({"exit"}));
    EXPECT_EQ(window.searches, QStringList({"<none>"}));
}

TEST(FamilyLook, EachLevelAddsItsButtonsInToolbarOrder) {
    forms::TF_Global_Form5 global;
    EXPECT_EQ(global.windowTitle(), QStringLiteral("<Inserir um Título>"));
    EXPECT_EQ(global.size(), QSize(398, 210));
    // Equal minimum and maximum sizes are what keeps a window from being resized; the consultation
    // window below must differ in them.
    EXPECT_EQ(global.minimumSize(), global.maximumSize()) << "a global form has a fixed size";

    Consulta consulta;
    EXPECT_LT(consulta.minimumWidth(), consulta.maximumWidth()) << "a single form is sizeable";
    EXPECT_TRUE(consulta.windowFlags() & Qt::WindowMaximizeButtonHint);
    QStringList order;
    // children() lists in order of creation, so the list checks that each form level adds its
    // buttons after those of the level below. Objects that are not widgets and the separator panel
    // are skipped; ToolButton1 has neither text nor tooltip.
    for (QObject* child : consulta.ToolBar1->children()) {
        auto* widget = qobject_cast<QWidget*>(child);
        if (widget && widget->objectName() != QLatin1String("Panel_Separator_1"))
            order << QStringLiteral("%1:%2:%3")
                         .arg(widget->objectName(), widget->property("text").toString(),
                              widget->toolTip());
    }
    EXPECT_EQ(order, QStringList({"B_Sair:&Sair:Fechar a janela",
                                  "ToolButton1::", "B_Localiza:&Localizar:Localiza um registro",
                                  "b_detalhe:&Detalhes:Exibir detalhes do item selecionado",
                                  "b_imprime:&Imprime:Imprimir os dados da consulta",
                                  "b_grafico:&Gráfico:Exibir o gráfico da consulta"}));
    // The chart button exists in the toolbar but is hidden explicitly. isHidden() can tell this
    // although the window was never shown.
    EXPECT_TRUE(consulta.b_grafico->isHidden());
    forms::TF_Single_Form5 single;
    // The tooltip differs by level: the single form says "tela" where the consultation form says
    // "janela".
    EXPECT_EQ(single.B_Sair->toolTip(), QStringLiteral("Fechar a tela"));
}

// CliqueTitulo over the companies of an ERP database.
class TitleClick : public ::testing::Test {
protected:
    // The codes are 1, 2, 3 as inserted but 2, 3, 1 by name or by CGC, so a sort that did nothing
    // would be noticed. The connection stays owned by the fixture; the database gets its bare
    // pointer.
    TitleClick() : settings_(core::FormatSettings::brazilian()) {
        erp_.exec(QStringLiteral(
            R"(INSERT INTO "VAREK_FIS.EMPRESA" (CODIGO_EMPRESA, RAZAO_SOCIAL, CGC) VALUES
                 (1, 'CARVALHO', '3'), (2, 'ALMEIDA', '1'), (3, 'BARROS', '2');)"));
        connection_ = erp_.connect();
        database_.setDatabaseName(QStringLiteral("Data_Base"));
        database_.setHandle(connection_.get());
        query_.setDatabaseName(QStringLiteral("Data_Base"));
        model_.setQuery(&query_);
        grid_ = new QTableView(window_.ClientArea);
        grid_->setModel(&model_);
    }

    void setSql(const QStringList& lines) {
        query_.setSql(lines);
        query_.open();
    }

    // The model loads its rows in portions, so the rest is fetched first; otherwise rowCount()
    // could cover just a part of the result.
    QStringList column(int index) {
        while (model_.canFetchMore({}))
            model_.fetchMore({});
        QStringList values;
        for (int row = 0; row < model_.rowCount(); ++row)
            values << model_.index(row, index).data().toString();
        return values;
    }

    erpdb::test::ErpDatabase erp_;
    core::ScopedFormatSettings settings_;
    std::unique_ptr<db::Connection> connection_;
    db::Database database_;
    db::Query query_;
    db::QueryModel model_;
    // Declared after the model, so the window and its grid are destroyed before the model they
    // show.
    forms::TF_Consult_Form5 window_;
    QTableView* grid_;
};

const QString kWhere = QString::fromLatin1(forms::TF_Consult_Form5::kWhereMarker);
const QString kOrderBy = QString::fromLatin1(forms::TF_Consult_Form5::kOrderByMarker);

TEST_F(TitleClick, AppendsTheMarkersOnceAndASecondClickReplacesOnlyTheOrderLine) {
    const QString select = QStringLiteral("select codigo_empresa, razao_social, cgc");
    const QString from = QStringLiteral("  from varek_fis.empresa");
    setSql({select, from});

    // The number is the grid column, counted from 0, so 1 is razao_social. The statement has no
    // markers yet, so both are appended, followed by the order line.
    window_.CliqueTitulo(grid_, 1);
    EXPECT_EQ(query_.sql(),
              QStringList({select, from, kWhere, kOrderBy, "ORDER BY \"RAZAO_SOCIAL\""}));
    EXPECT_TRUE(query_.active());
    EXPECT_EQ(column(1), QStringList({"ALMEIDA", "BARROS", "CARVALHO"}));

    window_.CliqueTitulo(grid_, 2);
    EXPECT_EQ(query_.sql(), QStringList({select, from, kWhere, kOrderBy, "ORDER BY \"CGC\""}));
    EXPECT_EQ(column(0), QStringList({"2", "3", "1"}));

    // A second click on the same title does not switch to descending: the statement stays as it
    // was.
    window_.CliqueTitulo(grid_, 2);
    EXPECT_EQ(query_.sql(), QStringList({select, from, kWhere, kOrderBy, "ORDER BY \"CGC\""}));
    // A null override cursor means that any wait cursor set during the click was taken off again.
    EXPECT_EQ(QApplication::overrideCursor(), nullptr);
}

// The field is named Co"d, and SQL writes a quote inside a quoted name twice. The marker line is
// found in spite of the spaces around it and written back without them. The old descending order
// after it is dropped, while the WHERE line before it is kept whole.
TEST_F(TitleClick, CutsAtTheOrderMarkerLineAndDoublesQuotesInTheFieldName) {
    const QStringList lines{"select codigo_empresa \"Co\"\"d\", razao_social",
                            "  from varek_fis.empresa", kWhere + QStringLiteral(" where 1 = 1"),
                            QStringLiteral("  ") + kOrderBy + QStringLiteral("  "),
                            "ORDER BY razao_social desc"};
    setSql(lines);
    window_.CliqueTitulo(grid_, 0);
    EXPECT_EQ(query_.sql(), lines.mid(0, 3) + QStringList({kOrderBy, "ORDER BY \"Co\"\"d\""}));
    EXPECT_EQ(column(0), QStringList({"1", "2", "3"}));
}

TEST_F(TitleClick, ARefusedStatementRaisesAndRestoresTheCursor) {
    // This statement has an ORDER BY of its own and no marker to cut at, so the click adds a
    // second one after it, which the database refuses. The query is left closed.
    setSql({"select codigo_empresa, razao_social from varek_fis.empresa", "order by 2"});
    EXPECT_THROW(window_.CliqueTitulo(grid_, 0), db::DatabaseError);
    EXPECT_EQ(QApplication::overrideCursor(), nullptr);
    EXPECT_FALSE(query_.active());
}

} // namespace
