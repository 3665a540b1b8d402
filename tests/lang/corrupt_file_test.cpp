// Translation files damaged on disk: each is refused with an error naming the file, and the
// localizer keeps the texts it had.
#include "platform/core/errors.h"
#include "platform/lang/localizer.h"

#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

// DateEditClear stands only in the second language, and the two bytes of "é" give one of the cases
// below a place to cut.
const QByteArray kGood = "[Languages]\n1=English\n2=Portugues\n"
                         "[English]\nDateEditToday=Today\n"
                         "[Portugues]\nDateEditToday=Hoje \xC3\xA9\nDateEditClear=Limpar\n";

TEST(CorruptTranslationFile, IsRefusedByNameAndTheLoadedTextsStay) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString name = dir.filePath(QStringLiteral("traducaodevexpress.ini"));
    // The file is closed when the lambda returns, so the content is complete before it is loaded.
    // A failed ASSERT leaves only the lambda, not the test.
    const auto write = [&name](const QByteArray& content) {
        QFile file(name);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write(content);
    };
    QByteArray binary;
    // 131 is odd, so the low byte runs through all 256 values before repeating: 7, 138, 13 and so
    // on, 16 rounds in 4096 bytes. The garbage is the same on every run.
    for (int i = 0; i < 4096; ++i)
        binary.append(char((i * 131 + 7) % 256));
    struct Case {
        const char* what;
        QByteArray content;
    };
    // The cuts are computed from kGood: one keeps the first byte of "é" without the second,
    // another ends the language list at "2=Portu". Contents with zero bytes need an explicit
    // length, since a plain C string would end at the first one; the UTF-16 text is 22 characters,
    // hence 44 bytes.
    const Case cases[] = {
        {"binary garbage", binary},
        {"garbage after a good start", kGood + binary},
        {"cut inside a character", kGood.left(kGood.indexOf("\xC3\xA9") + 1)},
        {"cut before the listed language's section", kGood.left(kGood.indexOf("[Portugues]"))},
        {"cut inside the language list", kGood.left(kGood.indexOf("[English]") - 5)},
        {"Latin-1 instead of UTF-8",
         "[Languages]\n1=Portugu\xEAs\n[Portugu\xEAs]\nDateEditToday=Hoje \xE9\n"},
        {"UTF-16", QByteArray("\xFF\xFE", 2) +
                       QByteArray(reinterpret_cast<const char*>(
                                      QStringLiteral("[Languages]\n1=English\n").utf16()),
                                  44)},
        {"NUL bytes", QByteArray("[Languages]\n1=Eng\0lish\n[Eng\0lish]\nX=Y\n", 34)},
    };

    lang::Localizer localizer;
    // A good load with the second language active gives the state that each refusal below must
    // leave alone.
    write(kGood);
    localizer.loadFromFile(name);
    localizer.setLanguageIndex(1);
    localizer.setActive(true);
    ASSERT_EQ(localizer.text(QStringLiteral("DateEditToday"), QStringLiteral("Today")),
              QString::fromUtf8("Hoje \xC3\xA9"));

    for (const Case& c : cases) {
        write(c.content);
        try {
            localizer.loadFromFile(name);
            // ADD_FAILURE does not leave the test, so the remaining cases still run.
            ADD_FAILURE() << c.what << ": loaded";
        } catch (const core::Error& error) {
            EXPECT_TRUE(error.message().contains(name))
                << c.what << ": " << error.message().toStdString();
        }
        EXPECT_EQ(localizer.languages(), (QStringList{"English", "Portugues"})) << c.what;
        EXPECT_EQ(localizer.languageIndex(), 1) << c.what;
        // "Limpar" can come only from the texts loaded first, as the built-in text is "Clear". One
        // localizer serves all cases, so the state must outlast repeated refusals.
        EXPECT_EQ(localizer.text(QStringLiteral("DateEditClear"), QStringLiteral("Clear")),
                  QStringLiteral("Limpar"))
            << c.what;
    }
}

} // namespace
