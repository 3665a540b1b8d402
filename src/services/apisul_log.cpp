// Contract module ApisulLog: the cargo risk-management service's interface ISMP.
#include "apisul_contract.h"
#include "module_support.h"
#include "modules.h"

namespace services {

namespace {
StartupCounter counter;
}

void startupApisulLog() {
    if (!counter.enter())
        return;
    static const ApisulContract contract(QStringLiteral("ApisulLog"));
    contract.registerAll();
}

void shutdownApisulLog() {
    counter.leave();
}

} // namespace services
