// Contract module ApisulLogProd: the cargo risk-management service's interface ISMP.
#include "apisul_contract.h"
#include "contracts.h"

namespace services {

namespace {

void registerTypes() {
    static const ApisulContract contract(QStringLiteral("ApisulLogProd"));
    contract.registerAll();
}

} // namespace

const Contract ApisulLogProd{"ApisulLogProd", registerTypes};

} // namespace services
