#pragma once
// The windows the frame creates: the long-lived ones at load and a report window per report
// call. Each factory returns a new top-level window without a parent, its objectName set to
// its instance name ("F_Erro", ...); the caller (the application object) owns it.
//
// One implementation file per window family: window_factory_lookup.cpp,
// window_factory_errors.cpp, window_factory_report.cpp.

#include <QDialog>
#include <exception>

namespace frame {

/// TF_PesquisaGlobal, TF_PesquisaGlobal2, TF_PesquisaGlobal5, TF_PesquisaGlobal5Report.
QDialog* createPesquisaGlobal();
QDialog* createPesquisaGlobal2();
QDialog* createPesquisaGlobal5();
QDialog* createPesquisaGlobal5Report();

/// TF_Erro.
QDialog* createErro();
/// TF_Erro.Translate: shows an error through the exception window `erro` (made by
/// createErro). Installed as the exception handler by DBSync.
void translateError(QDialog* erro, const std::exception& error);

/// TF_RConferenciaAnaliticaEntradas, its creation step run. Shown modally with exec() or
/// non-modally with show(); closing only hides it.
QDialog* createRConferenciaAnaliticaEntradas();

} // namespace frame
