// The print form base driven by real events: the guarded report click, the focused field's
// exit handling before it, Enter navigation, the toolbar texts in three languages.

#include "platform/core/dispatch.h"
#include "platform/core/errors.h"
#include "platform/lang/dispatcher.h"
#include "print_form_fixture.h"

#include <QPrinter>
#include <QSignalSpy>

namespace {

// Collects the errors that reach the global exception handler. The handler captures this object,
// so the destructor has to take it out again; it installs an empty handler, not the one that was
// there before, so two logs must not overlap.
struct ExceptionLog {
    ExceptionLog() {
        core::setExceptionHandler(
            [this](const std::exception& e) { messages.append(core::messageOf(e)); });
    }
    ~ExceptionLog() { core::setExceptionHandler({}); }
    QStringList messages;
};

} // namespace

// QTest::mouseClick delivers its events before it returns, so the two inner clicks arrive while
// the handler of the outer one is still on the stack.
TEST_F(PrintFormTest, SecondClickWhileHandlerRunsIsRefusedSilently) {
    ExceptionLog errors;
    QStringList calls;
    window.onReport = [&](QObject* sender) {
        calls.append(sender->objectName());
        // Clicks that arrive while the handler lets events through.
        QTest::mouseClick(window.B_Visualiza, Qt::LeftButton);
        QTest::mouseClick(window.B_Imprime, Qt::LeftButton);
        calls.append(QStringLiteral("end"));
    };
    QTest::mouseClick(window.B_Imprime, Qt::LeftButton);
    // An inner click that got through would have put its button's name between these two entries.
    EXPECT_EQ(calls, QStringList({"B_Imprime", "end"}));
    EXPECT_TRUE(errors.messages.isEmpty());
    EXPECT_TRUE(messages.empty());

    // The guard is down again once the handler returned.
    window.onReport = [&](QObject* sender) {
        calls.append(sender->objectName());
    };
    QTest::mouseClick(window.B_Visualiza, Qt::LeftButton);
    EXPECT_EQ(calls.last(), QStringLiteral("B_Visualiza"));
}

// The second click is the real check: a guard left up by the first exception would refuse it, and
// runs would stay at 1.
TEST_F(PrintFormTest, HandlerErrorReachesExceptionHandlerAndResetsGuard) {
    ExceptionLog errors;
    int runs = 0;
    window.onReport = [&](QObject*) {
        ++runs;
        throw core::Error(QStringLiteral("ORA-00942: table or view does not exist"));
    };
    QTest::mouseClick(window.B_Visualiza, Qt::LeftButton);
    QTest::mouseClick(window.B_Visualiza, Qt::LeftButton);
    EXPECT_EQ(runs, 2);
    EXPECT_EQ(errors.messages, QStringList(2, "ORA-00942: table or view does not exist"));
}

// The exit handler logs the text it finds, so "exit 42" ahead of "report" shows both the order and
// that the typed value was already in the field when the report started.
TEST_F(PrintFormTest, FocusedFieldExitRunsBeforeReportHandler) {
    QStringList log;
    numEdit->OnExit = [&](forms::TNumEdit& sender) {
        log.append(QStringLiteral("exit %1").arg(sender.text()));
    };
    window.onReport = [&](QObject*) {
        log.append(QStringLiteral("report"));
    };
    focus(numEdit);
    QTest::keyClicks(numEdit, QStringLiteral("42"));
    QTest::mouseClick(window.B_Visualiza, Qt::LeftButton);
    EXPECT_EQ(log, QStringList({"exit 42", "report"}));
    EXPECT_FALSE(numEdit->hasFocus());
}

