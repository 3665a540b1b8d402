/*
 * Loads a translation file into one key-to-text table per language and looks texts up in the
 * selected one. loadFromFile checks the raw bytes first, then lets QSettings parse the same file,
 * and replaces the members only at the end. text() falls back to the caller's built-in text
 * whenever the localizer is inactive, no language is selected or the key is missing.
 */
#include "localizer.h"

#include "platform/core/errors.h"

#include <QFile>
#include <QSettings>
#include <QStringDecoder>

namespace lang {

void Localizer::loadFromFile(const QString& fileName) {
    QFile file(fileName);
    if (!file.open(QIODevice::ReadOnly))
        throw core::Error(QStringLiteral("Cannot open translation file %1: %2")
                              .arg(fileName, file.errorString()));
    // QSettings reads any bytes without complaint, so damage is caught here: a binary, cut
    // or differently encoded file would otherwise show mangled texts.
    const QByteArray content = file.readAll();
    file.close();
    // Stateless makes a multi-byte sequence cut off at the end count as an error. Decoding runs on
    // conversion to QString, so hasError() means something only after that.
    QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    const QString text = utf8(content);
    if (utf8.hasError() || text.contains(QChar(0)))
        throw core::Error(QStringLiteral("Translation file %1 is not UTF-8 text").arg(fileName));

    QSettings ini(fileName, QSettings::IniFormat);
    if (ini.status() != QSettings::NoError)
        throw core::Error(
            QStringLiteral("Translation file %1 is not a valid INI file").arg(fileName));

    QStringList languages;
    ini.beginGroup(QStringLiteral("Languages"));
    // Numbering must have no gaps: keys 1, 2 and 4 give two languages.
    for (int i = 1; ini.contains(QString::number(i)); ++i)
        languages << ini.value(QString::number(i)).toString();
    ini.endGroup();
    if (languages.isEmpty())
        throw core::Error(QStringLiteral("Translation file %1 lists no languages").arg(fileName));

    // Filled locally so that a throw for a missing section leaves the members untouched.
    QHash<QString, QHash<QString, QString>> texts;
    const QStringList sections = ini.childGroups();
    for (const QString& language : std::as_const(languages)) {
        if (!sections.contains(language))
            throw core::Error(QStringLiteral("Translation file %1 has no section for language %2")
                                  .arg(fileName, language));
        ini.beginGroup(language);
        QHash<QString, QString>& table = texts[language];
        for (const QString& key : ini.childKeys())
            table.insert(key, ini.value(key).toString());
        ini.endGroup();
    }
    languages_ = languages;
    texts_ = std::move(texts);
    // Fits the kept selection to the new list: index 2 becomes 1 when the file has two languages,
    // while -1 stays -1.
    setLanguageIndex(index_);
}

void Localizer::setLanguageIndex(int index) {
    if (languages_.isEmpty() || index < 0)
        index_ = -1;
    else
        index_ = std::min(index, static_cast<int>(languages_.size()) - 1);
}

QString Localizer::text(const QString& key, const QString& builtIn) const {
    if (!active_ || index_ < 0)
        return builtIn;
    // A non-negative index_ was clamped to a non-empty list, so at() stays in range.
    const auto table = texts_.constFind(languages_.at(index_));
    if (table == texts_.cend())
        return builtIn;
    return table->value(key, builtIn);
}

Localizer& Localizer::instance() {
    static Localizer localizer;
    return localizer;
}

} // namespace lang
