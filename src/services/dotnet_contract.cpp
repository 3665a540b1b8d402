/*
 * Turns a contract's tables of names into SOAP descriptors for one service and registers them. The
 * constructor fills the interface, buildRecords pairs the record classes and settles their XML
 * names and namespaces, and buildTypes adds arrays, enumerations and streams, relying on those XML
 * names. registerAll then only reads the lists. Records may share an XML name as long as their
 * namespaces differ, and much of the work lies in telling such records apart.
 */
#include "dotnet_contract.h"

#include "module_support.h"
#include "namespaces.h"
#include "platform/soap/invokable_registry.h"
#include "platform/soap/marker.h"

#include <QHash>
#include <QRegularExpression>
#include <QSet>
#include <algorithm>
#include <cstring>
#include <stdexcept>

namespace services {

namespace {

const QString resultPackage = QStringLiteral("SGT.WebService");

// Removes all digits at the end, so Abc12 gives Abc. A name without them comes back unchanged, and
// callers compare the two to learn whether there was a suffix.
QString withoutNumericSuffix(const QString& name) {
    static const QRegularExpression suffix(QStringLiteral("\\d+$"));
    return QString(name).remove(suffix);
}

// Picks the package by how many earlier records had the same XML name: 0 gives the contract's own
// package, 1 Carga, 2 NFe and 3 Pessoas. A fifth record of one name throws, since it would have no
// namespace left. Result and page classes ignore the index.
QString packageOf(const QString& xmlName, int twinIndex, const QString& ownPackage) {
    if (xmlName.startsWith(QLatin1String("RetornoOf")) ||
        xmlName.startsWith(QLatin1String("PaginacaoOf")))
        return resultPackage;
    const QString further[] = {ownPackage,
                               QStringLiteral("Dominio.ObjetosDeValor.Embarcador.Carga"),
                               QStringLiteral("Dominio.ObjetosDeValor.Embarcador.NFe"),
                               QStringLiteral("Dominio.ObjetosDeValor.Embarcador.Pessoas")};
    if (twinIndex >= static_cast<int>(std::size(further)))
        throw std::logic_error(
            QStringLiteral("%1 is declared in too many namespaces").arg(xmlName).toStdString());
    return further[twinIndex];
}

} // namespace

// The interface name and module must be set before the build steps, which copy the module into
// each descriptor. Operations carry only their names, with the signature marked as unknown.
DotNetModule::DotNetModule(const DotNetContract& contract) : contract_(contract) {
    interface_.module = QString::fromUtf8(contract.module);
    interface_.name = QString::fromUtf8(contract.interfaceName);
    for (const char* op : contract.operations)
        interface_.operations.push_back(
            soap::Operation{QString::fromUtf8(op), {}, {}, /*signatureKnown=*/false});
    buildRecords();
    buildTypes();
}

void DotNetModule::buildRecords() {
    const QString module = interface_.module;
    const QString own = QStringLiteral("Dominio.ObjetosDeValor.WebService.") +
                        QString::fromUtf8(contract_.ownPackage);
    QHash<QString, int> twinsOfName;
    const auto& names = contract_.recordClasses;
    if (names.size() % 2 != 0)
        throw std::logic_error("record classes come in element/type twins");
    for (std::size_t i = 0; i < names.size(); i += 2) {
        const QString element = QString::fromUtf8(names[i]);
        const QString type = QString::fromUtf8(names[i + 1]);
        const QString base = withoutNumericSuffix(element);
        // A numeric suffix is dropped only if the bare name was seen earlier. With elements Abc
        // and then Abc1, both get the XML name Abc, with index 0 and 1; in the reverse order Abc1
        // would keep its digit.
        const QString xml = (base != element && twinsOfName.contains(base)) ? base : element;
        const int index = twinsOfName.value(xml, 0);
        twinsOfName[xml] = index + 1;

        // The element class and the twin below store the addresses of these entries, so classes_
        // must be a container that does not move its elements as it grows.
        auto& typeClass =
            classes_.emplace_back(soap::RecordClass{module, type, nullptr, {}, false});
        auto& elementClass =
            classes_.emplace_back(soap::RecordClass{module, element, &typeClass, {}, false});
        twins_.push_back(
            Twin{&elementClass, &typeClass, xml, ns::dataContract(packageOf(xml, index, own))});
    }
    // Paged results carry their items in Itens, named after the item type.
    for (const PagedItems& paged : contract_.pagedItems) {
        const QString page = QString::fromUtf8(paged.pageClass);
        const QString item = QString::fromUtf8(paged.itemType);
        // Pages and items are looked up by element class name, not by XML name, which several
        // records may share.
        auto twin = std::find_if(twins_.begin(), twins_.end(),
                                 [&](const Twin& t) { return t.element->name == page; });
        if (twin == twins_.end())
            throw std::logic_error(QStringLiteral("no page class %1").arg(page).toStdString());
        const soap::RecordClass* itemClass = nullptr;
        // An item type that matches no element leaves the pointer null, and the field becomes an
        // array of scalars.
        for (const auto& t : twins_)
            if (t.element->name == item)
                itemClass = t.type;
        soap::FieldDesc itens{QStringLiteral("Itens"),
                              itemClass ? soap::FieldKind::RecordArray
                                        : soap::FieldKind::ScalarArray,
                              soap::Optional | soap::Nillable,
                              itemClass,
                              QStringLiteral("ArrayOf") + item,
                              item};
        twin->type->fields.push_back(itens);
    }
}

// Runs after buildRecords, because the set of record XML names decides which enumerations are
// renamed.
void DotNetModule::buildTypes() {
    const QString module = interface_.module;
    QSet<QString> recordXmlNames;
    for (const auto& t : twins_)
        recordXmlNames.insert(t.xmlName);
    for (const char* plain : {"ArrayOfstring", "ArrayOfint"}) {
        const QString name = QString::fromUtf8(plain);
        auto& type = types_.emplace_back(
            soap::XSType{module, name, soap::XSKind::Array, name.mid(int(strlen("ArrayOf")))});
        named_.push_back(NamedType{&type, ns::serializationArrays(), name, {}});
    }
    for (const char* e : contract_.enumerations) {
        const QString name = QString::fromUtf8(e);
        if (name == QLatin1String("StreamBody")) {
            auto& type = types_.emplace_back(soap::XSType{module, name, soap::XSKind::Stream, {}});
            named_.push_back(NamedType{&type, ns::message(), name, {}});
            continue;
        }
        // An enumeration renamed because a record has its XML name keeps that name.
        const QString base = withoutNumericSuffix(name);
        // Both tests are needed: an enumeration whose own name ends in digits keeps them unless a
        // record has the bare name. When renamed, the bare name is stored as XML name and also as
        // external name, which otherwise stays empty.
        const bool renamed = base != name && recordXmlNames.contains(base);
        auto& type = types_.emplace_back(soap::XSType{module, name, soap::XSKind::Enumeration, {}});
        named_.push_back(NamedType{&type, ns::dataContract(QStringLiteral("Dominio.Enumeradores")),
                                   renamed ? base : name, renamed ? base : QString()});
    }
}

void DotNetModule::registerAll() const {
    auto& invokable = soap::invokableRegistry();
    invokable.registerInterface(interface_, ns::tempuri(), QStringLiteral("utf-8"));
    invokable.registerDefaultSOAPAction(interface_, ns::tempuri() + interface_.name +
                                                        QStringLiteral("/%operationName%"));
    invokable.registerInvokeOptions(interface_, soap::InvokeOption::Document);

    // Built once, as the results of all operations share the namespace of the result package.
    const QString resultMarker =
        soap::marker({{QStringLiteral("Namespace"), ns::dataContract(resultPackage)}});
    for (const auto& op : interface_.operations) {
        const QString result = op.name + QStringLiteral("Result");
        invokable.registerMethodInfo(interface_, op.name, soap::returnNameMarker(result),
                                     soap::Optional | soap::Nillable);
        invokable.registerParamInfo(interface_, op.name, result, resultMarker, soap::Nillable);
    }

    auto& types = soap::remotableTypeRegistry();
    for (const auto& t : twins_)
        registerTwin(*t.type, *t.element, t.ns, t.xmlName);
    for (const auto& n : named_)
        types.registerXSInfo(*n.type, n.ns, n.xmlName, n.externalName);
    // Covers the Itens fields that buildRecords put on the type classes of the pages.
    for (const auto& t : twins_)
        for (const auto& f : t.type->fields)
            if (!f.itemName.isEmpty())
                types.registerExternalPropName(*t.type, f.name, soap::itemNameMarker(f.itemName));
}

} // namespace services
