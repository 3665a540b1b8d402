/*
 * Builds the description of the SOAP interface ISMP, with its operations, records and arrays, and
 * enters it in the SOAP registries. The constructor turns the name tables below into descriptors;
 * registerAll then walks the finished descriptors without changing them. Each record has two
 * descriptors, an element class and a type class whose name adds a 2, and links between records
 * point at type classes. packageOf is the one rule from which operations, records and arrays
 * derive their namespaces, so the three stay in agreement.
 */
#include "apisul_contract.h"

#include "module_support.h"
#include "namespaces.h"
#include "platform/soap/invokable_registry.h"
#include "platform/soap/marker.h"

#include <cstring>
#include <stdexcept>

namespace services {

namespace {

// Record classes, element then type class, twin by twin.
const char* const recordClasses[] = {
    "BaseModeloIntegracao",
    "BaseModeloIntegracao2",
    "BuscaSMPModeloIntegracao",
    "BuscaSMPModeloIntegracao2",
    "BuscaSMPPlanoViagemModeloIntegracao",
    "BuscaSMPPlanoViagemModeloIntegracao2",
    "BuscaTipoCargaModeloIntegracao",
    "BuscaTipoCargaModeloIntegracao2",
    "BuscaTiposCargaModeloIntegracao",
    "BuscaTiposCargaModeloIntegracao2",
    "CancelaSMPModeloIntegracao",
    "CancelaSMPModeloIntegracao2",
    "Coordenada",
    "Coordenada2",
    "FiltroBuscaSMPPlanoViagem",
    "FiltroBuscaSMPPlanoViagem2",
    "FinalizaSMPModeloIntegracao",
    "FinalizaSMPModeloIntegracao2",
    "MotoristaModeloIntegracao",
    "MotoristaModeloIntegracao2",
    "PreSMPCarregamentoModeloIntegracao",
    "PreSMPCarregamentoModeloIntegracao2",
    "PreSMPModeloIntegracao",
    "PreSMPModeloIntegracao2",
    "PreSMPMotoristaModeloIntegracao",
    "PreSMPMotoristaModeloIntegracao2",
    "PreSMPPontoCargaModeloIntegracao",
    "PreSMPPontoCargaModeloIntegracao2",
    "PreSMPPontoModeloIntegracao",
    "PreSMPPontoModeloIntegracao2",
    "PreSMPRastreadorModeloIntegracao",
    "PreSMPRastreadorModeloIntegracao2",
    "PreSMPVeiculoModeloIntegracao",
    "PreSMPVeiculoModeloIntegracao2",
    "RastreadorModeloIntegracao",
    "RastreadorModeloIntegracao2",
    "ReprogramaSMPModeloIntegracao",
    "ReprogramaSMPModeloIntegracao2",
    "RetornoAtualizaPreSMPCarregamento",
    "RetornoAtualizaPreSMPCarregamento2",
    "RetornoBuscaListaSMP",
    "RetornoBuscaListaSMP2",
    "RetornoBuscaSMP",
    "RetornoBuscaSMP2",
    "RetornoBuscaSMPPlanoViagem",
    "RetornoBuscaSMPPlanoViagem2",
    "RetornoBuscaTipoCarga",
    "RetornoBuscaTipoCarga2",
    "RetornoBuscaTiposCarga",
    "RetornoBuscaTiposCarga2",
    "RetornoCancelaSMP",
    "RetornoCancelaSMP2",
    "RetornoFinalizaSMP",
    "RetornoFinalizaSMP2",
    "RetornoInserePontoSMP",
    "RetornoInserePontoSMP2",
    "RetornoInserePreSMP",
    "RetornoInserePreSMP2",
    "RetornoInsereSMP",
    "RetornoInsereSMP2",
    "RetornoMensagem",
    "RetornoMensagem2",
    "RetornoMensagemModelo",
    "RetornoMensagemModelo2",
    "RetornoModelo",
    "RetornoModelo2",
    "RetornoReprogramaSMP",
    "RetornoReprogramaSMP2",
    "SMPModeloIntegracao",
    "SMPModeloIntegracao2",
    "SMPPlanoViagemModeloIntegracao",
    "SMPPlanoViagemModeloIntegracao2",
    "SMPPlanoViagemPontoInteresseModeloIntegracao",
    "SMPPlanoViagemPontoInteresseModeloIntegracao2",
    "SMPPontoCargaModeloIntegracao",
    "SMPPontoCargaModeloIntegracao2",
    "SMPPontoDocumentoSMPModeloIntegracao",
    "SMPPontoDocumentoSMPModeloIntegracao2",
    "SMPPontoModeloIntegracao",
    "SMPPontoModeloIntegracao2",
    "SMPPontoReprogramacaoModeloIntegracao",
    "SMPPontoReprogramacaoModeloIntegracao2",
    "SMPResumidaModeloIntegracao",
    "SMPResumidaModeloIntegracao2",
    "TipoCargaModeloIntegracao",
    "TipoCargaModeloIntegracao2",
    "VeiculoModeloIntegracao",
    "VeiculoModeloIntegracao2",
};

// Array types; each holds the records its name ends with.
const char* const arrayTypes[] = {
    "ArrayOfPreSMPPontoModeloIntegracao",
    "ArrayOfPreSMPVeiculoModeloIntegracao",
    "ArrayOfPreSMPRastreadorModeloIntegracao",
    "ArrayOfPreSMPMotoristaModeloIntegracao",
    "ArrayOfPreSMPPontoCargaModeloIntegracao",
    "ArrayOfSMPPlanoViagemModeloIntegracao",
    "ArrayOfSMPPlanoViagemPontoInteresseModeloIntegracao",
    "ArrayOfSMPResumidaModeloIntegracao",
    "ArrayOfTipoCargaModeloIntegracao",
    "ArrayOfSMPPontoReprogramacaoModeloIntegracao",
    "ArrayOfMotoristaModeloIntegracao",
    "ArrayOfSMPPontoModeloIntegracao",
    "ArrayOfVeiculoModeloIntegracao",
    "ArrayOfRastreadorModeloIntegracao",
    "ArrayOfSMPPontoCargaModeloIntegracao",
    "ArrayOfSMPPontoDocumentoSMPModeloIntegracao",
    "ArrayOfCoordenada",
    "ArrayOfFiltroBuscaSMPPlanoViagem",
    "ArrayOfRetornoMensagem",
};

// Trip, stop, vehicle, tracker and driver records: they derive from the empty base record.
const char* const integrationRecords[] = {
    "SMPModeloIntegracao2",
    "PreSMPModeloIntegracao2",
    "ReprogramaSMPModeloIntegracao2",
    "SMPPontoModeloIntegracao2",
    "PreSMPPontoModeloIntegracao2",
    "VeiculoModeloIntegracao2",
    "PreSMPVeiculoModeloIntegracao2",
    "RastreadorModeloIntegracao2",
    "PreSMPRastreadorModeloIntegracao2",
    "MotoristaModeloIntegracao2",
    "PreSMPMotoristaModeloIntegracao2",
};

// One row of the operation table. The token parameter is left out because the constructor adds it
// to each operation. param and paramType must be both null or both set, since only param is tested
// before the two are converted.
struct SmpOperation {
    const char* name;
    const char* param; // the operation's record or array parameter after token; null if none
    // Either a type class name ending in 2 or an ArrayOf name; registerAll tells them apart by
    // that spelling alone.
    const char* paramType;
    // Must also be a type class in recordClasses, or the constructor throws when it sets the
    // result's base.
    const char* result;
};

// InserePontoSMP takes one parameter more than a row has room for; the constructor appends it by
// operation name, so renaming that row would lose it.
const SmpOperation smpOperations[] = {
    {"InsereSMP", "smp", "SMPModeloIntegracao2", "RetornoInsereSMP2"},
    {"BuscaSMP", "buscaSMPModeloIntegracao", "BuscaSMPModeloIntegracao2", "RetornoBuscaSMP2"},
    {"BuscaListaSMP", nullptr, nullptr, "RetornoBuscaListaSMP2"},
    {"CancelaSMP", "cancelaSMPModeloIntegracao", "CancelaSMPModeloIntegracao2",
     "RetornoCancelaSMP2"},
    {"InserePontoSMP", "listPontoSMP", "ArrayOfSMPPontoModeloIntegracao", "RetornoInserePontoSMP2"},
    {"FinalizaSMP", "finalizaSMPModeloIntegracao", "FinalizaSMPModeloIntegracao2",
     "RetornoFinalizaSMP2"},
    {"BuscaTiposCarga", "buscaTiposCargaModeloIntegracao", "BuscaTiposCargaModeloIntegracao2",
     "RetornoBuscaTiposCarga2"},
    {"BuscaTipoCarga", "buscaTipoCargaModeloIntegracao", "BuscaTipoCargaModeloIntegracao2",
     "RetornoBuscaTipoCarga2"},
    {"BuscaSMPPlanoViagem", "buscaSMPPlanoViagem", "BuscaSMPPlanoViagemModeloIntegracao2",
     "RetornoBuscaSMPPlanoViagem2"},
    {"AtualizaPreSMPCarregamento", "preSMPModeloIntegracao", "PreSMPCarregamentoModeloIntegracao2",
     "RetornoAtualizaPreSMPCarregamento2"},
    {"ReprogramaSMP", "reprogramacaoModeloIntegracao", "ReprogramaSMPModeloIntegracao2",
     "RetornoReprogramaSMP2"},
    {"InserePreSMP", "preSMP", "PreSMPModeloIntegracao2", "RetornoInserePreSMP2"},
};

// Maps a type class name to its element name: Coordenada2 gives Coordenada, and a name without the
// ending comes back unchanged. A record whose own name ended in 2 would wrongly lose it when
// passed as an element name.
QString withoutTwinSuffix(const QString& name) {
    return name.endsWith(QLatin1Char('2')) ? name.chopped(1) : name;
}

// Drops the first seven characters without checking them, so the name must start with ArrayOf:
// ArrayOfCoordenada gives Coordenada. The result is an element name; the type class needs a 2
// added.
QString arrayItem(const QString& arrayType) {
    return arrayType.mid(int(strlen("ArrayOf")));
}

} // namespace

// Works on the name alone and looks nothing up, so an unknown name falls through to the last
// package instead of failing. Both twins give the same answer because the suffix goes first. The
// first match wins, which makes the order of the tests part of the rule.
QString ApisulContract::packageOf(const QString& typeName) {
    const QString n = withoutTwinSuffix(typeName);
    auto pkg = [](const char* p) {
        return QString::fromUtf8(p);
    };
    // Matched whole, since a name starting with Filtro meets none of the prefixes below and would
    // end in the general package.
    if (n == QLatin1String("FiltroBuscaSMPPlanoViagem"))
        return pkg("ApisulLog.Modelo.Filtro.SMPPlanoViagem");
    // These three, and the two names tested next, also start with Retorno, so they must come
    // before that prefix test or they would be placed with the ordinary results.
    if (n == QLatin1String("RetornoMensagem") || n == QLatin1String("RetornoMensagemModelo") ||
        n == QLatin1String("RetornoModelo"))
        return pkg("ApisulLog.Modelo.Retorno");
    if (n == QLatin1String("RetornoAtualizaPreSMPCarregamento") ||
        n == QLatin1String("RetornoInserePreSMP"))
        return pkg("ApisulLog.Negocio.Integracao.Modelo.Retorno");
    if (n.startsWith(QLatin1String("Retorno")))
        return pkg("ApisulLog.Integracao.Modelo.Retorno");
    // PreSMPCarregamentoModeloIntegracao2, the parameter of AtualizaPreSMPCarregamento, lands here
    // by its prefix although it serves as a request.
    if (n.startsWith(QLatin1String("PreSMP")))
        return pkg("ApisulLog.Negocio.Integracao.Modelo.REST.PreSMP");
    // Only the start of the name counts: ReprogramaSMPModeloIntegracao matches, while
    // SMPPontoReprogramacaoModeloIntegracao goes on to the general package.
    for (const char* request : {"Busca", "Cancela", "Finaliza", "Reprograma"})
        if (n.startsWith(QLatin1String(request)))
            return pkg("ApisulLog.Integracao.Modelo.Chamada");
    return pkg("ApisulLog.Integracao.Modelo");
}

// Searches by the full type class name, suffix included. Callers keep the returned reference as a
// pointer, which holds because a deque leaves references to its elements intact when it grows at
// the end. An unlisted name throws, so a misspelt base or result stops construction.
soap::RecordClass& ApisulContract::typeClass(const QString& name) {
    for (auto& c : classes_)
        if (c.name == name)
            return c;
    throw std::logic_error(QStringLiteral("no record class %1").arg(name).toStdString());
}

// The order of steps matters: bases and fields need classes_ filled, and each element needs its
// type class. The stored pointers lead into this object's own deques, so a copy would still point
// into the object it was copied from.
ApisulContract::ApisulContract(const QString& module) {
    interface_.module = module;
    interface_.name = QStringLiteral("ISMP");
    const soap::Parameter token{QStringLiteral("token"), QStringLiteral("Integer")};
    for (const auto& op : smpOperations) {
        // Token goes in first, then the row's parameter; BuscaListaSMP has a null param and ends
        // up with token alone.
        soap::Operation o{QString::fromUtf8(op.name), {token}, QString::fromUtf8(op.result)};
        if (op.param)
            o.params.push_back({QString::fromUtf8(op.param), QString::fromUtf8(op.paramType)});
        // Appended last, so the operation takes token, listPontoSMP and idSMP in that order.
        if (o.name == QLatin1String("InserePontoSMP"))
            o.params.push_back({QStringLiteral("idSMP"), QStringLiteral("Int64")});
        interface_.operations.push_back(o);
    }

    // Type classes first, so that bases and array items can point at them.
    for (std::size_t i = 1; i < std::size(recordClasses); i += 2)
        classes_.push_back(
            soap::RecordClass{module, QString::fromUtf8(recordClasses[i]), nullptr, {}, false});
    soap::RecordClass& base = typeClass(QStringLiteral("BaseModeloIntegracao2"));
    // Only type classes are linked to the empty base; an element class reaches it through its own
    // type class.
    for (const char* name : integrationRecords)
        typeClass(QString::fromUtf8(name)).base = &base;

    soap::RecordClass& mensagem = typeClass(QStringLiteral("RetornoMensagem2"));
    // Describes a field that holds an array of message records. The record pointer is the type
    // class, while the array and item names carry no suffix. The item name being filled in is what
    // makes registerAll add an item marker for the field.
    auto messages = [&](const char* field, int flags) {
        return soap::FieldDesc{QString::fromUtf8(field),
                               soap::FieldKind::RecordArray,
                               flags,
                               &mensagem,
                               QStringLiteral("ArrayOfRetornoMensagem"),
                               QStringLiteral("RetornoMensagem")};
    };
    soap::RecordClass& retornoModelo = typeClass(QStringLiteral("RetornoModelo2"));
    retornoModelo.fields = {
        messages("MensagensErro", soap::Optional | soap::Nillable),
        {QStringLiteral("TransacaoOk"), soap::FieldKind::Boolean, soap::Optional},
    };
    soap::RecordClass& retornoMensagemModelo = typeClass(QStringLiteral("RetornoMensagemModelo2"));
    retornoMensagemModelo.base = &retornoModelo;
    // MensagensErro and TransacaoOk come from the base, so only the two further lists are declared
    // here.
    retornoMensagemModelo.fields = {
        messages("MensagensAviso", soap::Optional | soap::Nillable),
        messages("MensagensSucesso", soap::Optional | soap::Nillable),
    };
    // Gives each operation result the error list and TransacaoOk without declaring them again.
    // RetornoModelo2 must not itself appear as a row's result, or it would become its own base.
    for (const auto& op : smpOperations)
        typeClass(QString::fromUtf8(op.result)).base = &retornoModelo;

    // Takes the pairs by even index: at i = 0, BaseModeloIntegracao gets BaseModeloIntegracao2 as
    // its base. A missing entry in recordClasses would shift the later pairs, and an odd count
    // would read past the end of the table.
    for (std::size_t i = 0; i < std::size(recordClasses); i += 2) {
        soap::RecordClass& type = typeClass(QString::fromUtf8(recordClasses[i + 1]));
        elements_.push_back(
            soap::RecordClass{module, QString::fromUtf8(recordClasses[i]), &type, {}, false});
    }
    // The item is named by its type class, so ArrayOfCoordenada holds Coordenada2.
    for (const char* a : arrayTypes)
        arrays_.push_back(soap::XSType{module, QString::fromUtf8(a), soap::XSKind::Array,
                                       arrayItem(QString::fromUtf8(a)) + QLatin1Char('2')});
}

void ApisulContract::registerAll() const {
    auto& invokable = soap::invokableRegistry();
    invokable.registerInterface(interface_, ns::tempuri(), QStringLiteral("utf-8"));
    invokable.registerDefaultSOAPAction(interface_,
                                        ns::tempuri() + QStringLiteral("ISMP/%operationName%"));
    invokable.registerInvokeOptions(interface_, soap::InvokeOption::Document);

    auto namespaceOf = [](const QString& type) {
        return soap::MarkerSetting{QStringLiteral("Namespace"), ns::dataContract(packageOf(type))};
    };
    for (const auto& op : interface_.operations) {
        // The return value's name, BuscaSMPResult for BuscaSMP. It is used twice, for the method
        // and for the namespace marker of the result, and the two must match.
        const QString result = op.name + QStringLiteral("Result");
        invokable.registerMethodInfo(interface_, op.name, soap::returnNameMarker(result),
                                     soap::Optional | soap::Nillable);
        for (const auto& p : op.params) {
            // An array needs its item's name besides the namespace: listPontoSMP gets
            // SMPPontoModeloIntegracao. Integer and Int64 pass neither test and so get no marker;
            // a scalar type whose name ended in 2 would be taken for a record.
            if (p.type.startsWith(QLatin1String("ArrayOf"))) {
                const QString item = arrayItem(p.type);
                invokable.registerParamInfo(
                    interface_, op.name, p.name,
                    soap::marker({namespaceOf(item), {QStringLiteral("ArrayItemName"), item}}),
                    soap::Nillable);
            } else if (p.type.endsWith(QLatin1Char('2'))) {
                invokable.registerParamInfo(interface_, op.name, p.name,
                                            soap::marker({namespaceOf(p.type)}), soap::Nillable);
            }
        }
        invokable.registerParamInfo(interface_, op.name, result,
                                    soap::marker({namespaceOf(op.result)}), soap::Nillable);
    }

    auto& types = soap::remotableTypeRegistry();
    for (const auto& element : elements_) {
        const QString ns = ns::dataContract(packageOf(element.name));
        // The element's base is the type class set by the constructor, so both twins are
        // registered together under the name without suffix.
        registerTwin(*element.base, element, ns, element.name);
    }
    for (const auto& a : arrays_)
        types.registerXSInfo(a, ns::dataContract(packageOf(arrayItem(a.name))));
    // The item name is set only on the three message lists, so TransacaoOk is passed over.
    // Inherited fields are registered once, with the class that declares them.
    for (const auto& c : classes_)
        for (const auto& f : c.fields)
            if (!f.itemName.isEmpty())
                types.registerExternalPropName(c, f.name, soap::itemNameMarker(f.itemName));
}

} // namespace services
