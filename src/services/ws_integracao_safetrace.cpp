// Contract module WSIntegracaoSafeTrace: the payment-booklet reading service (no types).
#include "contracts.h"
#include "namespaces.h"
#include "platform/soap/invokable_registry.h"
#include "platform/soap/type_registry.h"

namespace services {

namespace {

// The operation and its first parameter are both called xml. Parameters and result are plain
// strings, so registerTypes has no record or array to register.
const soap::InterfaceType leitorCarnesWS{
    QStringLiteral("WSIntegracaoSafeTrace"),
    QStringLiteral("LeitorCarnesWS"),
    {{QStringLiteral("xml"),
      {{QStringLiteral("xml"), QStringLiteral("string")},
       {QStringLiteral("codigoEmpresa"), QStringLiteral("string")},
       {QStringLiteral("senha"), QStringLiteral("string")}},
      QStringLiteral("string")}}};

void registerTypes() {
    auto& invokable = soap::invokableRegistry();
    invokable.registerInterface(leitorCarnesWS, ns::bookletReading(), QStringLiteral("UTF-8"));
    // Passes a default-made string where other modules give a pattern with the operation name, and
    // selects document style on the next line.
    invokable.registerDefaultSOAPAction(leitorCarnesWS, {});
    invokable.registerInvokeOptions(leitorCarnesWS, soap::InvokeOption::Document);
}

} // namespace

// Entry 10 of the table in startup.cpp, counted from 0.
const Contract WSIntegracaoSafeTrace{"WSIntegracaoSafeTrace", registerTypes};

} // namespace services
