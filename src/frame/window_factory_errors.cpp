// The exception window of the error family.
#include "errors/erro.h"
#include "window_factory.h"

namespace frame {

QDialog* createErro() {
    return new TF_Erro;
}

void translateError(QDialog* erro, const std::exception& error) {
    qobject_cast<TF_Erro*>(erro)->Translate(erro, error);
}

} // namespace frame