// Covers two ways a field can stop the click: an exit handler that aborts, and a value outside the
// field's limits.
TEST_F(PrintFormTest, AbortInFocusedFieldExitStopsTheClick) {
    bool reported = false;
    window.onReport = [&](QObject*) {
        reported = true;
    };
    numEdit->OnExit = [](forms::TNumEdit&) {
        ui::warning(QStringLiteral("Fornecedor não Cadastrado!"));
        core::abortSilently();
    };
    focus(numEdit);
    QTest::keyClicks(numEdit, QStringLiteral("7"));
    QTest::mouseClick(window.B_Visualiza, Qt::LeftButton);
    EXPECT_FALSE(reported);
    // Exactly one message also shows that the exit handler ran once for the click; a second run
    // would have recorded the warning again.
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_EQ(messages[0].text, QStringLiteral("Fornecedor não Cadastrado!"));

    // Out of range: the edit keeps the focus and the report does not run.
    numEdit->OnExit = nullptr;
    // With the aborting handler removed, only the range can stop the next click: 9 lies outside 1
    // to 5. The reported flag is never reset, so its last check covers both clicks.
    numEdit->SetMinValue(1);
    numEdit->SetMaxValue(5);
    focus(numEdit);
    numEdit->setText(QStringLiteral("9"));
    QTest::mouseClick(window.B_Imprime, Qt::LeftButton);
    EXPECT_FALSE(reported);
    EXPECT_TRUE(numEdit->hasFocus());
}

// The spy stays at 0 because the form takes the Enter before the line edit can emit returnPressed.
// Qt has a separate key code for the keypad's Enter, so both keys are tried.
TEST_F(PrintFormTest, EnterInEditMovesToNextControlWithoutReachingTheEdit) {
    QSignalSpy returns(edit1, &QLineEdit::returnPressed);
    focus(edit1);
    QTest::keyClick(edit1, Qt::Key_Return);
    EXPECT_TRUE(edit2->hasFocus());
    EXPECT_EQ(returns.count(), 0);
    QTest::keyClick(edit2, Qt::Key_Enter, Qt::KeypadModifier);
    EXPECT_TRUE(grid->hasFocus());
}

TEST_F(PrintFormTest, EnterInNumericEditRunsItsExitAndMoves) {
    const int beeps = ui::beepCount();
    QStringList exits;
    numEdit->OnExit = [&](forms::TNumEdit& sender) {
        exits.append(sender.text());
    };
    focus(numEdit);
    QTest::keyClicks(numEdit, QStringLiteral("15"));
    QTest::keyClick(numEdit, Qt::Key_Return);
    EXPECT_TRUE(edit1->hasFocus());
    // One entry means that moving on by Enter runs the exit once, not once for the key and again
    // for the lost focus.
    EXPECT_EQ(exits, QStringList({"15"}));
    // The box never saw the Enter, so its key filter did not beep.
    EXPECT_EQ(ui::beepCount(), beeps);
}

// The model has 2 rows and 3 columns. From row 1, column 1, Enter goes to column 2, the last one,
// and the next Enter returns to column 0 of the same row; the focus stays in the grid.
TEST_F(PrintFormTest, EnterInGridMovesColumnAndWraps) {
    focus(grid);
    grid->setCurrentIndex(model.index(1, 1));
    QTest::keyClick(grid, Qt::Key_Return);
    EXPECT_EQ(grid->currentIndex(), model.index(1, 2));
    QTest::keyClick(grid, Qt::Key_Return);
    EXPECT_EQ(grid->currentIndex(), model.index(1, 0));
    EXPECT_TRUE(grid->hasFocus());
}

// Enter is text here, so the form must leave the key to the memo instead of moving the focus.
TEST_F(PrintFormTest, EnterInMemoBreaksTheLine) {
    focus(memo);
    QTest::keyClicks(memo, QStringLiteral("5102"));
    QTest::keyClick(memo, Qt::Key_Return);
    QTest::keyClicks(memo, QStringLiteral("6102"));
    EXPECT_EQ(memo->toPlainText(), QStringLiteral("5102\n6102"));
    EXPECT_TRUE(memo->hasFocus());
}

