/*
 * Exercises two ways of switching interface texts. A Translator writes texts into widget
 * properties whenever its Dispatcher changes language, while a Localizer looks texts up by key in
 * a file and falls back to the built-in text given by the caller. They count differently: the
 * dispatcher's languages start at 1, the localizer's at 0, with -1 when none is chosen.
 */
#include "platform/core/errors.h"
#include "platform/lang/dispatcher.h"
#include "platform/lang/localizer.h"
#include "platform/lang/translator.h"

#include <QLabel>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

const QStringList languageNames{QStringLiteral("Portuguese"), QStringLiteral("Spanish"),
                                QStringLiteral("English")};

TEST(Translator, FollowsTheDispatcher) {
    lang::Dispatcher dispatcher(languageNames);
    QLabel label;
    lang::Translator translator;
    translator.addProperty(
        &label, "text",
        {QStringLiteral("&Sair"), QStringLiteral("&Salir"), QStringLiteral("E&xit")});
    translator.addString(QStringLiteral("Yes"),
                         {QStringLiteral("&Sim"), QStringLiteral("&Sí"), QStringLiteral("&Yes")});
    // Attaching the dispatcher writes the current language's text to the label at once, with no
    // language change needed.
    translator.setDispatcher(&dispatcher);
    EXPECT_EQ(label.text(), QStringLiteral("&Sair"));

    // Counted from 1, so 3 is the last of the three names and picks the third text of each list.
    dispatcher.setActiveLanguage(3);
    EXPECT_EQ(dispatcher.language(), QStringLiteral("English"));
    EXPECT_EQ(label.text(), QStringLiteral("E&xit"));
    EXPECT_EQ(translator.text(QStringLiteral("Yes")), QStringLiteral("&Yes"));

    dispatcher.setActiveLanguage(2);
    EXPECT_EQ(label.text(), QStringLiteral("&Salir"));

    // A number the translator has no texts for shows the first language.
    dispatcher.setActiveLanguage(7);
    EXPECT_EQ(dispatcher.activeLanguage(), 7);
    EXPECT_EQ(dispatcher.language(), QString());
    EXPECT_EQ(label.text(), QStringLiteral("&Sair"));
    // An unknown key gives an empty string, not the key itself.
    EXPECT_EQ(translator.text(QStringLiteral("missing")), QString());
}

TEST(Translator, SurvivesItsTargetsAndDispatcher) {
    lang::Translator translator;
    {
        // Declared in an inner block so that it dies before the translator, which must then have
        // let go of its pointer.
        lang::Dispatcher dispatcher(languageNames);
        translator.setDispatcher(&dispatcher);
        auto* label = new QLabel;
        translator.addProperty(label, "text", {QStringLiteral("a"), QStringLiteral("b")});
        // The label goes before the language changes, so the change meets a registered target that
        // no longer exists and has to pass over it.
        delete label;
        dispatcher.setActiveLanguage(2);
        EXPECT_EQ(translator.activeLanguage(), 2);
    }
    EXPECT_EQ(translator.dispatcher(), nullptr);
}

class LocalizerTest : public ::testing::Test {
protected:
    // The file is closed on return, so its content is written before loadFromFile gets the name.
    // The name is the same on each call, so a second call in a test replaces the first content.
    QString write(const QByteArray& content) {
        const QString name = dir.filePath(QStringLiteral("traducao.ini"));
        QFile f(name);
        f.open(QIODevice::WriteOnly | QIODevice::Truncate);
        f.write(content);
        return name;
    }
    QTemporaryDir dir;
};

TEST_F(LocalizerTest, SecondLanguageReplacesBuiltInTexts) {
    lang::Localizer localizer;
    localizer.loadFromFile(write("[Languages]\n1=English\n2=Portugues\n"
                                 "[English]\nDateEditToday=Today\n"
                                 "[Portugues]\nDateEditToday=Hoje\nDateEditClear=Limpar\n"));
    // The English section and the built-in text both read "Today", so this holds whichever of them
    // supplies it.
    EXPECT_EQ(localizer.text(QStringLiteral("DateEditToday"), QStringLiteral("Today")),
              QStringLiteral("Today"));
    localizer.setLanguageIndex(1);
    localizer.setActive(true);
    EXPECT_EQ(localizer.text(QStringLiteral("DateEditToday"), QStringLiteral("Today")),
              QStringLiteral("Hoje"));
    // A key missing from the active language falls back to the built-in text.
    EXPECT_EQ(localizer.text(QStringLiteral("Unknown"), QStringLiteral("Built in")),
              QStringLiteral("Built in"));
    // Only indexes 0 and 1 exist; 9 is ignored and the earlier choice stays.
    localizer.setLanguageIndex(9);
    EXPECT_EQ(localizer.languageIndex(), 1);
}

TEST_F(LocalizerTest, UnreadableOrEmptyFilesRaiseAndChangeNothing) {
    lang::Localizer localizer;
    EXPECT_THROW(localizer.loadFromFile(dir.filePath(QStringLiteral("absent.ini"))), core::Error);
    EXPECT_THROW(localizer.loadFromFile(write("no languages here\n")), core::Error);
    EXPECT_TRUE(localizer.languages().isEmpty());
    // With no language loaded even 1 is out of range, so the index keeps its starting value of -1.
    localizer.setLanguageIndex(1);
    EXPECT_EQ(localizer.languageIndex(), -1);
}

} // namespace
