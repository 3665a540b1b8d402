// Contract module WSIntegracaoRavex: the fleet-logistics service, with its SOAP binding and
// its plain HTTP GET and POST bindings.
#include "contracts.h"
#include "module_support.h"
#include "namespaces.h"
#include "platform/soap/invokable_registry.h"
#include "platform/soap/marker.h"

#include <deque>

namespace services {

namespace {

using soap::FieldKind;
using soap::Nillable;
using soap::Optional;
using soap::Required;

// Goes into every record, array and interface below, so it must be initialised before them.
const QString moduleName = QStringLiteral("WSIntegracaoRavex");

// Text fields are Optional in this module, dates are Required and decimals are Nillable, so the
// choice of helper also sets how a missing value is treated.
soap::FieldDesc text(const char* name) {
    return {QString::fromUtf8(name), FieldKind::Text, Optional};
}
soap::FieldDesc dateTime(const char* name) {
    return {QString::fromUtf8(name), FieldKind::DateTime, Required};
}
soap::FieldDesc decimal(const char* name) {
    return {QString::fromUtf8(name), FieldKind::Decimal, Nillable};
}

// With only a name it gives a record without fields or base, which is what the RavexModule
// constructor needs for rows that state no record. The closing false is the soapHeader flag.
soap::RecordClass record(const char* name, std::vector<soap::FieldDesc> fields = {},
                         const soap::RecordClass* base = nullptr) {
    return {moduleName, QString::fromUtf8(name), base, std::move(fields), false};
}

// The records whose fields the contract states here; the others carry the published
// contract's fields, which nothing in the library reads.
const soap::RecordClass destinatarioProgramacao = record(
    "DestinatarioProgramacao",
    {text("nrCGCCPFLocalDescarga"), text("dsCliDestino"), text("cdCidDestino"),
     dateTime("dtPrevChegada"), text("cdProdutoDestinatario"), decimal("vlProdutoDestinatario"),
     text("nrControleProgramacao1"), text("Observacao"), text("flTrocaNota")});

// The array field carries three links: the record class of the items, the name of the array type
// and the name of one item element. The array name must match a row in declaredArrays, and the
// item name is given again to the marker in registerAll.
const soap::RecordClass programacao = record(
    "programacao", {text("nrProgramacao"),
                    text("cdProduto"),
                    decimal("vlPeso"),
                    text("cdTipoCarga"),
                    text("nrCGCCPFLocalCarregamento"),
                    dateTime("dtPrevIniCarreg"),
                    dateTime("dtPrevFimCarreg"),
                    dateTime("dtConfirmacao"),
                    {QStringLiteral("destinatarios"), FieldKind::RecordArray, Optional,
                     &destinatarioProgramacao, QStringLiteral("ArrayOfDestinatarioProgramacao"),
                     QStringLiteral("DestinatarioProgramacao")}});

// The type half of a twin. The SOAP operations name Retorno2 as their result, while the HTTP ones
// name Retorno, whose record is derived from this one when the module is built.
const soap::RecordClass retorno2 = record(
    "Retorno2",
    {{QStringLiteral("Id"), FieldKind::Int32, Required}, text("Mensagem"), text("Identificador")});

// The item record of the Table array in sgrRetornaReservasCliente. Its four date columns are
// Required and the rest are optional text, since they come from the helpers above.
const soap::RecordClass table1 = record("Table1", {text("CDMONIT"),
                                                   text("CDPROGRAMACAO"),
                                                   text("NRPLACA"),
                                                   text("CARRETA1"),
                                                   text("NRCPFMOT"),
                                                   text("DSMOT"),
                                                   text("FLSITUACAO"),
                                                   text("DSFLSITUACAO"),
                                                   text("CDCIDORIG"),
                                                   text("DSNOMECIDORIG"),
                                                   text("CDCIDDEST"),
                                                   text("DSNOMECIDDEST"),
                                                   text("NRCONTROLEPROGRAMACAO1"),
                                                   text("NRCONTROLEPROGRAMACAO2"),
                                                   text("NRCONTROLEPROGRAMACAO3"),
                                                   text("NRCONTROLEPROGRAMACAO4"),
                                                   text("NRCONTROLEPROGRAMACAO6"),
                                                   dateTime("DTINCL"),
                                                   text("CARACTERISTICAVEICULO"),
                                                   text("DSNOMEDESTINATARIO"),
                                                   dateTime("DTPREVORIG"),
                                                   dateTime("DTPREVCHEGADA"),
                                                   dateTime("DTULTPOS"),
                                                   text("PROGRAMADORINCLUSAO")});

// The field is called Table but its items are called Table1, so registerAll has to register an
// item name marker for it.
const soap::RecordClass sgrRetornaReservasCliente =
    record("sgrRetornaReservasCliente",
           {{QStringLiteral("Table"), FieldKind::RecordArray, Optional, &table1,
             QStringLiteral("ArrayOfTable1"), QStringLiteral("Table1")}});

// The outermost of three levels: this result holds one sgrRetornaReservasCliente, whose Table
// holds the Table1 rows. Each level points to the record below it, so the inner ones are declared
// first.
const soap::RecordClass sgrRetornaReservasClienteResult2 =
    record("sgrRetornaReservasClienteResult2",
           {{QStringLiteral("sgrRetornaReservasCliente"), FieldKind::Record, Optional,
             &sgrRetornaReservasCliente}});

// Every record class of the module, in the module's order; an element class follows the type
// class it derives from (named by `base`).
struct Declared {
    // For a stated row this must equal the name inside the record, because lookups and
    // registration read the record's own name and not this one.
    const char* name;
    // Null makes the constructor create a record without fields; otherwise the record defined
    // above is used as it is and is not copied.
    const soap::RecordClass* stated;
    // Set just on the element half of a twin. It names the type half, which must stand in an
    // earlier row.
    const char* base;
};

// Row positions matter: classes_ gets one entry per row in the same order, and registerAll reads
// both by one index. Moving a type class below its element class would leave the element without a
// base, which registerAll dereferences.
const Declared declaredClasses[] = {
    {"Anomalia", nullptr, nullptr},
    {"Cliente", nullptr, nullptr},
    {"CoordenadaRoteiro", nullptr, nullptr},
    {"DestinatarioProgramacao", &destinatarioProgramacao, nullptr},
    {"Entrega", nullptr, nullptr},
    {"EntregaPlanejada", nullptr, nullptr},
    {"Indicadores", nullptr, nullptr},
    {"Item", nullptr, nullptr},
    {"ItemAnomalia", nullptr, nullptr},
    {"ItemDevolucao", nullptr, nullptr},
    {"Motorista", nullptr, nullptr},
    {"NotaEntregue", nullptr, nullptr},
    {"NotaFiscal", nullptr, nullptr},
    {"Pessoa", nullptr, nullptr},
    {"Produto", nullptr, nullptr},
    {"programacao", &programacao, nullptr},
    {"Retorno2", &retorno2, nullptr},
    {"Retorno", nullptr, "Retorno2"},
    {"RetornoDevolucao", nullptr, nullptr},
    {"ReturnDataset2", nullptr, nullptr},
    {"ReturnDataset", nullptr, "ReturnDataset2"},
    {"RoteiroViagem", nullptr, nullptr},
    {"sgrAdicionarProgramacaoResult", nullptr, nullptr},
    {"sgrCancelaProgramacaoResult2", nullptr, nullptr},
    {"sgrCancelaProgramacaoResult", nullptr, "sgrCancelaProgramacaoResult2"},
    {"sgrEditarProgramacaoResult", nullptr, nullptr},
    {"sgrRetornaReservasCliente", &sgrRetornaReservasCliente, nullptr},
    {"sgrRetornaReservasClienteResult2", &sgrRetornaReservasClienteResult2, nullptr},
    {"sgrRetornaReservasClienteResult", nullptr, "sgrRetornaReservasClienteResult2"},
    {"StatusVeiculo2", nullptr, nullptr},
    {"StatusVeiculo", nullptr, "StatusVeiculo2"},
    {"Table1", &table1, nullptr},
    {"Transportadora", nullptr, nullptr},
    {"Viagem", nullptr, nullptr},
    {"ViagemPlanejada", nullptr, nullptr},
};

// Array types and their items; a twin array (ArrayOfX2, ArrayOfX) follows the same pattern.
struct DeclaredArray {
    const char* name;
    // Both halves of a twin array name the same item, as ArrayOfAnomalia2 and ArrayOfAnomalia both
    // hold Anomalia.
    const char* item;
    // Names the type half of the twin. Unlike a class base it is looked up at registration, when
    // every array exists, so the order of the rows does not decide whether it is found.
    const char* base;
};

// The constructor fills arrays_ row by row from this table, and registerAll pairs the two by
// index.
const DeclaredArray declaredArrays[] = {
    {"ArrayOfEntrega", "Entrega", nullptr},
    {"ArrayOfTable1", "Table1", nullptr},
    {"ArrayOfDestinatarioProgramacao", "DestinatarioProgramacao", nullptr},
    {"ArrayOfAnomalia2", "Anomalia", nullptr},
    {"ArrayOfAnomalia", "Anomalia", "ArrayOfAnomalia2"},
    {"ArrayOfItemAnomalia", "ItemAnomalia", nullptr},
    {"ArrayOfCoordenadaRoteiro", "CoordenadaRoteiro", nullptr},
    {"ArrayOfEntregaPlanejada", "EntregaPlanejada", nullptr},
    {"ArrayOfNotaEntregue2", "NotaEntregue", nullptr},
    {"ArrayOfNotaEntregue", "NotaEntregue", "ArrayOfNotaEntregue2"},
    {"ArrayOfIndicadores", "Indicadores", nullptr},
    {"ArrayOfNotaFiscal", "NotaFiscal", nullptr},
    {"ArrayOfItem", "Item", nullptr},
    {"ArrayOfItemDevolucao", "ItemDevolucao", nullptr},
    {"ArrayOfRetornoDevolucao2", "RetornoDevolucao", nullptr},
    {"ArrayOfRetornoDevolucao", "RetornoDevolucao", "ArrayOfRetornoDevolucao2"},
};

soap::Parameter param(const char* name, const char* type) {
    return {QString::fromUtf8(name), QString::fromUtf8(type)};
}

// Puts the credentials in front of the operation's own parameters. Autenticar passes an empty list
// and so ends up with just Login and Senha, while RetornarStatusVeiculo gets Login, Senha and
// Placa.
soap::Operation op(const char* name, std::vector<soap::Parameter> params, const char* result) {
    std::vector<soap::Parameter> all = {param("Login", "string"), param("Senha", "string")};
    all.insert(all.end(), params.begin(), params.end());
    return {QString::fromUtf8(name), std::move(all), QString::fromUtf8(result)};
}

std::vector<soap::Operation> soapOperations() {
    // Braces with auto give an initializer_list. Its elements live as long as this variable, so
    // the lambda below may read them by reference until the function returns.
    const auto unit = {param("CNPJUnidade", "string"), param("IdUnidade", "Integer")};
    // Copies the unit parameters and adds the extra ones. With op's credentials,
    // sgrImportarProgramacao takes Login, Senha, CNPJUnidade, IdUnidade and programacao, in that
    // order.
    auto withUnit = [&](std::initializer_list<soap::Parameter> more) {
        std::vector<soap::Parameter> p(unit);
        p.insert(p.end(), more.begin(), more.end());
        return p;
    };
    // Shared by RetornarViagemDevolucao and RetornarAnomalias. RetornarNFsEntregues spells out its
    // own list because it has no viagensCanceladas.
    const auto returns = {param("CNPJEmissor", "string"), param("viagemFechadas", "Boolean"),
                          param("viagensCanceladas", "Boolean"), param("periodoHoras", "Integer")};
    // Types are given by name, so each record or array named here must be spelt as in the tables
    // above. Twin results use the type half, such as Retorno2 or ArrayOfAnomalia2; httpOperations
    // replaces it with the element half.
    return {
        op("sgrImportarProgramacao", withUnit({param("programacao", "programacao")}),
           "sgrAdicionarProgramacaoResult"),
        op("sgrAdicionarProgramacao", withUnit({param("programacao", "programacao")}),
           "sgrAdicionarProgramacaoResult"),
        op("sgrCancelaProgramacao",
           withUnit({param("cdProgramacao", "string"), param("cdMotivoCancelaProg", "string"),
                     param("dsDetalhamentoCancela", "string"), param("dsEmail", "string")}),
           "sgrCancelaProgramacaoResult2"),
        op("sgrEditarProgramacao", withUnit({param("programacao", "programacao")}),
           "sgrEditarProgramacaoResult"),
        op("sgrRetornaReservasCliente",
           withUnit({param("dtInicial", "TXSDateTime"), param("dtFinal", "TXSDateTime")}),
           "sgrRetornaReservasClienteResult2"),
        op("Autenticar", {}, "Retorno2"),
        op("ImportarViagem", {param("Viagem", "Viagem")}, "Retorno2"),
        op("ImportarVendedor", {param("Vendedor", "Pessoa")}, "Retorno2"),
        op("ImportarGerente", {param("Gerente", "Pessoa")}, "Retorno2"),
        op("ImportarSupervisor", {param("Supervisor", "Pessoa")}, "Retorno2"),
        op("ImportarPromotor", {param("Promotor", "Pessoa")}, "Retorno2"),
        op("ImportarMotorista", {param("Motorista", "Motorista")}, "Retorno2"),
        op("GravarLog", {param("Texto", "string"), param("Arquivo", "string")}, ""),
        op("ImportarCliente", {param("Cliente", "Cliente")}, "Retorno2"),
        op("ImportarTransportadora", {param("Transportadora", "Transportadora")}, "Retorno2"),
        op("ImportarProduto", {param("Produto", "Produto")}, "Retorno2"),
        op("RetornarViagemDevolucao", returns, "ArrayOfRetornoDevolucao2"),
        op("CancelarViagem",
           {param("IdViagem", "Integer"), param("Identificador", "string"), param("Cnpj", "string"),
            param("Anomalia", "string")},
           "Retorno2"),
        op("ConsultaIndicadores",
           {param("IdUnidade", "Integer"), param("TipoRetorno", "string"),
            param("CNPJTransportadora", "string"), param("InicioPeriodo", "TXSDateTime"),
            param("FimPeriodo", "TXSDateTime")},
           "ArrayOfIndicadores"),
        op("ImportarRoteiroViagem", {param("Roteiro", "RoteiroViagem")}, "Retorno2"),
        op("RetornarAnomalias", returns, "ArrayOfAnomalia2"),
        op("RetornarNFsEntregues",
           {param("CNPJEmissor", "string"), param("viagemFechadas", "Boolean"),
            param("periodoHoras", "Integer")},
           "ArrayOfNotaEntregue2"),
        op("RetornarStatusVeiculo", {param("Placa", "string")}, "StatusVeiculo2"),
        op("ConsultarPlacaDisponivel", {param("Placa", "string")}, "StatusVeiculo2"),
        op("ImportarViagemFaturada", {param("Viagem", "Viagem")}, "Retorno2"),
        op("ImportarViagemPlanejada", {param("ViagemPlanejada", "ViagemPlanejada")}, "Retorno2"),
        op("CancelarViagemPlanejada",
           {param("IdViagem", "Integer"), param("Identificador", "string"),
            param("Anomalia", "string")},
           "Retorno2"),
    };
}

// The HTTP bindings carry eleven of the operations, every parameter as text, with the element
// classes and arrays as results.
std::vector<soap::Operation> httpOperations(const std::vector<soap::Operation>& soapOps) {
    // Each pair holds an operation name and the result that replaces the SOAP one: Autenticar
    // returns Retorno2 over SOAP and Retorno here.
    const std::pair<const char*, const char*> carried[] = {
        {"sgrCancelaProgramacao", "sgrCancelaProgramacaoResult"},
        {"sgrRetornaReservasCliente", "sgrRetornaReservasClienteResult"},
        {"Autenticar", "Retorno"},
        {"GravarLog", ""},
        {"RetornarViagemDevolucao", "ArrayOfRetornoDevolucao"},
        {"CancelarViagem", "Retorno"},
        {"RetornarAnomalias", "ArrayOfAnomalia"},
        {"RetornarNFsEntregues", "ArrayOfNotaEntregue"},
        {"RetornarStatusVeiculo", "StatusVeiculo"},
        {"ConsultarPlacaDisponivel", "StatusVeiculo"},
        {"CancelarViagemPlanejada", "Retorno"},
    };
    std::vector<soap::Operation> out;
    // The output follows the order of the pairs, not that of the SOAP list. A name with no SOAP
    // operation adds nothing and gives no error, so a renamed operation must be renamed here too.
    for (const auto& [name, result] : carried)
        for (const auto& o : soapOps)
            if (o.name == QLatin1String(name)) {
                // Works on a copy of the parameters, so the SOAP operation keeps its types. For
                // CancelarViagem, IdViagem stays Integer in SOAP and becomes string here.
                soap::Operation http{o.name, o.params, QString::fromUtf8(result)};
                for (auto& p : http.params)
                    p.type = QStringLiteral("string");
                out.push_back(http);
            }
    return out;
}

// Holds the interfaces, classes and arrays at addresses that do not change after construction. The
// constructor fills the lists from the two tables, and registerAll then only reads them.
class RavexModule {
public:
    RavexModule() {
        // Must come first, because both HTTP interfaces are derived from soap_.operations.
        soap_ = {moduleName, QStringLiteral("SiviraFullWebServiceSoap"), soapOperations()};
        httpGet_ = {moduleName, QStringLiteral("SiviraFullWebServiceHttpGet"),
                    httpOperations(soap_.operations)};
        httpPost_ = {moduleName, QStringLiteral("SiviraFullWebServiceHttpPost"),
                     httpOperations(soap_.operations)};
        for (const auto& d : declaredClasses) {
            // The table holds the address of a stated record, so the programacao registered here
            // is the same object that registerExternalPropName receives later.
            if (d.stated) {
                classes_.push_back(d.stated);
                continue;
            }
            // The search covers just the rows already handled: Retorno in row 17, counted from 0,
            // finds Retorno2 from row 16. A base in a later row would give null.
            const soap::RecordClass* base = d.base ? find(d.base) : nullptr;
            // The address of the new record is kept in classes_ and may become the base of a later
            // one. Adding at the end of a deque leaves earlier elements in place, while a growing
            // vector would move them.
            classes_.push_back(&owned_.emplace_back(record(d.name, {}, base)));
        }
        for (const auto& a : declaredArrays)
            arrays_.push_back(soap::XSType{moduleName, QString::fromUtf8(a.name),
                                           soap::XSKind::Array, QString::fromUtf8(a.item)});
    }

