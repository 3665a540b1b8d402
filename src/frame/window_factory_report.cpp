// The report window of the report call.
#include "report/rconferencia_analitica_entradas.h"
#include "session/data_module.h"
#include "session/globals.h"
#include "window_factory.h"

namespace frame {

QDialog* createRConferenciaAnaliticaEntradas() {
    return new report::TF_RConferenciaAnaliticaEntradas(
        nullptr,
        session::DataModule_Library ? session::DataModule_Library->siLangDispatcher_Main : nullptr);
}

} // namespace frame
