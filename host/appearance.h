#pragma once
// How erp-host's windows and Qt's own dialogs look and speak.

#include "platform/lang/qt_translations.h"

namespace host {

/// Makes the product's interface font the application's and installs Qt's translations for
/// the interface language (the file dialogs, print dialog, standard buttons and context menus
/// Qt draws itself). Lives as long as the application; the plug-in installs its own for the
/// language it is given.
class Appearance {
public:
    explicit Appearance(int language);

private:
    lang::QtTranslations qtTranslations_;
};

} // namespace host
