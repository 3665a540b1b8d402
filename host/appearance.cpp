/*
 * Sets the application's font and gives its translations member the interface language.
 */
#include "appearance.h"

#include "platform/ui/ui_font.h"

#include <QApplication>

namespace host {

Appearance::Appearance(int language) {
    QApplication::setFont(ui::interfaceFont());
    qtTranslations_.setLanguage(language);
}

} // namespace host
