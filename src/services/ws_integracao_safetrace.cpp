// Contract module WSIntegracaoSafeTrace: the payment-booklet reading service (no types).
#include "module_support.h"
#include "modules.h"
#include "namespaces.h"
#include "platform/soap/invokable_registry.h"

namespace services {

namespace {

const soap::InterfaceType leitorCarnesWS{
    QStringLiteral("WSIntegracaoSafeTrace"),
    QStringLiteral("LeitorCarnesWS"),
    {{QStringLiteral("xml"),
      {{QStringLiteral("xml"), QStringLiteral("string")},
       {QStringLiteral("codigoEmpresa"), QStringLiteral("string")},
       {QStringLiteral("senha"), QStringLiteral("string")}},
      QStringLiteral("string")}}};

StartupCounter counter;

} // namespace

void startupWSIntegracaoSafeTrace() {
    if (!counter.enter())
        return;
    auto& invokable = soap::invokableRegistry();
    invokable.registerInterface(leitorCarnesWS, ns::bookletReading(), QStringLiteral("UTF-8"));
    invokable.registerDefaultSOAPAction(leitorCarnesWS, {});
    invokable.registerInvokeOptions(leitorCarnesWS, soap::InvokeOption::Document);
}

void shutdownWSIntegracaoSafeTrace() {
    counter.leave();
}

} // namespace services
