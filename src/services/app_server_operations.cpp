/*
 * Describes the operations common to the application server's services as a plain list of names,
 * parameters and results. Three small helpers differ only in the direction they give a parameter,
 * so each row reads like a signature.
 */
#include "app_server_operations.h"

namespace services {

namespace {

soap::Parameter in(const char* name, const char* type) {
    return {QString::fromUtf8(name), QString::fromUtf8(type), soap::Direction::In};
}
// For a value the caller sends and gets back, possibly changed, such as OwnerData; a plain out
// parameter such as RecsOut carries nothing in.
soap::Parameter inOut(const char* name, const char* type) {
    return {QString::fromUtf8(name), QString::fromUtf8(type), soap::Direction::InOut};
}
soap::Parameter out(const char* name, const char* type) {
    return {QString::fromUtf8(name), QString::fromUtf8(type), soap::Direction::Out};
}

} // namespace

// Builds a new list on each call, so a caller may extend or change its copy without affecting
// others. Parameter order within a row is part of the signature.
std::vector<soap::Operation> appServerOperations() {
    // Result type of each operation except AS_Execute, whose empty result means it returns
    // nothing.
    const QString variant = QStringLiteral("Variant");
    return {
        {QStringLiteral("AS_ApplyUpdates"),
         {in("ProviderName", "string"), in("Delta", "Variant"), in("MaxErrors", "Integer"),
          inOut("OwnerData", "Variant"), out("ErrorCount", "Integer")},
         variant},
        {QStringLiteral("AS_GetRecords"),
         {in("ProviderName", "string"), in("Count", "Integer"), in("Options", "Integer"),
          in("CommandText", "string"), inOut("Params", "Variant"), inOut("OwnerData", "Variant"),
          out("RecsOut", "Integer")},
         variant},
        {QStringLiteral("AS_DataRequest"),
         {in("ProviderName", "string"), in("Data", "Variant")},
         variant},
        {QStringLiteral("AS_GetProviderNames"), {}, variant},
        {QStringLiteral("AS_GetParams"),
         {in("ProviderName", "string"), inOut("OwnerData", "Variant")},
         variant},
        {QStringLiteral("AS_RowRequest"),
         {in("ProviderName", "string"), in("Row", "Variant"), in("RequestType", "Integer"),
          inOut("OwnerData", "Variant")},
         variant},
        {QStringLiteral("AS_Execute"),
         {in("ProviderName", "string"), in("CommandText", "string"), inOut("Params", "Variant"),
          inOut("OwnerData", "Variant")},
         {}},
    };
}

} // namespace services
