// Contract module ApisulLogProd: the cargo risk-management service's interface ISMP.
#include "apisul_contract.h"
#include "module_support.h"
#include "modules.h"

namespace services {

namespace {
StartupCounter counter;
}

void startupApisulLogProd() {
    if (!counter.enter())
        return;
    static const ApisulContract contract(QStringLiteral("ApisulLogProd"));
    contract.registerAll();
}

void shutdownApisulLogProd() {
    counter.leave();
}

} // namespace services
