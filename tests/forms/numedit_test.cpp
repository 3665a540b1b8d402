// TNumEdit driven by real key and mouse events: the parse rule, the key filter, focus entry
// and exit, the range check and the property writes.

#include "forms/numedit_parse.h"
#include "numedit_fixture.h"
#include "platform/core/errors.h"

#include <QApplication>
#include <QClipboard>
#include <QKeyEvent>

using forms::TNumEdit;

namespace {

// Follows a numeric edit from raw text to value, display, beeps and events. Tables of cases feed
// the parse rule, the key filter and the range check, and the cases of one table share the test's
// single edit. Focus entry rewrites the text to the fixed form and selects it, so tests that need
// particular text in a focused box set it after focusBox. Leaving checks the range before OnExit,
// and a refusal keeps the focus in the box. Beeps are a running count, so tests compare
// differences, while errors that reach the dispatch land in the fixture's messages.
struct ParseCase {
    const char* text;
    long double value;
};

} // namespace

// The first comma separates and later ones are skipped: "1,2,3" keeps 1 before it and 23 after it,
// giving 1.23, while the dot in "1.234,50" drops out to give 1234.5. A minus counts in front of
// the digits but not behind them, so "--5" is -5 and "5-" is 5.
TEST_F(NumEditTest, ParseRuleReadsDigitsAndFirstSeparator) {
    const ParseCase cases[] = {
        {"", 0},         {"-", 0},    {",5", 0.5L},     {"abc12x,5", 12.5L}, {"1.234,50", 1234.5L},
        {"-15", -15},    {"--5", -5}, {"5-", 5},        {"1,2,3", 1.23L},    {"12,", 12},
        {"NumEdit1", 0}, {" 7 ", 7},  {"-,25", -0.25L}, {"-0", 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        edit->setText(QString::fromUtf8(c.text));
        // The comparison is exact, so rounding error built up digit by digit would fail here: 1,23
        // has to give the same long double as the literal 1.23L.
        EXPECT_EQ(edit->Value(), c.value);
    }
    // "-0" reads plain 0, so the fixed form never shows "-0".
    EXPECT_FALSE(std::signbit(forms::parseNumEditText(QStringLiteral("-0"), {})));
}

TEST_F(NumEditTest, ParseRuleRefusesDigitsBeyondTheNumberRange) {
    // 6000 nines come to about 10^6000, beyond the roughly 10^4932 that an extended long double
    // holds, so the parse has to throw instead of returning infinity.
    EXPECT_THROW(forms::parseNumEditText(QString(6000, QLatin1Char('9')), {}),
                 core::ConversionError);
}

namespace {

// A selLength of 0 means a bare caret at selStart; otherwise the selection starts there.
// expectedCursor and beeps describe the state after the whole key string, not after each key.
struct KeyCase {
    const char* name;
    int decimals;
    const char* text;
    int selStart;
    int selLength;
    const char* keys; // '\b' is Backspace
    const char* expected;
    int expectedCursor;
    int beeps;
};

// Cutting to the decimals works from the right: a comma after the 1 of "1234" makes 1,234, which
// is cut to 1,23 with the caret behind the comma at 2. In "12,34" with the caret at 4, a 9 takes
// the place of the 4, whereas at 5 there is no digit left to replace and the key beeps. A minus
// toggles the sign and shifts the caret with the text, so "15" at 1 becomes "-15" at 2 and a
// second minus undoes both.
const KeyCase keyCases[] = {
    {"no separator without decimals", 0, "12", 2, 0, ",.", "12", 2, 2},
    {"dot types the comma", 2, "12", 2, 0, ".", "12,", 3, 0},
    {"letters and signs refused", 2, "12", 2, 0, "a+ e", "12", 2, 4},
    {"digit at the end of a full fraction", 2, "12,34", 5, 0, "5", "12,34", 5, 1},
    {"backspace at the end of a full fraction", 2, "12,34", 5, 0, "\b", "12,3", 4, 0},
    {"digit inside a full fraction", 2, "12,34", 4, 0, "9", "12,39", 5, 0},
    {"backspace inside a full fraction deletes one", 2, "12,34", 4, 0, "\b", "12,4", 3, 0},
    {"digit over a selected fraction", 2, "12,34", 3, 2, "5", "12,5", 4, 0},
    {"separator cuts to the decimals", 2, "1234", 1, 0, ",", "1,23", 2, 0},
    {"separator jumps past the existing one", 2, "12,34", 0, 0, ",", "12,34", 3, 0},
    {"separator over all the text", 2, "12,34", 0, 5, ",", ",", 1, 0},
    {"typing stops at the decimals", 2, "", 0, 0, "1234,567", "1234,56", 7, 1},
    {"minus puts the sign in front", 0, "15", 1, 0, "-", "-15", 2, 0},
    {"minus twice gives the number back", 0, "15", 1, 0, "--", "15", 1, 0},
    {"minus on zero changes nothing", 0, "0", 1, 0, "-", "0", 1, 0},
    {"minus over all the text replaces it", 0, "15", 0, 2, "-", "-", 1, 0},
    {"minus with a partial selection", 2, "12,34", 1, 2, "-", "-12,34", 2, 0},
    {"nothing in front of the minus", 0, "-15", 0, 0, "5,\b", "-15", 0, 3},
    {"minus at the start removes the sign", 0, "-15", 0, 0, "-", "15", 0, 0},
    {"digits after the minus", 0, "-15", 1, 0, "2", "-215", 2, 0},
    {"in front of a lone minus", 0, "-", 0, 0, "5", "5-", 1, 0},
};

} // namespace

TEST_F(NumEditTest, KeyFilterFromRealKeys) {
    focusBox();
    for (const auto& c : keyCases) {
        SCOPED_TRACE(c.name);
        // Changing the decimals rewrites the text, so the case's own text has to follow it.
        edit->SetDecimals(c.decimals);
        edit->setText(QString::fromUtf8(c.text));
        // setText moves the caret to the end, so the caret or selection is placed last.
        if (c.selLength > 0)
            edit->setSelection(c.selStart, c.selLength);
        else
            edit->setCursorPosition(c.selStart);
        const int beepsBefore = ui::beepCount();
        type(QString::fromUtf8(c.keys));
        EXPECT_EQ(edit->text(), QString::fromUtf8(c.expected));
        EXPECT_EQ(edit->cursorPosition(), c.expectedCursor);
        EXPECT_EQ(ui::beepCount() - beepsBefore, c.beeps);
    }
}

TEST_F(NumEditTest, PasteKeepsTheTextAndReadsItsDigits) {
    edit->SetDecimals(2);
    QGuiApplication::clipboard()->setText(QStringLiteral("abc12x,5"));
    focusBox();
    // The paste must replace the whole entry text; with nothing selected the clipboard text would
    // be mixed into 0,00.
    ASSERT_EQ(edit->selectedText(), QStringLiteral("0,00"));
    QTest::keyClick(edit, Qt::Key_V, Qt::ControlModifier);
    // Pasted letters stay in the text although the same letters typed would beep; the parse rule
    // skips them when the value is read.
    EXPECT_EQ(edit->text(), QStringLiteral("abc12x,5"));
    EXPECT_EQ(edit->Value(), 12.5L);
    leaveBox();
    EXPECT_EQ(edit->DisplayText(), QStringLiteral("12,50"));
}

TEST_F(NumEditTest, CopyAndCutReachTheClipboard) {
    focusBox();
    edit->setText(QStringLiteral("12,34"));
    edit->setSelection(0, 2);
    QTest::keyClick(edit, Qt::Key_C, Qt::ControlModifier);
    EXPECT_EQ(QGuiApplication::clipboard()->text(), QStringLiteral("12"));
    edit->setSelection(3, 2);
    QTest::keyClick(edit, Qt::Key_X, Qt::ControlModifier);
    EXPECT_EQ(QGuiApplication::clipboard()->text(), QStringLiteral("34"));
    // The comma left behind is legal text and still reads as 12.
    EXPECT_EQ(edit->text(), QStringLiteral("12,"));
}

TEST_F(NumEditTest, OtherControlKeysBeep) {
    focusBox();
    edit->setText(QStringLiteral("12"));
    const int beepsBefore = ui::beepCount();
    QTest::keyClick(edit, Qt::Key_Z, Qt::ControlModifier);
    // Undo is refused like a bad character: one beep and no change to the text.
    EXPECT_EQ(ui::beepCount() - beepsBefore, 1);
    EXPECT_EQ(edit->text(), QStringLiteral("12"));
}

TEST_F(NumEditTest, TypingStopsWhenTheTextFillsTheBox) {
    edit->resize(60, edit->height());
    focusBox();
    edit->setText({});
    type(QString(40, QLatin1Char('8')));
    const int typed = int(edit->text().size());
    // The exact count depends on the font, so only bounds are checked: 40 digits in 60 pixels
    // would leave 1.5 pixels for each.
    EXPECT_GT(typed, 1);
    EXPECT_LT(typed, 40);
    EXPECT_LT(edit->fontMetrics().horizontalAdvance(edit->text()), edit->width());
    // A full box has to accept Backspace, or the user could not get out of it.
    type(QStringLiteral("\b"));
    EXPECT_EQ(edit->text().size(), typed - 1);
}

TEST_F(NumEditTest, KeyPressHandlerRunsBeforeTheFilter) {
    // The handler gets the key by reference and the filter sees what it leaves there. Typing "a7a"
    // turns each a into 5 and clears the 7 to a null character, which is dropped without a beep,
    // so the text is 55.
    edit->OnKeyPress = [](TNumEdit&, QChar& key) {
        if (key == QLatin1Char('a'))
            key = QLatin1Char('5');
        else if (key == QLatin1Char('7'))
            key = QChar();
    };
    focusBox();
    edit->setText({});
    const int beepsBefore = ui::beepCount();
    type(QStringLiteral("a7a"));
    EXPECT_EQ(edit->text(), QStringLiteral("55"));
    EXPECT_EQ(ui::beepCount(), beepsBefore);
}

TEST_F(NumEditTest, KeyDownHandlerCanSwallowNavigationKeys) {
    int seen = 0;
    // Setting the key to 0 swallows the press: Home leaves the caret at 3, while Left passes
    // through and moves it to 2.
    edit->OnKeyDown = [&](TNumEdit&, int& key, Qt::KeyboardModifiers) {
        seen = key;
        if (key == Qt::Key_Home)
            key = 0;
    };
    focusBox();
    edit->setText(QStringLiteral("123"));
    QTest::keyClick(edit, Qt::Key_Home);
    EXPECT_EQ(seen, int(Qt::Key_Home));
    EXPECT_EQ(edit->cursorPosition(), 3);
    QTest::keyClick(edit, Qt::Key_Left);
    EXPECT_EQ(edit->cursorPosition(), 2);
}

TEST_F(NumEditTest, FocusEntryShowsTheFixedFormThenEnterThenSelectsAll) {
    edit->SetDecimals(2);
    edit->setText(QStringLiteral("x1.234,5"));
    QString textAtEnter;
    // Starts as true so that the later check proves the handler ran before the selection was made.
    bool selectedAtEnter = true;
    int enters = 0;
    edit->OnEnter = [&](TNumEdit& sender) {
        ++enters;
        textAtEnter = sender.text();
        selectedAtEnter = sender.selectedText() == sender.text();
    };
    QTest::keyClick(other, Qt::Key_Tab);
    ASSERT_TRUE(edit->hasFocus());
    EXPECT_EQ(enters, 1);
    // The text is already rewritten when OnEnter runs: x1.234,5 reads as 1234.5 and is shown with
    // 2 decimals and no thousands separator.
    EXPECT_EQ(textAtEnter, QStringLiteral("1234,50"));
    EXPECT_FALSE(selectedAtEnter);
    EXPECT_EQ(edit->selectedText(), QStringLiteral("1234,50"));
}

TEST_F(NumEditTest, EmptyBoxEntersAsZero) {
    for (const auto& [decimals, expected] : {std::pair{0, "0"}, std::pair{2, "0,00"}}) {
        edit->SetDecimals(decimals);
        edit->setText({});
        EXPECT_EQ(edit->Value(), 0);
        focusBox();
        EXPECT_EQ(edit->text(), QString::fromLatin1(expected));
        EXPECT_EQ(edit->selectedText(), QString::fromLatin1(expected));
        // Without leaving, the next focusBox would be no entry and the text would stay empty.
        other->setFocus(Qt::TabFocusReason);
    }
}

TEST_F(NumEditTest, ClickOnAnUnfocusedBoxSelectsAll) {
    edit->SetValue(1234);
    QTest::mouseClick(edit, Qt::LeftButton, {}, QPoint(20, edit->height() / 2));
    ASSERT_TRUE(edit->hasFocus());
    // The press lands inside the box, yet the selection made on entry has to survive it instead of
    // collapsing to a caret.
    EXPECT_EQ(edit->selectedText(), QStringLiteral("1234,00"));
    // On the focused box the click just places the caret (once the box has repainted, as
    // it does between any two clicks of a user).
    QCoreApplication::processEvents();
    QTest::mouseClick(edit, Qt::LeftButton, {}, QPoint(edit->width() - 4, edit->height() / 2));
    EXPECT_FALSE(edit->hasSelectedText());
    EXPECT_EQ(edit->cursorPosition(), edit->text().size());
}

namespace {

// Both bounds are inclusive, so 1 and 12 pass under 1 to 12. Two zero limits switch the check off,
// which lets 99999 through, but a single zero still counts: 5 is refused under -10 to 0.
struct RangeCase {
    long double minValue;
    long double maxValue;
    const char* text;
    bool passes;
};

} // namespace

TEST_F(NumEditTest, RangeCheckOnLeaving) {
    const RangeCase cases[] = {
        {1, 12, "13", false}, {1, 12, "0", false},   {1, 12, "12", true},   {1, 12, "1", true},
        {-10, 0, "5", false}, {-10, 0, "-10", true}, {0, 0, "99999", true},
    };
    edit->SetDecimals(0);
    int exits = 0;
    edit->OnExit = [&](TNumEdit&) {
        ++exits;
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        edit->SetMinValue(c.minValue);
        edit->SetMaxValue(c.maxValue);
        focusBox();
        edit->setText(QString::fromUtf8(c.text));
        const int beepsBefore = ui::beepCount();
        // Taken for each case, because the clean-up at the end of a refused case leaves the box
        // and fires OnExit as well.
        const int exitsBefore = exits;
        leaveBox();
        EXPECT_EQ(edit->hasFocus(), !c.passes);
        EXPECT_EQ(exits - exitsBefore, c.passes ? 1 : 0);
        EXPECT_EQ(ui::beepCount() - beepsBefore, c.passes ? 0 : 1);
        if (!c.passes) {
            EXPECT_EQ(edit->selectedText(), QString::fromUtf8(c.text));
            EXPECT_FALSE(other->hasFocus());
        }
        // Lifts the limits first, since a refused text would otherwise hold the focus in the box
        // when it is moved away.
        edit->SetMinValue(0);
        edit->SetMaxValue(0);
        other->setFocus(Qt::OtherFocusReason);
    }
    // A refusal only beeps; it must not open a message box.
    EXPECT_TRUE(messages.isEmpty());
}

TEST_F(NumEditTest, OutOfRangeHandlerReplacesTheBeep) {
    edit->SetMinValue(1);
    edit->SetMaxValue(12);
    TNumEdit* sender = nullptr;
    edit->OnOutOfRange = [&](TNumEdit& s) {
        sender = &s;
    };
    bool exited = false;
    edit->OnExit = [&](TNumEdit&) {
        exited = true;
    };
    focusBox();
    edit->setText(QStringLiteral("13"));
    const int beepsBefore = ui::beepCount();
    leaveBox();
    // The handler takes over the signal but not the decision: the focus stays and OnExit does not
    // run.
    EXPECT_EQ(sender, edit);
    EXPECT_EQ(ui::beepCount(), beepsBefore);
    EXPECT_TRUE(edit->hasFocus());
    EXPECT_FALSE(exited);
    // Back in range, leaving works and fires OnExit once.
    edit->setText(QStringLiteral("7"));
    leaveBox();
    EXPECT_TRUE(other->hasFocus());
    EXPECT_TRUE(exited);
}

TEST_F(NumEditTest, DoExitRaisesInTheCallersFrames) {
    edit->SetMinValue(1);
    edit->SetMaxValue(12);
    focusBox();
    edit->setText(QStringLiteral("13"));
    // Called directly, DoExit throws to its caller, so code that leaves the box itself can stop
    // there.
    EXPECT_THROW(edit->DoExit(), core::Abort);
    EXPECT_TRUE(edit->hasFocus());

    edit->setText(QStringLiteral("5"));
    edit->OnExit = [](TNumEdit&) {
        throw core::Error(QStringLiteral("Fornecedor inexistente"));
    };
    EXPECT_THROW(edit->DoExit(), core::Error);
}

TEST_F(NumEditTest, ReleaseFocusRunsTheExitOnce) {
    int exits = 0;
    edit->OnExit = [&](TNumEdit&) {
        ++exits;
    };
    focusBox();
    edit->ReleaseFocus();
    EXPECT_FALSE(edit->hasFocus());
    // The focus loss that follows the explicit exit must not run OnExit a second time.
    EXPECT_EQ(exits, 1);

    edit->SetMinValue(1);
    edit->SetMaxValue(12);
    focusBox();
    edit->setText(QStringLiteral("0"));
    // A refusal throws before the focus is given up, and OnExit is not reached, so the count stays
    // at 1.
    EXPECT_THROW(edit->ReleaseFocus(), core::Abort);
    EXPECT_TRUE(edit->hasFocus());
    EXPECT_EQ(exits, 1);
}

TEST_F(NumEditTest, ErrorInAHandlerGoesToTheDispatch) {
    edit->OnExit = [](TNumEdit&) {
        throw core::Error(QStringLiteral("Categoria inexistente"));
    };
    focusBox();
    leaveBox();
    // The exception thrown inside the key event ends up as one recorded message, with a full stop
    // added to the handler's text.
    EXPECT_EQ(messages, QStringList{QStringLiteral("Categoria inexistente.")});
    // An abort from a handler shows nothing.
    edit->OnExit = [](TNumEdit&) {
        core::abortSilently();
    };
    focusBox();
    leaveBox();
    EXPECT_EQ(messages.size(), 1);
}

TEST_F(NumEditTest, ChangeFiresForTypingAndWrites) {
    int changes = 0;
    edit->OnChange = [&](TNumEdit&) {
        ++changes;
    };
    edit->SetValue(5);
    EXPECT_EQ(changes, 1);
    focusBox(); // 5,00 stays 5,00: no change
    EXPECT_EQ(changes, 1);
    // The 7 replaces the selected 5,00 as a single change, not as a deletion followed by an
    // insertion.
    type(QStringLiteral("7"));
    EXPECT_EQ(changes, 2);
}

TEST_F(NumEditTest, WritingValueAndDecimals) {
    edit->SetDecimals(0);
    edit->SetValue(1234);
    EXPECT_EQ(edit->text(), QStringLiteral("1234"));
    edit->SetDecimals(2);
    edit->SetValue(-1234.5L);
    EXPECT_EQ(edit->text(), QStringLiteral("-1234,50"));
    // Only the format changes: the value -1234.5 gains a third decimal.
    edit->SetDecimals(3);
    EXPECT_EQ(edit->text(), QStringLiteral("-1234,500"));
    EXPECT_THROW(edit->SetDecimals(256), core::Error);
    // The refused 256 must leave the earlier setting in force.
    EXPECT_EQ(edit->Decimals(), 3);

    focusBox();
    edit->SetValue(7);
    EXPECT_EQ(edit->selectedText(), QStringLiteral("7,000"));
    // Moving the caret clears the selection, so the next check proves that SetAlignment selects
    // the text again.
    edit->setCursorPosition(0);
    edit->SetAlignment(forms::taLeftJustify);
    EXPECT_EQ(edit->selectedText(), QStringLiteral("7,000"));
    EXPECT_EQ(edit->alignment() & Qt::AlignHorizontal_Mask, Qt::AlignLeft);
}

TEST_F(NumEditTest, DesignModeShowsTheNameForZero) {
    edit->SetDesigning(true);
    edit->SetValue(0);
    EXPECT_EQ(edit->text(), QStringLiteral("NumEdit1"));
    // The name ends in a 1, yet the box has to read 0: its own name is not parsed for digits.
    EXPECT_EQ(edit->Value(), 0);
    EXPECT_EQ(edit->DisplayText(), QStringLiteral("NumEdit1"));
    edit->SetValue(3);
    EXPECT_EQ(edit->text(), QStringLiteral("3,00"));
}

TEST_F(NumEditTest, ReadOnlyBoxKeepsItsText) {
    edit->setReadOnly(true);
    focusBox();
    edit->setText(QStringLiteral("15"));
    edit->setCursorPosition(1);
    // On an editable box minus and comma can rework the whole text, so read-only has to stop them
    // as well as plain insertion and Backspace.
    type(QStringLiteral("-,9\b"));
    EXPECT_EQ(edit->text(), QStringLiteral("15"));
}

TEST_F(NumEditTest, FailedRangeCheckLeavesTheNextBoxAlone) {
    // The window owns this box as its parent and deletes it with its other children.
    auto* next = new TNumEdit(QStringLiteral("NumEdit2"), edit->parentWidget());
    next->setGeometry(180, 10, 100, 28);
    next->show();
    QWidget::setTabOrder(edit, next);
    next->SetMinValue(1);
    next->SetMaxValue(2);
    // Out of range on purpose: if this box ran an exit of its own while the focus goes back, it
    // would refuse too and add an event.
    next->setText(QStringLiteral("9"));
    int nextEvents = 0;
    next->OnEnter = [&](TNumEdit&) {
        ++nextEvents;
    };
    next->OnExit = [&](TNumEdit&) {
        ++nextEvents;
    };
    next->OnOutOfRange = [&](TNumEdit&) {
        ++nextEvents;
    };

    edit->SetMinValue(1);
    edit->SetMaxValue(12);
    focusBox();
    edit->setText(QStringLiteral("13"));
    const int beepsBefore = ui::beepCount();
    leaveBox();
    EXPECT_TRUE(edit->hasFocus());
    EXPECT_EQ(nextEvents, 0);
    // One beep, from the first box alone.
    EXPECT_EQ(ui::beepCount() - beepsBefore, 1);
    // An entry would have rewritten the text to 9,00.
    EXPECT_EQ(next->text(), QStringLiteral("9"));
}

TEST_F(NumEditTest, WindowActivationIsNoEntryOrExit) {
    int enters = 0;
    int exits = 0;
    edit->OnEnter = [&](TNumEdit&) {
        ++enters;
    };
    edit->OnExit = [&](TNumEdit&) {
        ++exits;
    };
    focusBox();
    ASSERT_EQ(enters, 1);
    {
        // The inner scope destroys the dialog before the first window is activated again.
        QWidget dialog;
        dialog.show();
        dialog.activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(&dialog));
        EXPECT_FALSE(edit->hasFocus());
    }
    edit->window()->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(edit->window()));
    EXPECT_TRUE(edit->hasFocus());
    // The focus went and came back with the window, so the entry from focusBox remains the only
    // one and no exit has run.
    EXPECT_EQ(enters, 1);
    EXPECT_EQ(exits, 0);
}

TEST_F(NumEditTest, EnterAndEscapeGoToTheWindow) {
    // Sits on the parent and sees a key only if the edit passes it on. Returning false lets the
    // event continue, so the spy does not alter the outcome.
    struct KeySpy : QObject {
        QList<int> keys;
        bool eventFilter(QObject*, QEvent* event) override {
            if (event->type() == QEvent::KeyPress)
                keys.append(static_cast<QKeyEvent*>(event)->key());
            return false;
        }
    } spy;
    edit->parentWidget()->installEventFilter(&spy);
    focusBox();
    const QString before = edit->text();
    const int beepsBefore = ui::beepCount();
    QTest::keyClick(edit, Qt::Key_Return);
    QTest::keyClick(edit, Qt::Key_Escape);
    EXPECT_EQ(spy.keys, (QList<int>{Qt::Key_Return, Qt::Key_Escape}));
    // Return and Escape must get past the key filter without counting as refused characters.
    EXPECT_EQ(ui::beepCount(), beepsBefore);
    EXPECT_EQ(edit->text(), before);
}
