// Contract module ApisulLog: the cargo risk-management service's interface ISMP.
#include "apisul_contract.h"
#include "contracts.h"

namespace services {

namespace {

void registerTypes() {
    static const ApisulContract contract(QStringLiteral("ApisulLog"));
    contract.registerAll();
}

} // namespace

const Contract ApisulLog{"ApisulLog", registerTypes};

} // namespace services
