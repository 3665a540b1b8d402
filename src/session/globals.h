#pragma once
// The library's long-lived objects, created at load and owned by the application object.
// Each reads null before load and once its object is freed.

#include <QDialog>
#include <QPointer>

namespace session {

class TDataModule_Library;

/// The lookup dialogs (TF_PesquisaGlobal, TF_PesquisaGlobal2, TF_PesquisaGlobal5,
/// TF_PesquisaGlobal5Report); qobject_cast them to their classes.
extern QPointer<QDialog> F_PesquisaGlobal;
extern QPointer<QDialog> F_PesquisaGlobal2;
extern QPointer<QDialog> F_PesquisaGlobal5;
extern QPointer<QDialog> F_PesquisaGlobal5Report;
/// The exception window (TF_Erro).
extern QPointer<QDialog> F_Erro;
extern QPointer<TDataModule_Library> DataModule_Library;
/// The report window of the latest report call (TF_RConferenciaAnaliticaEntradas).
extern QPointer<QDialog> F_RConferenciaAnaliticaEntradas;

} // namespace session
