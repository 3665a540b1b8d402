// Placeholder exception window: a plain window of the right class, and a Translate that shows
// the raw message, until the error family brings its own.
#include "platform/core/errors.h"
#include "platform/core/ui.h"
#include "window_factory.h"

namespace {

class TF_Erro : public QDialog {
    Q_OBJECT
};

} // namespace

namespace frame {

QDialog* createErro() {
    auto* erro = new TF_Erro;
    erro->setObjectName(QStringLiteral("F_Erro"));
    return erro;
}

void translateError(QDialog*, const std::exception& error) {
    core::ui::error(core::messageOf(error));
}

} // namespace frame

#include "window_factory_errors.moc"
