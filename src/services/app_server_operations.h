#pragma once
// The seven operations every service of the SOAP application server carries.

#include "platform/soap/interface_type.h"

#include <vector>

namespace services {

/// AS_ApplyUpdates, AS_GetRecords, AS_DataRequest, AS_GetProviderNames, AS_GetParams,
/// AS_RowRequest and AS_Execute, in that order.
std::vector<soap::Operation> appServerOperations();

} // namespace services
