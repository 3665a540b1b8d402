/*
 * Holds the one definition of each shared window and module pointer; QPointer nulls it when its
 * object dies.
 */
#include "globals.h"

#include "data_module.h"

namespace session {

QPointer<QDialog> F_PesquisaGlobal;
QPointer<QDialog> F_PesquisaGlobal2;
QPointer<QDialog> F_PesquisaGlobal5;
QPointer<QDialog> F_PesquisaGlobal5Report;
QPointer<QDialog> F_Erro;
QPointer<TDataModule_Library> DataModule_Library;
QPointer<QDialog> F_RConferenciaAnaliticaEntradas;

} // namespace session
