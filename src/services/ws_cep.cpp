// Contract module WS_CEP: the application server's postal-code service (RPC style).
#include "app_server_operations.h"
#include "contracts.h"
#include "namespaces.h"
#include "platform/soap/invokable_registry.h"
#include "platform/soap/type_registry.h"

namespace services {

namespace {

// Every definition below uses this name, so it must stay first: constants in one file are
// initialised from top to bottom.
const QString moduleName = QStringLiteral("WS_CEP");

// Marks the field as Required, while the helper of the same name in the Ravex module gives
// Optional.
soap::FieldDesc text(const char* name) {
    return {QString::fromUtf8(name), soap::FieldKind::Text, soap::Required};
}

const soap::RecordClass cepStruct{moduleName,
                                  QStringLiteral("CepStruct"),
                                  nullptr,
                                  {text("cod_munic"), text("cep"), text("endereco"), text("uf"),
                                   text("nome_munic"), text("bairro")},
                                  false};

// The item is tied to its record by name alone, so this string must match the name given to
// cepStruct above.
const soap::XSType cepStructArray{moduleName, QStringLiteral("CepStructArray"), soap::XSKind::Array,
                                  QStringLiteral("CepStruct")};

soap::InterfaceType makeInterface() {
    auto param = [](const char* name, const char* type) {
        return soap::Parameter{QString::fromUtf8(name), QString::fromUtf8(type)};
    };
    // The list starts with the operations shared by the application server's services, and this
    // service's own two are added after them.
    soap::InterfaceType t{moduleName, QStringLiteral("IKTWCep"), appServerOperations()};
    t.operations.push_back(
        {QStringLiteral("ConsultaCep"),
         {param("pHashAut", "string"), param("cep", "string"), param("pInfo", "string")},
         QStringLiteral("CepStructArray")});
    t.operations.push_back(
        {QStringLiteral("ConsultaEndereco"),
         {param("pHashAut", "string"), param("endereco", "string"), param("bairro", "string"),
          param("nome_munic", "string"), param("uf", "string"), param("limit", "Integer"),
          param("pInfo", "string")},
         QStringLiteral("CepStructArray")});
    return t;
}

// Built while the library's constants are initialised, so it must stay below moduleName, which
// makeInterface reads.
const soap::InterfaceType iktwCep = makeInterface();

void registerTypes() {
    auto& invokable = soap::invokableRegistry();
    invokable.registerInterface(iktwCep, ns::postalCodeService(), QStringLiteral("utf-8"));
    // For ConsultaCep the pattern stands for the interface namespace, a # and then ConsultaCep. No
    // Document option is registered here, which fits the RPC style.
    invokable.registerDefaultSOAPAction(iktwCep, ns::postalCodeService() +
                                                     QStringLiteral("#%operationName%"));
    auto& types = soap::remotableTypeRegistry();
    // The record and its array go under a different namespace from the interface above, so the two
    // must not be merged.
    types.registerXSClass(cepStruct, ns::actionWebService());
    types.registerXSInfo(cepStructArray, ns::actionWebService());
}

} // namespace

const Contract WS_CEP{"WS_CEP", registerTypes};

} // namespace services
