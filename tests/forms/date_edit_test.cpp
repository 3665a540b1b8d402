/*
 * Drives the date box with key and mouse events in a real, active window and checks its text, its
 * value and its drop-down calendar. The fixture installs Brazilian date settings, shows the window
 * and leaves the cursor in the first place, so each test starts on an empty, focused box. Typed
 * digits fill a fixed pattern, and the value is converted only when Date() is asked for it, which
 * is where a bad date raises. The later tests open the calendar and check that keys, buttons and
 * translated captions act on the same box.
 */
#include "forms/date_edit.h"
#include "platform/core/errors.h"
#include "platform/core/format_settings.h"
#include "platform/lang/localizer.h"
#include "platform/lang/qt_translations.h"

#include <QCalendarWidget>
#include <QPushButton>
#include <QTemporaryFile>
#include <QTest>
#include <QToolButton>
#include <QVBoxLayout>
#include <gtest/gtest.h>

namespace {

// The window owns the box, so `edit` is a plain pointer that is valid for as long as the fixture.
class DateEditTest : public ::testing::Test {
protected:
    // The settings come first in the initializer list because the box is built and read under the
    // Brazilian day/month/year order.
    DateEditTest() : settings_(core::FormatSettings::brazilian()) {
        auto* layout = new QVBoxLayout(&window_);
        edit = new forms::TDateEdit(QStringLiteral("cxDateEdit1"), &window_);
        layout->addWidget(edit);
        window_.show();
        EXPECT_TRUE(QTest::qWaitForWindowActive(&window_));
        edit->setFocus();
        // Typing fills the pattern from the cursor onwards, so the first digit has to meet the
        // first place.
        edit->setCursorPosition(0);
    }

    // Found by an object name made from the box's own name plus a suffix; the result is null when
    // there is no such child.
    QCalendarWidget* calendar() const {
        return edit->findChild<QCalendarWidget*>(QStringLiteral("cxDateEdit1_Calendar"));
    }
    QPushButton* popupButton(const char* suffix) const {
        return edit->findChild<QPushButton*>(QStringLiteral("cxDateEdit1_") +
                                             QString::fromLatin1(suffix));
    }

