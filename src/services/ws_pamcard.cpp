// Contract module WS_PamCard: the freight-payment service. A request and a response are each
// a context name and a list of key/value pairs.
#include "contracts.h"
#include "namespaces.h"
#include "platform/soap/invokable_registry.h"
#include "platform/soap/marker.h"
#include "platform/soap/type_registry.h"

namespace services {

namespace {

using soap::FieldKind;

// Must stay above the descriptors: globals of one translation unit are constructed in the order of
// their definitions, and each descriptor below reads this string while it is constructed.
const QString moduleName = QStringLiteral("WS_PamCard");
constexpr int optionalUnqualified = soap::Optional | soap::Unqualified;

// One key/value pair. It precedes requestTO, which stores its address as the record class of the
// list's elements.
const soap::RecordClass fieldTO{moduleName,
                                QStringLiteral("fieldTO"),
                                nullptr,
                                {{QStringLiteral("key"), FieldKind::Text, optionalUnqualified},
                                 {QStringLiteral("value"), FieldKind::Text, optionalUnqualified}},
                                false};

// The list field names its array type, responseTO, and its item element, fields. Both strings must
// agree with the array type below and with the item name markers in registerTypes.
const soap::RecordClass requestTO{
    moduleName,
    QStringLiteral("requestTO"),
    nullptr,
    {{QStringLiteral("context"), FieldKind::Text, optionalUnqualified},
     {QStringLiteral("fields"), FieldKind::RecordArray,
      soap::Optional | soap::Unbounded | soap::Nillable | soap::Unqualified, &fieldTO,
      QStringLiteral("responseTO"), QStringLiteral("fields")}},
    false};

// An array type and not a record: the same list of fieldTO pairs types the result of execute and
// the request's fields.
const soap::XSType responseTO{moduleName, QStringLiteral("responseTO"), soap::XSKind::Array,
                              QStringLiteral("fieldTO")};

// The only operation, execute, refers to its types by name, so the compiler does not notice when a
// name here no longer matches its descriptor above.
const soap::InterfaceType wsTransacional{moduleName,
                                         QStringLiteral("WSTransacional"),
                                         {{QStringLiteral("execute"),
                                           {{QStringLiteral("arg0"), QStringLiteral("requestTO")}},
                                           QStringLiteral("responseTO")}}};

// Registers the interface first, then the options and names that refer to it, and last the types
// its operation uses, all types under the one namespace.
void registerTypes() {
    const QString ns = ns::freightPayment();
    auto& invokable = soap::invokableRegistry();
    invokable.registerInterface(wsTransacional, ns, {});
    invokable.registerDefaultSOAPAction(wsTransacional, {});
    invokable.registerInvokeOptions(wsTransacional, soap::InvokeOption::Document);
    const QString execute = QStringLiteral("execute");
    const QString result = QStringLiteral("return");
    invokable.registerMethodInfo(wsTransacional, execute, soap::returnNameMarker(result),
                                 optionalUnqualified);
    invokable.registerParamInfo(wsTransacional, execute, QStringLiteral("arg0"), {},
                                soap::Unqualified);
    // The result is registered a second time, as a parameter called return, to attach the item
    // name fields to the elements of the returned array.
    invokable.registerParamInfo(wsTransacional, execute, result,
                                soap::itemNameMarker(QStringLiteral("fields")), soap::Unqualified);

    auto& types = soap::remotableTypeRegistry();
    types.registerXSClass(requestTO, ns);
    // Gives the request's list the same item name as the result's list, since both are arrays of
    // fieldTO.
    types.registerExternalPropName(requestTO, QStringLiteral("fields"),
                                   soap::itemNameMarker(QStringLiteral("fields")));
    types.registerXSClass(fieldTO, ns);
    types.registerXSInfo(responseTO, ns);
}

} // namespace

const Contract WS_PamCard{"WS_PamCard", registerTypes};

} // namespace services
