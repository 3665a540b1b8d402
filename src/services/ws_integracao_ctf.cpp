// Contract module U_WSIntegracaoCTF: the template-based copy service, with its login header.
#include "contracts.h"
#include "module_support.h"
#include "namespaces.h"
#include "platform/soap/invokable_registry.h"

namespace services {

namespace {

using soap::FieldKind;

const QString moduleName = QStringLiteral("U_WSIntegracaoCTF");

// This is the type half of the login twin and the one that holds the fields; soapLogin derives
// from it and adds none.
const soap::RecordClass soapLogin2{moduleName,
                                   QStringLiteral("SoapLogin2"),
                                   nullptr,
                                   {{QStringLiteral("login"), FieldKind::Text, soap::Optional},
                                    {QStringLiteral("senha"), FieldKind::Text, soap::Optional}},
                                   /*soapHeader=*/true};
const soap::RecordClass soapLogin{moduleName, QStringLiteral("SoapLogin"), &soapLogin2, {}, false};
const soap::RecordClass vo{moduleName, QStringLiteral("VO"), nullptr, {}, false};
// Derives from vo, which has no fields, so the three required integers are all the fields this
// record has.
const soap::RecordClass parametrosCopia{
    moduleName,
    QStringLiteral("ParametrosCopia"),
    &vo,
    {{QStringLiteral("Ponteiro"), FieldKind::Int32, soap::Required},
     {QStringLiteral("CodTemplate"), FieldKind::Int32, soap::Required},
     {QStringLiteral("QtdRegistro"), FieldKind::Int32, soap::Required}},
    false};

// RecuperarCopia finds its parameter type by the text ParametrosCopia, so a rename must change
// both the record and this entry.
const soap::InterfaceType wsCopiaSoap{
    moduleName,
    QStringLiteral("WsCopiaSoap"),
    {{QStringLiteral("ListarTemplatesDisponiveis"), {}, QStringLiteral("string")},
     {QStringLiteral("RecuperarCopia"),
      {{QStringLiteral("parametroCopia"), QStringLiteral("ParametrosCopia")}},
      QStringLiteral("string")}}};

void registerTypes() {
    // The variable hides the namespace ns, but ns::tempuri() still resolves because lookup of a
    // name before :: skips variables.
    const QString ns = ns::tempuri();
    auto& invokable = soap::invokableRegistry();
    invokable.registerInterface(wsCopiaSoap, ns, QStringLiteral("utf-8"));
    // The namespace already ends in a slash, so the operation name follows it directly, without
    // the separator other modules add.
    invokable.registerDefaultSOAPAction(wsCopiaSoap, ns + QStringLiteral("%operationName%"));
    invokable.registerInvokeOptions(wsCopiaSoap, soap::InvokeOption::Document);
    // The header is the element class, not soapLogin2, and its XML name and namespace are the same
    // as those the twin gets below.
    invokable.registerHeaderClass(wsCopiaSoap, soapLogin, QStringLiteral("SoapLogin"), ns,
                                  soap::HeaderDirection::Both);

    auto& types = soap::remotableTypeRegistry();
    registerTwin(soapLogin2, soapLogin, ns, QStringLiteral("SoapLogin"));
    types.registerXSClass(vo, ns);
    types.registerXSClass(parametrosCopia, ns);
}

} // namespace

// Entry 8 of the table in startup.cpp, counted from 0, whose init step calls registerTypes.
const Contract U_WSIntegracaoCTF{"U_WSIntegracaoCTF", registerTypes};

} // namespace services
