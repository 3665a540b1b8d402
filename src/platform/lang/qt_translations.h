#pragma once

#include <QLocale>
#include <QString>
#include <memory>

class QTranslator;

namespace lang {

/// Qt's own texts (standard dialogs and buttons, the edit boxes' context menus) in an interface
/// language, from the catalogs Qt installs in its translations folder
/// (QLibraryInfo::TranslationsPath). Language 2 is Spanish, 3 English (Qt's own texts, no
/// catalog); 1 and any other number is Brazilian Portuguese, as the language dispatcher falls
/// back to its first language. What an object installed leaves the application with it.
class QtTranslations {
public:
    QtTranslations();
    ~QtTranslations();
    QtTranslations(const QtTranslations&) = delete;
    QtTranslations& operator=(const QtTranslations&) = delete;

    /// Replaces the catalog this object installed with the one of `language`. False when the
    /// language needs a catalog that cannot be read (Qt's texts then stay English) or when
    /// there is no application to install it in.
    bool setLanguage(int language);
    /// Removes the catalog this object installed, if any.
    void clear();

    /// The catalog's name for a language ("qtbase_pt_BR", "qtbase_es"); empty for English.
    static QString catalogName(int language);

private:
    std::unique_ptr<QTranslator> translator_;
};

/// The locale of the interface language a QtTranslations was last set to (Brazilian
/// Portuguese, Spanish or English as setLanguage reads the number), for what our own controls
/// name from the locale, such as a calendar's months and days; the system's until then.
QLocale interfaceLocale();

} // namespace lang
