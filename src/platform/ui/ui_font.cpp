#include "ui_font.h"

namespace ui {

QFont interfaceFont() {
    QFont font(QStringLiteral("Liberation Sans"), 8);
    // Where the face is missing, another sans-serif face rather than fontconfig's first pick.
    font.setStyleHint(QFont::SansSerif);
    return font;
}

} // namespace ui