// The dispatcher is attached once, and each change of language must then reach the open window by
// itself. Language numbers start at 1, in the order of the names given to the dispatcher.
TEST_F(PrintFormTest, ToolbarFollowsTheLanguageDispatcher) {
    struct Case {
        int language;
        const char* title;
        const char* visualiza;
        const char* visualizaHint;
        const char* imprime;
        const char* sair;
        const char* sairHint;
        const char* yes;
    };
    const Case cases[] = {
        {1, "Relatorio", "&Visualiza", "Exibir o relatório em vídeo", "&Imprime", "&Sair",
         "Fechar a janela", "&Yes"},
        {2, "Reporte", "&Ver", "Vea el informe en video", "&Imprime", "&Salir", "Cierre la ventana",
         "&Sí"},
        {3, "Report", "&View", "View the report on video", "&Print", "E&xit", "Close the window",
         "&Yes"},
    };
    lang::Dispatcher languages({"Portuguese", "Spanish", "English"});
    window.SetLanguageDispatcher(&languages);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.language);
        languages.setActiveLanguage(c.language);
        EXPECT_EQ(window.windowTitle(), QString::fromUtf8(c.title));
        EXPECT_EQ(window.B_Visualiza->text(), QString::fromUtf8(c.visualiza));
        EXPECT_EQ(window.B_Visualiza->toolTip(), QString::fromUtf8(c.visualizaHint));
        EXPECT_EQ(window.B_Imprime->text(), QString::fromUtf8(c.imprime));
        EXPECT_EQ(window.B_Sair->text(), QString::fromUtf8(c.sair));
        EXPECT_EQ(window.B_Sair->toolTip(), QString::fromUtf8(c.sairHint));
        // Emptied on each pass, so the size check and messages[0] refer to this language's box.
        // Its captions are compared as well because they follow the language: Yes becomes "&Sí" in
        // the second, while No reads "&No" in all three.
        messages.clear();
        window.MessageDlg(QStringLiteral("?"), ui::Icon::Question, ui::Yes | ui::No);
        ASSERT_EQ(messages.size(), 1u);
        EXPECT_EQ(messages[0].captions.value(ui::Yes), QString::fromUtf8(c.yes));
        EXPECT_EQ(messages[0].captions.value(ui::No), QStringLiteral("&No"));
    }
    EXPECT_TRUE(window.B_Visualiza->isVisible());
    EXPECT_TRUE(window.B_Imprime->isVisible());
    EXPECT_TRUE(window.B_Sair->isVisible());
    EXPECT_FALSE(window.B_Exportar->isVisible());
    EXPECT_FALSE(window.B_Envia->isVisible());
}

TEST_F(PrintFormTest, AcceleratorClicksThroughTheGuard) {
    QStringList calls;
    window.onReport = [&](QObject* sender) {
        calls.append(sender->objectName());
    };
    focus(edit1);
    QTest::keyClick(edit1, Qt::Key_I, Qt::AltModifier);
    EXPECT_TRUE(QTest::qWaitFor([&] { return !calls.isEmpty(); }));
    EXPECT_EQ(calls, QStringList({"B_Imprime"}));
}

// Esc is tried first, while the window is still open; after B_Sair there would be nothing left to
// show that the key was ignored.
TEST_F(PrintFormTest, SairClosesAndEscDoesNot) {
    QTest::keyClick(&window, Qt::Key_Escape);
    EXPECT_TRUE(window.isVisible());
    QTest::mouseClick(window.B_Sair, Qt::LeftButton);
    EXPECT_FALSE(window.isVisible());
}

TEST_F(PrintFormTest, PrinterSetUpKeepsItsChoicesBetweenCalls) {
    QStringList seen;
    ui::Responders responders;
    // Stands in for the print dialog: it notes the file name it is given, then sets one and
    // accepts. The first call sees an empty name and the second sees "chosen.pdf", so the choice
    // made in one call has to be carried into the next.
    responders.printDialog = [&](QPrinter& printer) {
        seen << printer.outputFileName();
        printer.setOutputFileName(QStringLiteral("chosen.pdf"));
        return true;
    };
    ui::ScopedResponders scoped(responders);
    window.B_ConfiguraClick(&window);
    window.B_ConfiguraClick(&window);
    EXPECT_EQ(seen, QStringList({QString(), QStringLiteral("chosen.pdf")}));
}
