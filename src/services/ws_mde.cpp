// Contract module WS_MDE: the application server's received-invoice service (RPC style).
#include "app_server_operations.h"
#include "contracts.h"
#include "namespaces.h"
#include "platform/soap/invokable_registry.h"
#include "platform/soap/type_registry.h"

namespace services {

namespace {

// Must stay above the constants that use it, as they are initialised in the order they are
// written.
const QString moduleName = QStringLiteral("WS_MDE");

// Text is the default kind, so just the integer fields name theirs: nnf, codnf and eventos.
soap::FieldDesc required(const char* name, soap::FieldKind kind = soap::FieldKind::Text) {
    return {QString::fromUtf8(name), kind, soap::Required};
}

// The three date fields are carried as text, so this description does not set or check their
// format.
const soap::RecordClass nfeStruct{
    moduleName,
    QStringLiteral("NFeStruct"),
    nullptr,
    {required("chave"), required("situacao"), required("serie"), required("dtautorizacao"),
     required("dtemissao"), required("dtcancelamento"), required("docdestinatario"),
     required("nomedestinatario"), required("cnpj"), required("nnf", soap::FieldKind::Int32),
     required("codnf", soap::FieldKind::Int32), required("xmldestinatario"),
     required("eventos", soap::FieldKind::Int32), required("email")},
    false};

// Refers to its item by name, so the string must equal the name of nfeStruct.
const soap::XSType nfeStructArray{moduleName, QStringLiteral("NFeStructArray"), soap::XSKind::Array,
                                  QStringLiteral("NFeStruct")};

soap::InterfaceType makeInterface() {
    auto param = [](const char* name, const char* type) {
        return soap::Parameter{QString::fromUtf8(name), QString::fromUtf8(type)};
    };
    // Starts from the operations common to the application server's services; the two below are
    // added at the end and do not disturb their order.
    soap::InterfaceType t{moduleName, QStringLiteral("IKTW"), appServerOperations()};
    t.operations.push_back({QStringLiteral("XmlArmazenado"),
                            {param("grupo", "string"), param("chave", "string")},
                            QStringLiteral("Byte")});
    // The date range is passed as strings, like the date fields of NFeStruct, and the result name
    // must match nfeStructArray.
    t.operations.push_back(
        {QStringLiteral("ConsultaNotasDestinadas"),
         {param("grupo", "string"), param("cnpj", "string"), param("datainicial", "string"),
          param("datafinal", "string"), param("limit", "Integer"), param("customwhere", "string")},
         QStringLiteral("NFeStructArray")});
    return t;
}

// Built while the library's constants are initialised, once moduleName above is ready.
const soap::InterfaceType iktw = makeInterface();

void registerTypes() {
    auto& invokable = soap::invokableRegistry();
    invokable.registerInterface(iktw, ns::receivedInvoiceService(), QStringLiteral("utf-8"));
    // For XmlArmazenado the pattern stands for the interface namespace, a # and the operation
    // name.
    invokable.registerDefaultSOAPAction(iktw, ns::receivedInvoiceService() +
                                                  QStringLiteral("#%operationName%"));
    auto& types = soap::remotableTypeRegistry();
    // The types use the server's own namespace, which differs from the interface's and from the
    // one WS_CEP uses for its records.
    types.registerXSClass(nfeStruct, ns::applicationServer());
    types.registerXSInfo(nfeStructArray, ns::applicationServer());
}

} // namespace

// The last entry of the table in startup.cpp, so its start-up step runs last and its shutdown
// first.
const Contract WS_MDE{"WS_MDE", registerTypes};

} // namespace services
