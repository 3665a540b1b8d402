// The report window's filters driven by real keys and clicks over the fixture database.
#include "forms/date_edit.h"
#include "forms/numedit.h"
#include "platform/db/query.h"
#include "session/routines.h"
#include "window_fixture.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTableView>
#include <QTest>
#include <algorithm>

namespace reporttest {

namespace {

using ui::Icon;

// The first column of every row of the lookup's grid.
QStringList firstColumn(QDialog& dialog) {
    // The grid is found by its object name. Without it the list stays empty, so the caller's
    // comparison fails instead of the test crashing on a null pointer.
    auto* grid = dialog.findChild<QTableView*>(QStringLiteral("DBGrid1"));
    QStringList values;
    if (!grid)
        return values;
    QAbstractItemModel* model = grid->model();
    // The model may load its rows in portions and rowCount() covers only those loaded so far, so
    // everything is fetched before the rows are read.
    while (model->canFetchMore({}))
        model->fetchMore({});
    for (int row = 0; row < model->rowCount(); ++row)
        values << model->index(row, 0).data().toString();
    return values;
}

// Types a search into the lookup's search box and confirms it (a single match confirms).
void search(QDialog& dialog, const QString& text) {
    // The word must match a single offered row, as VINTE does among the suppliers, for Return to
    // choose it. A failed ASSERT leaves only this helper, not the test that called it.
    auto* word = dialog.findChild<QLineEdit*>(QStringLiteral("Word_Search"));
    ASSERT_NE(word, nullptr);
    word->setFocus();
    QTest::keyClicks(word, text);
    QTest::keyClick(word, Qt::Key_Return);
}

// The lowest row of ink of the glyph at `index` of `text`, drawn in `region` of `image` from
// the region's first column of ink on; -1 when the region holds none.
int baselineOf(const QImage& image, const QRect& region, const QFontMetrics& metrics,
               const QString& text, int index) {
    // qGray runs from 0 (black) to 255 (white); below 140 counts as ink, which leaves out light
    // backgrounds and the faint edges of smoothed glyphs.
    const auto dark = [&](int x, int y) {
        return qGray(image.pixel(x, y)) < 140;
    };
    // Columns are scanned from left to right. The break leaves only the inner loop; the test of
    // `first` in the outer condition ends the scan.
    int first = -1;
    for (int x = region.left(); x <= region.right() && first < 0; ++x)
        for (int y = region.top(); y <= region.bottom(); ++y)
            if (dark(x, y)) {
                first = x;
                break;
            }
    if (first < 0)
        return -1;
    // The glyph's span of columns follows from the font's advances, counted from the first ink.
    // With advances of 10 and ink starting at column 20, index 1 covers columns 30 to 39.
    const int from = first + metrics.horizontalAdvance(text.left(index));
    const int to = first + metrics.horizontalAdvance(text.left(index + 1)) - 1;
    // y grows downwards, so the lowest ink is the greatest y. The value stays -1 when the glyph's
    // columns hold no ink.
    int lowest = -1;
    for (int x = from; x <= std::min(to, region.right()); ++x)
        for (int y = region.top(); y <= region.bottom(); ++y)
            if (dark(x, y))
                lowest = std::max(lowest, y);
    return lowest;
}

// Matches the text the date fields show. The capital MM matters: in Qt formats a lower-case mm
// means minutes.
QString dateText(QDate date) {
    return date.toString(QStringLiteral("dd/MM/yyyy"));
}

} // namespace

TEST_P(FilterWindowOn, OpensWithTheDefaultsInTheirPlaces) {
    ASSERT_NO_FATAL_FAILURE(openWindow());
    report::TF_RConferenciaAnaliticaEntradas& w = *window;
    EXPECT_EQ(w.windowTitle(), QStringLiteral("Conferência Analítica das Entradas"));
    // The design size, wider only where a text needs it (the font may be wider than the one
    // the sizes were made for).
    EXPECT_GE(w.width(), 541);
    EXPECT_EQ(w.height(), 359);
    EXPECT_EQ(w.cbEmpresa->currentText(), QStringLiteral("< Todas >"));
    // 0 is the code behind "< Todas >", the same "no filter" value that the numeric boxes start
    // with.
    EXPECT_EQ(w.CodigoEmpresa(), 0.0);
    QStringList companies;
    for (int i = 0; i < w.cbEmpresa->count(); ++i)
        companies << w.cbEmpresa->itemText(i);
    EXPECT_EQ(companies,
              (QStringList{QStringLiteral("( 01) EMPRESA UM"), QStringLiteral("( 02) EMPRESA DOIS"),
                           QStringLiteral("< Todas >")}));
    for (forms::TNumEdit* field : {w.edFornecedor, w.edCategoria, w.edNota})
        EXPECT_EQ(field->Value(), 0.0L) << field->objectName().toStdString();
    EXPECT_EQ(w.lbFornecedor->text(), QStringLiteral("< Todos >"));
    EXPECT_EQ(w.lbCategoria->text(), QStringLiteral("< Todas >"));
    EXPECT_EQ(w.lbNota->text(), QStringLiteral("< Todas >"));
    EXPECT_TRUE(w.MemoCfop->toPlainText().isEmpty());
    EXPECT_EQ(w.deDataInicial->Text(), dateText(today));
    EXPECT_EQ(w.deDataFinal->Text(), dateText(today));
    EXPECT_FALSE(w.chkFiltrarDataCriacao->isChecked());
    EXPECT_FALSE(w.deDataCriacao->isVisible());
    // The creation date is filled from the server's clock, without its time of day, even while its
    // box is still hidden.
    EXPECT_EQ(w.deDataCriacao->Date(), session::DataHoraServidor().dateOnly());
    EXPECT_TRUE(w.cbIncluirLivros->isChecked());
    EXPECT_TRUE(messages.empty());
    EXPECT_TRUE(errors.isEmpty()) << errors.join(QLatin1Char('\n')).toStdString();

    // A control with its design rectangle: x, y, width and height in the window's coordinates.
    struct Place {
        QWidget* widget;
        QRect rect;
    };
    const Place places[] = {
        {w.cbEmpresa, {111, 66, 340, 21}},     {w.edFornecedor, {111, 89, 76, 21}},
        {w.sbFornecedor, {190, 89, 23, 22}},   {w.edCategoria, {111, 112, 76, 21}},
        {w.edNota, {111, 135, 76, 21}},        {w.MemoCfop, {111, 157, 76, 59}},
        {w.B_Cfop, {190, 158, 23, 21}},        {w.deDataInicial, {111, 217, 96, 21}},
        {w.deDataFinal, {228, 217, 96, 21}},   {w.chkFiltrarDataCriacao, {111, 241, 113, 17}},
        {w.deDataCriacao, {228, 239, 96, 21}}, {w.gbOpcaoImpressao, {110, 264, 390, 56}},
    };
    for (const Place& place : places) {
        // A control may sit inside another one, so its corner is mapped to the window before it is
        // compared with the design position.
        const QRect actual(place.widget->mapTo(&w, QPoint(0, 0)), place.widget->size());
        const std::string name = place.widget->objectName().toStdString();
        EXPECT_EQ(actual.y(), place.rect.y()) << name;
        EXPECT_EQ(actual.height(), place.rect.height()) << name;
        // Controls keep their design width, except that a check box grows to what its text
        // needs, and the group around the print option with it; the creation date moves right
        // of its check box when that grew over it.
        int width = place.rect.width();
        if (place.widget == w.chkFiltrarDataCriacao)
            width = std::max(width, w.chkFiltrarDataCriacao->sizeHint().width());
        // right() is the last column inside the option, so right() + 1 would just hold it; 14
        // leaves 13 columns to spare. The group keeps its 390 as long as that is wider.
        if (place.widget == w.gbOpcaoImpressao)
            width = std::max(width, w.cbIncluirLivros->geometry().right() + 14);
        EXPECT_EQ(actual.width(), width) << name;
        // If the check box at x 111 grows from 113 to 130 wide, its right() is 240 and the date is
        // expected at 245 instead of 228.
        const int x =
            place.widget == w.deDataCriacao
                ? std::max(place.rect.x(), w.chkFiltrarDataCriacao->geometry().right() + 5)
                : place.rect.x();
        EXPECT_EQ(actual.x(), x) << name;
    }
    // The print option's group holds its option whole.
    EXPECT_GE(w.gbOpcaoImpressao->width(), w.cbIncluirLivros->geometry().right() + 1);
}

// Tab visits the filters in their order, each lookup button right after its box; Enter goes
// from box to box, passing the buttons by; Space on a button opens its lookup.
TEST_F(FilterWindowTest, TabVisitsTheFiltersInTheirOrder) {
    ASSERT_NO_FATAL_FAILURE(openWindow());
    // A hidden control cannot take the focus, so the creation date has to be shown first for Tab
    // to stop at cxEdtDataBase.
    window->chkFiltrarDataCriacao->click();
    // Starts at the company box and sends each key to whatever holds the focus by then. ASSERT
    // macros need a function returning void, so the one in this value-returning lambda sits in a
    // small lambda of its own.
    const auto visit = [&](Qt::Key key, int presses) {
        ([&] { ASSERT_NO_FATAL_FAILURE(focus(window->cbEmpresa)); })();
        // The starting control counts as visited, so 13 presses give 14 names and 4 presses give
        // 5.
        QStringList visited{QApplication::focusWidget()->objectName()};
        for (int i = 0; i < presses; ++i) {
            QTest::keyClick(QApplication::focusWidget(), key);
            visited << QApplication::focusWidget()->objectName();
        }
        return visited;
    };
    EXPECT_EQ(visit(Qt::Key_Tab, 13),
              (QStringList{"DBLookupComboBox1", "NumEdit2", "sbFornecedor", "NumEdit3",
                           "sbCategoria", "NumEdit5", "sbNota", "MemoCfop", "B_Cfop", "cxDateEdit1",
                           "cxDateEdit2", "CheckBox1", "cxEdtDataBase", "cbIncluirLivros"}));
    // Enter ends at the memo, where it starts a new line.
    EXPECT_EQ(visit(Qt::Key_Return, 4),
              (QStringList{"DBLookupComboBox1", "NumEdit2", "NumEdit3", "NumEdit5", "MemoCfop"}));

    bool opened = false;
    // The handler is set up before the key is sent, because the key click does not return until
    // the modal dialog has closed.
    whenModal([&](QDialog& dialog) {
        opened = true;
        dialog.reject();
    });
    ASSERT_NO_FATAL_FAILURE(focus(window->edCategoria));
    QTest::keyClick(window->edCategoria, Qt::Key_Tab);
    ASSERT_EQ(QApplication::focusWidget(), window->sbCategoria);
    QTest::keyClick(window->sbCategoria, Qt::Key_Space);
    EXPECT_TRUE(opened);
    // Afterwards the focus belongs to the category box and not to the button that opened the
    // lookup.
    EXPECT_EQ(window->focusWidget(), window->edCategoria);
}

// A caption's text stands on the line of its box's text, as drawn.
TEST_F(FilterWindowTest, CaptionsSitOnTheLineOfTheirBoxesText) {
    ASSERT_NO_FATAL_FAILURE(openWindow());
    // The memo opens empty and an empty box has no ink to measure, so it gets a code to draw.
    window->MemoCfop->setPlainText(QStringLiteral("1102"));
    // With the focus on the check box, no text cursor or selection is drawn in the boxes that are
    // measured, where it would count as ink.
    window->chkFiltrarDataCriacao->setFocus();
    const QImage image = window->grab().toImage();
    struct Pair {
        const char* caption;
        int glyph; // of the caption
        QWidget* box;
        int boxGlyph;
    };
    // The chosen glyphs stand on the baseline. For the company box that is index 2, the T of "<
    // Todas >", since the "<" at index 0 may end above the line.
    const Pair pairs[] = {
        {"Empresa", 0, window->cbEmpresa, 2},     {"Fornecedor", 0, window->edFornecedor, 0},
        {"Categoria", 0, window->edCategoria, 0}, {"Nota Fiscal", 0, window->edNota, 0},
        {"CFOP", 0, window->MemoCfop, 0},         {"Período", 0, window->deDataInicial, 0},
        {" a ", 1, window->deDataFinal, 0}};
    // The combo box and the memo have their own ways to give their text; the numeric and date
    // boxes are handled as line edits.
    const auto textOf = [](QWidget* box) {
        if (auto* combo = qobject_cast<QComboBox*>(box))
            return combo->currentText();
        if (auto* memo = qobject_cast<QPlainTextEdit*>(box))
            return memo->toPlainText();
        return qobject_cast<QLineEdit*>(box)->text();
    };
    const QList<QLabel*> labels = window->findChildren<QLabel*>();
    for (const Pair& pair : pairs) {
        SCOPED_TRACE(pair.caption);
        // Labels are found by the text they show, so a reworded caption fails here. fromUtf8 is
        // needed for the accent in "Período".
        const auto found = std::find_if(labels.begin(), labels.end(), [&](QLabel* label) {
            return label->text() == QString::fromUtf8(pair.caption);
        });
        ASSERT_NE(found, labels.end());
        const QLabel& label = **found;
        const QRect captionRect(label.mapTo(window.get(), QPoint(0, 0)), label.size());
        // Three pixels are cut from each side so that the box's frame is not taken for ink: a box
        // of 76 by 21 is searched over 70 by 15.
        const QRect boxRect = QRect(pair.box->mapTo(window.get(), QPoint(0, 0)), pair.box->size())
                                  .adjusted(3, 3, -3, -3);
        const int caption =
            baselineOf(image, captionRect, label.fontMetrics(), label.text(), pair.glyph);
        const int box =
            baselineOf(image, boxRect, pair.box->fontMetrics(), textOf(pair.box), pair.boxGlyph);
        // Without these checks two empty regions would both give -1 and compare as equal.
        ASSERT_GE(caption, 0);
        ASSERT_GE(box, 0);
        EXPECT_EQ(caption, box);
    }
}

// A fixed single border with the system menu only: the window manager is asked for no
// maximise or minimise button.
TEST_F(FilterWindowTest, TheFixedSizeWindowOffersNoMaximiseButton) {
    ASSERT_NO_FATAL_FAILURE(openWindow());
    const Qt::WindowFlags flags = window->windowFlags();
    // With CustomizeWindowHint Qt drops its default title bar buttons, and only the hints set
    // explicitly count.
    EXPECT_TRUE(flags.testFlag(Qt::CustomizeWindowHint));
    EXPECT_FALSE(flags.testFlag(Qt::WindowMaximizeButtonHint));
    EXPECT_FALSE(flags.testFlag(Qt::WindowMinimizeButtonHint));
    EXPECT_TRUE(flags.testFlag(Qt::WindowCloseButtonHint));
    // Equal minimum and maximum sizes are what keeps the user from resizing the window.
    EXPECT_EQ(window->minimumSize(), window->maximumSize());
}

TEST_F(FilterWindowTest, CheckBox1ShowsAndHidesTheCreationDate) {
    ASSERT_NO_FATAL_FAILURE(openWindow());
    // Real clicks, one to show the date and one to hide it again, so both directions of the toggle
    // are covered.
    QTest::mouseClick(window->chkFiltrarDataCriacao, Qt::LeftButton);
    EXPECT_TRUE(window->deDataCriacao->isVisible());
    QTest::mouseClick(window->chkFiltrarDataCriacao, Qt::LeftButton);
    EXPECT_FALSE(window->deDataCriacao->isVisible());
}

TEST_P(FilterWindowOn, SupplierFieldResolvesSuppliersAndCustomers) {
    ASSERT_NO_FATAL_FAILURE(openWindow());
    struct Case {
        const char* typed;
        const char* label;
    };
    // 20 is a supplier and 30 a customer; the one box has to find the name in either case.
    for (const Case& c : {Case{"20", "FORNECEDOR VINTE"}, Case{"30", "CLIENTE TRINTA"}}) {
        typeAndLeave(window->edFornecedor, QString::fromLatin1(c.typed));
        EXPECT_EQ(window->lbFornecedor->text(), QString::fromLatin1(c.label)) << c.typed;
        // No message held the focus back: Tab went on to the box's lookup button.
        EXPECT_EQ(QApplication::focusWidget(), window->sbFornecedor) << c.typed;
        window->edFornecedor->clear();
    }
    EXPECT_TRUE(messages.empty());
}

TEST_P(FilterWindowOn, UnknownSupplierShowsTheErrorAndKeepsTheFocus) {
    ASSERT_NO_FATAL_FAILURE(openWindow());
    typeAndLeave(window->edFornecedor, QStringLiteral("99"));
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_EQ(messages[0].text, QStringLiteral("Fornecedor não Cadastrado!"));
    EXPECT_EQ(messages[0].icon, Icon::Error);
    EXPECT_EQ(messages[0].buttons, unsigned(ui::Ok));
    // The label is emptied, so no earlier name stands beside a code that was not found, while the
    // typed 99 stays in the box to be corrected.
    EXPECT_TRUE(window->lbFornecedor->text().isEmpty());
    EXPECT_EQ(QApplication::focusWidget(), window->edFornecedor);
    EXPECT_EQ(window->edFornecedor->Value(), 99.0L);
}

TEST_P(FilterWindowOn, RestrictedCategoryResolvesForTheListedUser) {
    // Category 7 is restricted and VAREK is on its list; the next test types the same code as ANA,
    // who is not.
    ASSERT_NO_FATAL_FAILURE(openWindow(QStringLiteral("VAREK")));
    typeAndLeave(window->edCategoria, QStringLiteral("7"));
    EXPECT_EQ(window->lbCategoria->text(), QStringLiteral("RESTRITA"));
    EXPECT_TRUE(messages.empty());
}

TEST_P(FilterWindowOn, RestrictedCategoryEndsTheActionForAnotherUser) {
    ASSERT_NO_FATAL_FAILURE(openWindow(QStringLiteral("ANA")));
    // Category 8 is resolved first to give the label a known text. The refusal of 7 must then
    // leave "SEM LIVRO" in place, neither emptying it nor showing the refused category's name.
    typeAndLeave(window->edCategoria, QStringLiteral("8"));
    EXPECT_EQ(window->lbCategoria->text(), QStringLiteral("SEM LIVRO"));
    typeAndLeave(window->edCategoria, QStringLiteral("7"));
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_EQ(messages[0].text, QStringLiteral("Usuário sem permissão para visualizar Entradas "
                                               "efetuadas na categoria selecionada: 7"));
    EXPECT_EQ(messages[0].icon, Icon::Warning);
    EXPECT_EQ(window->lbCategoria->text(), QStringLiteral("SEM LIVRO"));
}

TEST_P(FilterWindowOn, PermissionAbortStopsTheReportRun) {
    ASSERT_NO_FATAL_FAILURE(openWindow(QStringLiteral("ANA")));
    // 9999 is a marker staged before the run. Staging the memo would replace it with 1102, so
    // finding it afterwards shows that the run stopped earlier.
    session::InsereClausulaIn(report::TF_RConferenciaAnaliticaEntradas::kChaveCfop,
                              core::Variant(9999.0));
    window->MemoCfop->setPlainText(QStringLiteral("1102"));
    ASSERT_NO_FATAL_FAILURE(focus(window->edCategoria));
    QTest::keyClicks(window->edCategoria, QStringLiteral("7"));
    // The click takes the focus from the category box, which triggers the check of the 7 just
    // typed. The refusal has to end the button's action too, and not only the check.
    QTest::mouseClick(window->B_Visualiza, Qt::LeftButton);
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_TRUE(messages[0].text.startsWith(QStringLiteral("Usuário sem permissão")));
    // The run never reached the staging.
    EXPECT_EQ(staged(1), QStringList{QStringLiteral("9999")});
    EXPECT_EQ(window->focusWidget(), window->edCategoria);
}

TEST_P(FilterWindowOn, UnknownCategoryWarnsAndKeepsTheFocus) {
    ASSERT_NO_FATAL_FAILURE(openWindow());
    typeAndLeave(window->edCategoria, QStringLiteral("55"));
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_EQ(messages[0].text,
              QStringLiteral("Atenção! Categoria Incorreta ou não Cadastrada, verifique!"));
    // An unknown category brings a warning, where an unknown supplier brings an error, and its
    // label keeps the old text instead of being emptied.
    EXPECT_EQ(messages[0].icon, Icon::Warning);
    EXPECT_EQ(window->focusWidget(), window->edCategoria);
    EXPECT_EQ(window->lbCategoria->text(), QStringLiteral("< Todas >"));
}

TEST_P(FilterWindowOn, NoteFieldShowsTheSupplierOfASingleNote) {
    ASSERT_NO_FATAL_FAILURE(openWindow());
    struct Case {
        const char* typed;
        const char* label;
    };
    // 600 exists for two suppliers: no name and no message.
    for (const Case& c : {Case{"500", "FORNECEDOR DEZ"}, Case{"800", "CLIENTE TRINTA"},
                          Case{"600", ""}, Case{"700", "FORNECEDOR VINTE"}}) {
        // Four outcomes share one box: a supplier's note, a customer's note, a number used twice,
        // which leaves the label empty without any message, and a note in the restricted category
        // that this user may see.
        typeAndLeave(window->edNota, QString::fromLatin1(c.typed));
        EXPECT_EQ(window->lbNota->text(), QString::fromLatin1(c.label)) << c.typed;
        window->edNota->clear();
    }
    EXPECT_TRUE(messages.empty()) << messageTexts().join(QLatin1Char('\n')).toStdString();
    EXPECT_TRUE(errors.isEmpty()) << errors.join(QLatin1Char('\n')).toStdString();
    // Leaving the box empty means no filter again, so the label returns to its "all" text.
    typeAndLeave(window->edNota, QString());
    EXPECT_EQ(window->lbNota->text(), QStringLiteral("< Todas >"));
}

TEST_P(FilterWindowOn, NoteOutsideTheFiltersDoesNotExist) {
    ASSERT_NO_FATAL_FAILURE(openWindow(QStringLiteral("ANA")));
    struct Case {
        const char* supplier;
        const char* note;
    };
    // 700 is in the category ANA may not see; 500 belongs to supplier 10, not 20; 501 is no
    // note at all.
    for (const Case& c : {Case{"", "700"}, Case{"20", "500"}, Case{"", "501"}}) {
        // Messages pile up across the cases, and each case expects exactly one of its own.
        messages.clear();
        // Setting the text directly fills the supplier without typing in its box; the note's check
        // must read the code from there. That makes 500 unknown under supplier 20 although the
        // note exists.
        window->edFornecedor->setText(QString::fromLatin1(c.supplier));
        typeAndLeave(window->edNota, QString::fromLatin1(c.note));
        ASSERT_EQ(messages.size(), 1u) << c.note;
        EXPECT_EQ(messages[0].text, QStringLiteral("Nota fiscal não existe!"));
        EXPECT_EQ(messages[0].icon, Icon::Error);
        EXPECT_TRUE(window->lbNota->text().isEmpty());
        EXPECT_EQ(QApplication::focusWidget(), window->edNota) << c.note;
        window->edNota->clear();
    }
}

TEST_P(FilterWindowOn, SupplierLookupWritesTheChosenCode) {
    ASSERT_NO_FATAL_FAILURE(openWindow());
    QStringList offered;
    // The rows are read before the search, since a successful search closes the dialog.
    whenModal([&](QDialog& dialog) {
        offered = firstColumn(dialog);
        search(dialog, QStringLiteral("VINTE"));
    });
    ASSERT_NO_FATAL_FAILURE(focus(window->edFornecedor));
    QTest::keyClick(window->edFornecedor, Qt::Key_F3, Qt::ShiftModifier);
    // Key 0 leads and the rest follow by name: CLIENTE TRINTA (30), FORNECEDOR DEZ (10),
    // FORNECEDOR VINTE (20).
    EXPECT_EQ(offered, (QStringList{"0", "30", "10", "20"}));
    EXPECT_EQ(window->edFornecedor->Value(), 20.0L);
    EXPECT_EQ(window->lbFornecedor->text(), QStringLiteral("FORNECEDOR VINTE"));
    EXPECT_TRUE(messages.empty());
}

TEST_P(FilterWindowOn, CancelledLookupKeepsTheCodeAndRefreshesTheLabel) {
    ASSERT_NO_FATAL_FAILURE(openWindow());
    // setText puts the code in without leaving the box. Cancelling the lookup must keep that 30
    // and still bring the label up to date with it.
    window->edFornecedor->setText(QStringLiteral("30"));
    whenModal([](QDialog& dialog) { dialog.reject(); });
    QTest::mouseClick(window->sbFornecedor, Qt::LeftButton);
    EXPECT_EQ(window->edFornecedor->Value(), 30.0L);
    EXPECT_EQ(window->lbFornecedor->text(), QStringLiteral("CLIENTE TRINTA"));
}

TEST_P(FilterWindowOn, CategoryLookupOffersOnlyVisibleCategories) {
    ASSERT_NO_FATAL_FAILURE(openWindow(QStringLiteral("ANA")));
    QStringList offered;
    whenModal([&](QDialog& dialog) {
        offered = firstColumn(dialog);
        search(dialog, QStringLiteral("LIVRO"));
    });
    ASSERT_NO_FATAL_FAILURE(focus(window->edCategoria));
    QTest::keyClick(window->edCategoria, Qt::Key_F3, Qt::ControlModifier);
    // Category 7 is missing because ANA has no grant for it, so the lookup hides what the typed
    // field would refuse.
    EXPECT_EQ(offered, (QStringList{"0", "1", "8"}));
    EXPECT_EQ(window->edCategoria->Value(), 8.0L);
    EXPECT_EQ(window->lbCategoria->text(), QStringLiteral("SEM LIVRO"));
}

TEST_P(FilterWindowOn, NoteLookupOffersTheVisibleNotesOfThePeriod) {
    ASSERT_NO_FATAL_FAILURE(openWindow(QStringLiteral("ANA")));
    QStringList offered;
    whenModal([&](QDialog& dialog) {
        offered = firstColumn(dialog);
        search(dialog, QStringLiteral("TRINTA"));
    });
    ASSERT_NO_FATAL_FAILURE(focus(window->edNota));
    QTest::keyClick(window->edNota, Qt::Key_F3);
    // 600 appears twice, once for each of its suppliers. 700 is missing because its category is
    // closed to ANA. Searching TRINTA then leaves only the note of customer 30.
    EXPECT_EQ(offered, (QStringList{"0", "500", "600", "600", "800"}));
    EXPECT_EQ(window->edNota->Value(), 800.0L);
    EXPECT_EQ(window->lbNota->text(), QStringLiteral("CLIENTE TRINTA"));
}

TEST_P(FilterWindowOn, NoteLookupFollowsTheSupplierFilterAndThePeriod) {
    ASSERT_NO_FATAL_FAILURE(openWindow());
    window->edFornecedor->setText(QStringLiteral("20"));
    // The end date keeps its default of today, so the period covers the last ten days and today.
    // Supplier 20 has notes 600 and 700 in it; 500 belongs to supplier 10 and drops out.
    window->deDataInicial->SetDate(core::DateTime::fromQDate(today.addDays(-10)));
    QStringList offered;
    whenModal([&](QDialog& dialog) {
        offered = firstColumn(dialog);
        dialog.reject();
    });
    QTest::mouseClick(window->sbNota, Qt::LeftButton);
    EXPECT_EQ(offered, (QStringList{"0", "600", "700"}));

    // Both dates move to tomorrow before the click, since a start after the end would be refused.
    // No note falls there, which leaves just the "all" row.
    window->deDataInicial->SetDate(core::DateTime::fromQDate(today.addDays(1)));
    window->deDataFinal->SetDate(core::DateTime::fromQDate(today.addDays(1)));
    whenModal([&](QDialog& dialog) {
        offered = firstColumn(dialog);
        dialog.reject();
    });
    QTest::mouseClick(window->sbNota, Qt::LeftButton);
    EXPECT_EQ(offered, QStringList{"0"});
}

TEST_P(FilterWindowOn, NoteLookupRefusesABadPeriodWithoutOpening) {
    ASSERT_NO_FATAL_FAILURE(openWindow());
    struct Case {
        QString start;
        QString end;
        QString message;
    };
    // The order of the dates is checked as well as their presence: tomorrow to today is refused,
    // and so is a period with either end empty, even though the message says "ou".
    const Case cases[] = {
        {dateText(today.addDays(1)), dateText(today),
         QStringLiteral("A Data inicial não pode ser maior que a data final!")},
        {QString(), dateText(today),
         QStringLiteral("Data inicial ou data final deve ser preenchida!")},
        {dateText(today), QString(),
         QStringLiteral("Data inicial ou data final deve ser preenchida!")},
    };
    for (const Case& c : cases) {
        messages.clear();
        window->deDataInicial->SetText(c.start);
        window->deDataFinal->SetText(c.end);
        ASSERT_NO_FATAL_FAILURE(focus(window->edNota));
        QTest::keyClick(window->edNota, Qt::Key_F3, Qt::AltModifier);
        ASSERT_EQ(messages.size(), 1u) << c.message.toStdString();
        EXPECT_EQ(messages[0].text, c.message);
        EXPECT_EQ(messages[0].icon, Icon::Error);
        // The refusal has to come before the lookup dialog is shown; a dialog that opened and
        // closed again would be wrong too.
        EXPECT_FALSE(pesquisa->isVisible());
    }
    EXPECT_TRUE(errors.isEmpty());
}

TEST_P(FilterWindowOn, CfopLookupHidesTheMemoCodesAndAppendsTheChoice) {
    ASSERT_NO_FATAL_FAILURE(openWindow());
    ASSERT_NO_FATAL_FAILURE(focus(window->MemoCfop));
    // The typing leaves a blank line between the codes and a line break at the end, giving
    // "1102\n\n1556\n", so the lookup has to skip lines without a code.
    QTest::keyClicks(window->MemoCfop, QStringLiteral("1102"));
    QTest::keyClick(window->MemoCfop, Qt::Key_Return);
    QTest::keyClick(window->MemoCfop, Qt::Key_Return);
    QTest::keyClicks(window->MemoCfop, QStringLiteral("1556"));
    QTest::keyClick(window->MemoCfop, Qt::Key_Return);
    QStringList offered;
    whenModal([&](QDialog& dialog) {
        offered = firstColumn(dialog);
        search(dialog, QStringLiteral("COMPRA"));
    });
    QTest::keyClick(window->MemoCfop, Qt::Key_F3);
    // The memo's two codes were staged first, so the statement leaves them out and 1403 is all
    // that remains.
    EXPECT_EQ(offered, QStringList{"1403"});
    // The choice goes in after a line break of its own. As the memo already ended with one, a
    // blank line stands before 1403.
    EXPECT_EQ(window->MemoCfop->toPlainText(), QStringLiteral("1102\n\n1556\n\n1403"));
    EXPECT_EQ(staged(1), (QStringList{"1102", "1556"}));
    // The control that gets the focus back when the window is active again.
    EXPECT_EQ(window->focusWidget(), window->MemoCfop);
}

TEST_P(FilterWindowOn, RunStagesTheMemoCodes) {
    ASSERT_NO_FATAL_FAILURE(openWindow());
    struct Case {
        QString memo;
        QStringList staged;
        int filtra;
    };
    // The cases run in one window without a reset. The first stages two codes and sets FiltraCFOP
    // to 1; the blank memo after it must therefore remove those codes and bring the flag back to
    // 0, not merely add nothing.
    const Case cases[] = {
        {QStringLiteral("1403\n\n1102\n"), {"1102", "1403"}, 1},
        {QStringLiteral("\n\n"), {}, 0},
        {QString(), {}, 0},
    };
    for (const Case& c : cases) {
        window->MemoCfop->setPlainText(c.memo);
        QTest::mouseClick(window->B_Imprime, Qt::LeftButton);
        EXPECT_EQ(staged(1), c.staged) << c.memo.toStdString();
        EXPECT_EQ(window->FiltraCFOP, c.filtra) << c.memo.toStdString();
    }
    // The fixture's notes have no tax lines, so every run goes on to the empty result.
    EXPECT_EQ(messageTexts(), QStringList(3, QStringLiteral("Não existem Notas de Entrada!")));
    EXPECT_TRUE(errors.isEmpty()) << errors.join(QLatin1Char('\n')).toStdString();
}

TEST_P(FilterWindowOn, MemoLineWithLettersStopsTheRunWithTheConversionError) {
    ASSERT_NO_FATAL_FAILURE(openWindow());
    // The second line has the letter O in place of a zero. The valid 1102 stands before it, so
    // staging line by line would already have stored a code by the time the error came.
    window->MemoCfop->setPlainText(QStringLiteral("1102\n11O2\n1403"));
    QTest::mouseClick(window->B_Visualiza, Qt::LeftButton);
    EXPECT_EQ(errors, QStringList{QStringLiteral("'11O2' is not a valid integer value")});
    // Nothing of the memo is staged when one of its lines is not a code.
    EXPECT_TRUE(staged(1).isEmpty());
    EXPECT_EQ(window->FiltraCFOP, 0);
    EXPECT_TRUE(messages.empty());
}

TEST_P(FilterWindowOn, PartlyTypedDateStopsThePeriodCheckWithTheConversionError) {
    ASSERT_NO_FATAL_FAILURE(openWindow());
    // The marker again: it survives only if the run stops at the period check, before the staging.
    session::InsereClausulaIn(1, core::Variant(9999.0));
    window->deDataInicial->Clear();
    ASSERT_NO_FATAL_FAILURE(focus(window->deDataInicial));
    // Typing starts at the first position of the cleared field, so 1203 fills the day and month
    // and leaves the year open.
    window->deDataInicial->setCursorPosition(0);
    QTest::keyClicks(window->deDataInicial, QStringLiteral("1203"));
    QTest::mouseClick(window->B_Visualiza, Qt::LeftButton);
    ASSERT_EQ(errors.size(), 1);
    // Only the part that was typed is looked for in the error, not the way the open year is shown.
    // The failure arrives as a conversion error and not as one of the window's own messages.
    EXPECT_TRUE(errors[0].contains(QStringLiteral("12/03/"))) << errors[0].toStdString();
    EXPECT_TRUE(messages.empty());
    EXPECT_EQ(staged(1), QStringList{QStringLiteral("9999")});
}

TEST_P(FilterWindowOn, FilterParametersComeFromTheControls) {
    ASSERT_NO_FATAL_FAILURE(openWindow());
    // The company is chosen by its code; if company 2 could not be selected, the values checked
    // below would mean nothing.
    ASSERT_TRUE(window->SetCodigoEmpresa(2));
    window->edFornecedor->setText(QStringLiteral("20"));
    window->edCategoria->setText(QStringLiteral("8"));
    window->edNota->setText(QStringLiteral("600"));
    window->deDataInicial->SetDate(core::DateTime::fromDate(2026, 1, 2));
    window->deDataFinal->SetDate(core::DateTime::fromDate(2026, 1, 31));
    window->deDataCriacao->SetDate(core::DateTime::fromDate(2026, 1, 15));
    window->chkFiltrarDataCriacao->setChecked(true);
    window->cbIncluirLivros->setChecked(false);
    // Set by hand because no run takes place here; otherwise a run sets it from the memo's codes.
    window->FiltraCFOP = 1;

    db::Query query;
    query.setDatabaseName(QStringLiteral("Data_Base"));
    // A probe statement that joins every parameter into one string, so a single comparison shows
    // which control fed which name. to_char fixes the form of the dates. The note comes before the
    // category here, hence 600 before 8 in the result.
    query.setSqlText(QStringLiteral(
        "select :codigo_empresa || '|' || :codigo_fornecedor || '|' || :nota_entrada || '|' || "
        ":categoria_entrada || '|' || to_char(:data_inicial, 'dd/mm/yyyy') || '|' || "
        "to_char(:data_final, 'dd/mm/yyyy') || '|' || :filtrar_data_criacao || '|' || "
        "to_char(:data_criacao, 'dd/mm/yyyy') || '|' || :INCLUI_LIVROS || '|' || "
        ":filtrar_cfop || '|' || :CODIGO_EMPRESA v from dual"));
    // Company is asked for twice, in lower and in upper case, and both must be filled: the
    // expected text begins and ends with 2.
    window->AtribuiFiltros(query);
    query.open();
    EXPECT_EQ(query.field(0).asString(),
              QStringLiteral("2|20|600|8|02/01/2026|31/01/2026|1|15/01/2026|0|1|2"));
}

INSTANTIATE_TEST_SUITE_P(Backends, FilterWindowOn, testpg::backends(), testpg::backendName);

} // namespace reporttest
