// The report window of the report call.
#include "frame/data_module.h"
#include "frame/globals.h"
#include "report/rconferencia_analitica_entradas.h"
#include "window_factory.h"

namespace frame {

QDialog* createRConferenciaAnaliticaEntradas() {
    return new report::TF_RConferenciaAnaliticaEntradas(
        nullptr, DataModule_Library ? DataModule_Library->siLangDispatcher_Main : nullptr);
}

} // namespace frame
