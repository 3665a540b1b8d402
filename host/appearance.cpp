#include "appearance.h"

#include "platform/core/ui_font.h"

#include <QApplication>

namespace host {

Appearance::Appearance(int language) {
    QApplication::setFont(core::ui::interfaceFont());
    qtTranslations_.setLanguage(language);
}

} // namespace host
