#pragma once

#include <QHash>
#include <QString>
#include <QStringList>

namespace lang {

/// The built-in texts of our grid and date-edit controls, replaced by the texts of one
/// language of a translation file when active.
///
/// File format (INI, UTF-8): a section [Languages] whose keys 1, 2, ... name the languages in
/// order, then one section per language name with `key=text` lines. Keys are the controls'
/// text identifiers (for example `DateEditToday`).
class Localizer {
public:
    /// Reads the file. Raises core::Error naming the file when it cannot be read, is not
    /// UTF-8 text, lists no languages or lacks the section of a listed language; the localizer
    /// is then left as it was.
    void loadFromFile(const QString& fileName);
    QStringList languages() const { return languages_; }

    /// Selects a language by its index in the file's list, clamped to the list (-1: none).
    void setLanguageIndex(int index);
    int languageIndex() const { return index_; }

    void setActive(bool active) { active_ = active; }
    bool isActive() const { return active_; }

    /// The text for a key: the selected language's when active and present, else `builtIn`.
    QString text(const QString& key, const QString& builtIn) const;

    /// The process-wide localizer that our controls ask.
    static Localizer& instance();

private:
    QStringList languages_;
    QHash<QString, QHash<QString, QString>> texts_;
    int index_ = -1;
    bool active_ = false;
};

} // namespace lang