    forms::TDateEdit* edit;

private:
    core::ScopedFormatSettings settings_;
    QWidget window_;
};

TEST_F(DateEditTest, EmptyBoxReadsTheBlankDateTextAndNoDate) {
    // The slashes are there even in an empty box, so emptiness is asked through IsBlank() and not
    // by testing for an empty text.
    EXPECT_EQ(edit->Text(), QStringLiteral("  /  /    "));
    EXPECT_TRUE(edit->IsBlank());
    EXPECT_FALSE(edit->Date().has_value());
}

TEST_F(DateEditTest, TypedDigitsFillThePlacesAroundTheSlashes) {
    QTest::keyClicks(edit, QStringLiteral("05032026"));
    EXPECT_EQ(edit->Text(), QStringLiteral("05/03/2026"));
    EXPECT_EQ(edit->Date(), core::DateTime::fromDate(2026, 3, 5));
}

TEST_F(DateEditTest, LettersAreRefused) {
    QTest::keyClicks(edit, QStringLiteral("1a2b"));
    // The refused letters do not use up a place: "1a2b" leaves 1 and 2 side by side in the day.
    EXPECT_EQ(edit->Text(), QStringLiteral("12/  /    "));
}

TEST_F(DateEditTest, PartlyTypedOrImpossibleDatesRaiseTheConversionError) {
    // "1203" fills day and month but no year; "31022026" fills all the places but names 31
    // February. Neither counts as blank, so Date() has to raise instead of returning no value.
    for (const char* typed : {"1203", "31022026"}) {
        // Resets text and cursor, otherwise the second input would start where the first one
        // stopped.
        edit->Clear();
        edit->setCursorPosition(0);
        QTest::keyClicks(edit, QString::fromLatin1(typed));
        EXPECT_FALSE(edit->IsBlank()) << typed;
        EXPECT_THROW(edit->Date(), core::ConversionError) << typed;
    }
}

TEST_F(DateEditTest, SetDateShowsTheDatePartOnly) {
    edit->SetDate(core::DateTime::fromDateTime(2025, 12, 31, 17, 45, 0));
    EXPECT_EQ(edit->Text(), QStringLiteral("31/12/2025"));
    edit->Clear();
    EXPECT_TRUE(edit->IsBlank());
}

TEST_F(DateEditTest, F4OpensTheCalendarOnTheTypedDateAndEnterChoosesTheDay) {
    edit->SetDate(core::DateTime::fromDate(2026, 2, 10));
    QTest::keyClick(edit, Qt::Key_F4);
    ASSERT_TRUE(edit->DroppedDown());
    ASSERT_NE(calendar(), nullptr);
    EXPECT_EQ(calendar()->selectedDate(), QDate(2026, 2, 10));
    // Keys must go to the part of the calendar that has the focus; the calendar itself is the
    // fallback when none is reported.
    QWidget* grid = calendar()->focusWidget() ? calendar()->focusWidget() : calendar();
    // Moves the selection from the 10th to the 11th; only Return then carries it into the box.
    QTest::keyClick(grid, Qt::Key_Right);
    QTest::keyClick(grid, Qt::Key_Return);
    EXPECT_FALSE(edit->DroppedDown());
    EXPECT_EQ(edit->Text(), QStringLiteral("11/02/2026"));
}

TEST_F(DateEditTest, AltDownOpensAndEscapeClosesWithoutChange) {
    edit->SetDate(core::DateTime::fromDate(2026, 2, 10));
    QTest::keyClick(edit, Qt::Key_Down, Qt::AltModifier);
    ASSERT_TRUE(edit->DroppedDown());
    QWidget* grid = calendar()->focusWidget() ? calendar()->focusWidget() : calendar();
    // The selection is moved first, so that Escape has a change to discard and the unchanged text
    // proves something.
    QTest::keyClick(grid, Qt::Key_Right);
    QTest::keyClick(grid, Qt::Key_Escape);
    EXPECT_FALSE(edit->DroppedDown());
    EXPECT_EQ(edit->Text(), QStringLiteral("10/02/2026"));
}

TEST_F(DateEditTest, PopupButtonsTakeTheTranslatedTextsAndActOnTheBox) {
    QTemporaryFile file;
    ASSERT_TRUE(file.open());
    file.write("[Languages]\n1=English\n2=Portugues\n\n[English]\nDateEditToday=Today\n\n"
               "[Portugues]\nDateEditToday=Hoje\nDateEditClear=Limpar\n");
    // Closing flushes the text to disk before the localizer opens the file by name; the file
    // itself lasts until the end of the test.
    file.close();
    lang::Localizer& localizer = lang::Localizer::instance();
    localizer.loadFromFile(file.fileName());
    // The index counts from zero: 1 selects the second entry, Portugues, as the expected captions
    // confirm.
    localizer.setLanguageIndex(1);
    localizer.setActive(true);
    // The localizer is a single shared instance, so it is switched off on leaving the test, even
    // after a failed ASSERT.
    struct Restore {
        ~Restore() { lang::Localizer::instance().setActive(false); }
    } restore;

    // Starts from a date far from the present, so the Today button has to change the value to
    // pass.
    edit->SetDate(core::DateTime::fromDate(2020, 1, 1));
    edit->DropDown();
    EXPECT_EQ(popupButton("Today")->text(), QStringLiteral("Hoje"));
    EXPECT_EQ(popupButton("Clear")->text(), QStringLiteral("Limpar"));
    QTest::mouseClick(popupButton("Today"), Qt::LeftButton);
    EXPECT_EQ(edit->Date(), core::DateTime::today());

    edit->DropDown();
    QTest::mouseClick(popupButton("Clear"), Qt::LeftButton);
    EXPECT_TRUE(edit->IsBlank());
    // After the click the focus is back in the box, so the user can go on typing.
    EXPECT_TRUE(edit->hasFocus());
}

// Without a translation file the calendar speaks the interface language the host chose: its
// buttons and the month it shows, whatever the system's locale.
TEST_F(DateEditTest, CalendarSpeaksTheInterfaceLanguage) {
    const struct {
        int language;
        const char* today;
        const char* clear;
        const char* january;
    } cases[] = {{1, "Hoje", "Limpar", "janeiro"},
                 {2, "Hoy", "Borrar", "enero"},
                 {3, "Today", "Clear", "january"}};
    lang::QtTranslations translations;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.language);
        // Set before the calendar is opened, so the popup shows its texts in this round's
        // language.
        translations.setLanguage(c.language);
        edit->SetDate(core::DateTime::fromDate(2026, 1, 10));
        QTest::keyClick(edit, Qt::Key_F4);
        ASSERT_TRUE(edit->DroppedDown());
        EXPECT_EQ(popupButton("Today")->text(), QString::fromUtf8(c.today));
        EXPECT_EQ(popupButton("Clear")->text(), QString::fromUtf8(c.clear));
        // The name is the one Qt gives the month button inside its own calendar widget.
        const auto* month =
            calendar()->findChild<QToolButton*>(QStringLiteral("qt_calendar_monthbutton"));
        ASSERT_NE(month, nullptr);
        // Compared in lower case, because languages differ in whether they capitalise month names.
        EXPECT_EQ(month->text().toLower(), QString::fromUtf8(c.january));
        QWidget* grid = calendar()->focusWidget() ? calendar()->focusWidget() : calendar();
        // Closes the popup for the next round, where F4 has to open it again under another
        // language.
        QTest::keyClick(grid, Qt::Key_Escape);
        ASSERT_FALSE(edit->DroppedDown());
    }
}

} // namespace