    void registerAll() const {
        const QString ns = ns::fleetLogistics();
        const QString encoding = QStringLiteral("utf-8");
        auto& invokable = soap::invokableRegistry();
        invokable.registerInterface(soap_, ns, encoding);
        // This namespace has no slash at its end, so the pattern supplies one before the operation
        // name.
        invokable.registerDefaultSOAPAction(soap_, ns + QStringLiteral("/%operationName%"));
        invokable.registerInvokeOptions(soap_, soap::InvokeOption::Document);
        // The HTTP bindings share the namespace and encoding of the SOAP one but get neither its
        // action pattern nor the Document option.
        for (const auto* http : {&httpGet_, &httpPost_}) {
            invokable.registerInterface(*http, ns, encoding);
            invokable.registerDefaultSOAPAction(*http, {});
        }

        auto& types = soap::remotableTypeRegistry();
        for (std::size_t i = 0; i < classes_.size(); ++i) {
            const soap::RecordClass& c = *classes_[i];
            // Row 17 has a base, so it registers Retorno2 and Retorno together under the XML name
            // Retorno. Row 16 was passed over by the check below; without that check Retorno2
            // would also be registered under its own name.
            if (declaredClasses[i].base)
                registerTwin(*c.base, c, ns, c.name);
            else if (!isTwinType(c))
                types.registerXSClass(c, ns, c.name);
        }
        for (std::size_t i = 0; i < arrays_.size(); ++i) {
            const DeclaredArray& d = declaredArrays[i];
            // Arrays follow the same rule by hand, since registerTwin takes record classes. For
            // ArrayOfAnomalia, the type half ArrayOfAnomalia2 goes first with the XML name also as
            // its external name, then the element half. A base missing from the table would make
            // findArray return null, which is dereferenced here.
            if (d.base) {
                const QString xml = QString::fromUtf8(d.name);
                types.registerXSInfo(*findArray(d.base), ns, xml, xml);
                types.registerXSInfo(arrays_[i], ns, xml);
            } else if (!isTwinArray(d.name)) {
                types.registerXSInfo(arrays_[i], ns);
            }
        }
        // The property and item names repeat those in the field descriptions of programacao and
        // sgrRetornaReservasCliente, so a change there must be made here as well.
        types.registerExternalPropName(
            programacao, QStringLiteral("destinatarios"),
            soap::itemNameMarker(QStringLiteral("DestinatarioProgramacao")));
        types.registerExternalPropName(sgrRetornaReservasCliente, QStringLiteral("Table"),
                                       soap::itemNameMarker(QStringLiteral("Table1")));
    }

private:
    // Compares the record's own name, exactly and with case, and returns the first match or null.
    const soap::RecordClass* find(const char* name) const {
        for (const auto* c : classes_)
            if (c->name == QLatin1String(name))
                return c;
        return nullptr;
    }
    // The pointer stays valid because arrays_ is not changed after the constructor.
    const soap::XSType* findArray(const char* name) const {
        for (const auto& a : arrays_)
            if (a.name == QLatin1String(name))
                return &a;
        return nullptr;
    }
    // Type classes of twins are registered with their element class.
    bool isTwinType(const soap::RecordClass& c) const {
        // A class counts as a type half when some row names it as base, so a new twin needs no
        // flag, just its base entry.
        for (const auto& d : declaredClasses)
            if (d.base && c.name == QLatin1String(d.base))
                return true;
        return false;
    }
    bool isTwinArray(const char* name) const {
        // Uses qstrcmp because both names are C strings; == would compare their addresses.
        for (const auto& d : declaredArrays)
            if (d.base && qstrcmp(d.base, name) == 0)
                return true;
        return false;
    }

    soap::InterfaceType soap_;
    soap::InterfaceType httpGet_;
    soap::InterfaceType httpPost_;
    // Owns just the records built from rows without a stated one; classes_ points into it.
    std::deque<soap::RecordClass> owned_;
    // One pointer per row of declaredClasses, leading either into owned_ or to a constant defined
    // above.
    std::vector<const soap::RecordClass*> classes_;
    std::deque<soap::XSType> arrays_;
};

void registerTypes() {
    // Built on the first call and kept afterwards, so later calls register the same objects at the
    // same addresses.
    static const RavexModule module;
    module.registerAll();
}

} // namespace

// Entry 6 of the table in startup.cpp, counted from 0.
const Contract WSIntegracaoRavex{"WSIntegracaoRavex", registerTypes};

} // namespace services
