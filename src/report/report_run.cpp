// The report run that follows the filter checks and the CFOP staging.
#include "rconferencia_analitica_entradas.h"

namespace report {

// The report (its statement, layout, bands, preview and printing) takes its place here; until
// then a run ends once the filters are checked and the CFOP list staged.
void TF_RConferenciaAnaliticaEntradas::EmiteRelatorio(QObject*) {}

} // namespace report
