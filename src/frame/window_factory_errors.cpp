// The exception window of the error family.
#include "errors/erro.h"
#include "window_factory.h"

namespace frame {

QDialog* createErro() {
    return new errors::TF_Erro;
}

void translateError(QDialog* erro, const std::exception& error) {
    qobject_cast<errors::TF_Erro*>(erro)->Translate(erro, error);
}

} // namespace frame
