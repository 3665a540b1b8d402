/*
 * Switches Qt's own texts and a process-wide locale together by language number. The locale is
 * shared by all QtTranslations objects, so the last setLanguage call decides what interfaceLocale
 * returns, and clear() leaves it alone.
 */
#include "qt_translations.h"

#include <QCoreApplication>
#include <QLibraryInfo>
#include <QTranslator>

namespace lang {

namespace {

QLocale& chosenLocale() {
    static QLocale locale = QLocale::system();
    return locale;
}

QLocale localeOf(int language) {
    switch (language) {
    case 2:
        return QLocale(QLocale::Spanish, QLocale::Spain);
    case 3:
        return QLocale(QLocale::English, QLocale::UnitedStates);
    default:
        return QLocale(QLocale::Portuguese, QLocale::Brazil);
    }
}

} // namespace

QLocale interfaceLocale() {
    return chosenLocale();
}

QtTranslations::QtTranslations() = default;

QtTranslations::~QtTranslations() {
    clear();
}

QString QtTranslations::catalogName(int language) {
    switch (language) {
    case 2:
        return QStringLiteral("qtbase_es");
    case 3:
        return {};
    default:
        return QStringLiteral("qtbase_pt_BR");
    }
}

bool QtTranslations::setLanguage(int language) {
    clear();
    // Set before the catalog is tried, so the locale changes even when this returns false.
    chosenLocale() = localeOf(language);
    const QString catalog = catalogName(language);
    if (catalog.isEmpty())
        return true;
    if (!QCoreApplication::instance())
        return false;
    // installTranslator takes no ownership: the local pointer deletes the translator on failure,
    // and translator_ must keep it alive after success.
    auto translator = std::make_unique<QTranslator>();
    if (!translator->load(catalog, QLibraryInfo::path(QLibraryInfo::TranslationsPath)) ||
        !QCoreApplication::installTranslator(translator.get()))
        return false;
    translator_ = std::move(translator);
    return true;
}

void QtTranslations::clear() {
    // A translator leaves the application's list when it is deleted.
    translator_.reset();
}

} // namespace lang
