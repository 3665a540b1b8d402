/*
 * Checks what the service modules put into the two global registries: interfaces with their
 * methods, parameters and headers in one, record classes, arrays, enumerations and item names in
 * the other. A global environment runs the startup steps before the first test, and the tests then
 * read that shared state through small lookup helpers. Some compare counts per module, others look
 * at single entries whose names, namespaces or markers are easy to get wrong. One test runs the
 * startup again and expects the registries not to grow. The last two build records from a
 * registered class and check the XML they write and the order in which they free their values.
 */
#include "platform/soap/invokable_registry.h"
#include "platform/soap/marker.h"
#include "platform/soap/record.h"
#include "platform/soap/type_registry.h"
#include "services/namespaces.h"
#include "services/startup.h"

#include <QXmlStreamWriter>
#include <cstdio>
#include <gtest/gtest.h>
#include <iterator>

using namespace soap;

namespace {

// Loads the contract modules once for the whole program, as the frame does at load.
class LoadedModules : public ::testing::Environment {
public:
    // Runs before the first test, in the order the list gives. The tests don't register anything
    // by themselves and rely on this.
    void SetUp() override {
        for (const auto& step : services::startupSteps())
            step.init();
    }
    // Undoes the steps last to first. The list is kept in a local so that rbegin() and rend()
    // belong to the same container.
    void TearDown() override {
        const auto steps = services::startupSteps();
        for (auto it = steps.rbegin(); it != steps.rend(); ++it)
            it->fini();
    }
};

// Registered while the program's globals are set up, thus before the tests run. GoogleTest takes
// ownership of the object, so it must not be deleted here.
const auto* environment = ::testing::AddGlobalTestEnvironment(new LoadedModules);

// Gives the first interface of that name, even when there are more: "ISMP" is registered twice. An
// unknown name throws, which fails the test with the name in the message. The reference is to the
// registry's own entry, not to the local list.
const InterfaceEntry& only(const char* name) {
    const auto found = invokableRegistry().byName(QString::fromUtf8(name));
    if (found.empty())
        throw std::runtime_error(std::string("not registered: ") + name);
    return *found.front();
}

QString dc(const char* package) {
    return services::ns::dataContract(QString::fromUtf8(package));
}

// The tables below fill this by position, so the order of the members is part of their meaning. In
// {34, 34, 174, 2, 51, 5} the 174 are classes and the 51 enumerations. Moving a member would
// silently shift the columns.
struct Counts {
    std::size_t methods = 0, params = 0, classes = 0, arrays = 0, enums = 0, items = 0;
};

// Adds up one module's share of both registries. Methods and parameters are summed over its
// interfaces, and the rest is found by comparing the module stored with each entry. An unknown
// module gives all zeros.
Counts countsOf(const QString& module) {
    Counts c;
    for (const auto* e : invokableRegistry().byModule(module)) {
        c.methods += e->methods.size();
        c.params += e->params.size();
    }
    const auto& types = remotableTypeRegistry();
    // The comparison counts as 1 or 0, so this adds the entries that belong to the module.
    for (const auto& e : types.classes())
        c.classes += e.recordClass->module == module;
    // Array types go to one counter, and types of every other kind to enums.
    for (const auto& e : types.types())
        if (e.type->module == module)
            ++(e.type->kind == XSKind::Array ? c.arrays : c.enums);
    // An item name belongs to the module of the class that holds the property.
    for (const auto& e : types.externalProps())
        c.items += e.recordClass->module == module;
    return c;
}

// Looks up by module as well as name, since a class name alone doesn't say which module's contract
// is meant. Throws when there is none, so callers can use the reference without a check.
const RecordClass& recordClass(const char* module, const char* name) {
    const ClassEntry* e =
        remotableTypeRegistry().findClass(QString::fromUtf8(module), QString::fromUtf8(name));
    if (!e)
        throw std::runtime_error(std::string("no class ") + name);
    return *e->recordClass;
}

} // namespace

// The frame runs the steps in this order, and each one registers its own module: exactly
// these counts, so a lost (or doubled) registration fails here.
TEST(Services, EachStartupStepRegistersExactlyItsModule) {
    struct Registered {
        const char* module;
        std::size_t interfaces;
        Counts counts; // methods, params, classes, arrays, enums, items
    };
    // Rows stand in startup order, because row i is compared with step i. A new step needs its row
    // at the same place.
    const Registered registered[] = {
        {"WSCargas", 1, {101, 101, 468, 2, 91, 9}},
        {"WSNFe", 1, {34, 34, 174, 2, 51, 5}},
        {"WSCTe", 1, {42, 42, 238, 2, 63, 6}},
        {"WSMDFe", 1, {11, 11, 94, 2, 33, 1}},
        {"ApisulLog", 1, {12, 23, 88, 19, 0, 3}},
        {"ApisulLogProd", 1, {12, 23, 88, 19, 0, 3}},
        {"WSIntegracaoRavex", 3, {0, 0, 35, 16, 0, 2}},
        {"WS_PamCard", 1, {1, 2, 2, 1, 0, 1}},
        {"U_WSIntegracaoCTF", 1, {0, 0, 4, 0, 0, 0}},
        {"U_AverbacaoSeguroATM", 1, {0, 0, 0, 0, 0, 0}},
        {"WSIntegracaoSafeTrace", 1, {0, 0, 0, 0, 0, 0}},
        {"WS_CEP", 1, {0, 0, 1, 1, 0, 0}},
        {"WS_MDE", 1, {0, 0, 1, 1, 0, 0}},
    };
    const auto steps = services::startupSteps();
    // Has to stop the test on a mismatch: the loop runs over the steps and indexes this table, so
    // with more steps than rows it would read past the end.
    ASSERT_EQ(steps.size(), std::size(registered));
    for (std::size_t i = 0; i < steps.size(); ++i) {
        const Registered& r = registered[i];
        SCOPED_TRACE(r.module);
        EXPECT_STREQ(steps[i].name, r.module);
        const QString module = QString::fromUtf8(r.module);
        const Counts c = countsOf(module);
        EXPECT_EQ(invokableRegistry().byModule(module).size(), r.interfaces);
        // Counts the method entries stored with the interfaces, not their operations. A module can
        // have an interface and still expect 0 here, as U_WSIntegracaoCTF does.
        EXPECT_EQ(c.methods, r.counts.methods);
        EXPECT_EQ(c.params, r.counts.params);
        EXPECT_EQ(c.classes, r.counts.classes);
        EXPECT_EQ(c.arrays, r.counts.arrays);
        EXPECT_EQ(c.enums, r.counts.enums);
        EXPECT_EQ(c.items, r.counts.items);
    }
}

// Takes one operation per interface as a sample. The expected action shows how it is formed:
// namespace and operation, with the interface's name between them for some, joined with "#" for
// the urn ones, or no action at all.
TEST(Services, InterfacesCarryTheirNamespacesEncodingsActionsAndStyles) {
    struct Case {
        const char* name;
        QString ns;
        const char* encoding;
        QString action; // for operation `op`
        const char* op;
        bool document;
    };
    const QString fleet = services::ns::fleetLogistics();
    const QString tempuri = services::ns::tempuri();
    const Case cases[] = {
        {"SiviraFullWebServiceSoap", fleet, "utf-8", fleet + "/sgrRetornaReservasCliente",
         "sgrRetornaReservasCliente", true},
        {"SiviraFullWebServiceHttpGet", fleet, "utf-8", "", "Autenticar", false},
        {"SiviraFullWebServiceHttpPost", fleet, "utf-8", "", "GravarLog", false},
        {"ISMP", tempuri, "utf-8", tempuri + "ISMP/InsereSMP", "InsereSMP", true},
        {"ICargas", tempuri, "utf-8", tempuri + "ICargas/AdicionarCarga", "AdicionarCarga", true},
        {"WSTransacional", services::ns::freightPayment(), "", "", "execute", true},
        {"WsCopiaSoap", tempuri, "utf-8", tempuri + "RecuperarCopia", "RecuperarCopia", true},
        {"ATMWebSvrPortType", "urn:ATMWebSvr", "ISO-8859-1", "urn:ATMWebSvr#averbaATM", "averbaATM",
         false},
        {"LeitorCarnesWS", services::ns::bookletReading(), "UTF-8", "", "xml", true},
        {"IKTWCep", "urn:U_KTW-IKTWCep", "utf-8", "urn:U_KTW-IKTWCep#ConsultaCep", "ConsultaCep",
         false},
        {"IKTW", "urn:U_KTW-IKTW", "utf-8", "urn:U_KTW-IKTW#AS_GetRecords", "AS_GetRecords", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // For "ISMP" this is the first of two entries. The check after the loop fixes that there
        // are two, and the next test goes through both.
        const InterfaceEntry& e = only(c.name);
        EXPECT_EQ(e.ns, c.ns);
        EXPECT_EQ(e.encoding, QString::fromUtf8(c.encoding));
        EXPECT_EQ(e.soapAction(QString::fromUtf8(c.op)), c.action);
        EXPECT_EQ(e.document, c.document);
        // Makes sure the sampled operation exists on the interface, so an expected empty action
        // can't pass merely because the operation's name is misspelt.
        EXPECT_NE(e.type->operation(QString::fromUtf8(c.op)), nullptr);
    }
    EXPECT_EQ(invokableRegistry().byName(QStringLiteral("ISMP")).size(), 2u);
}

TEST(Services, RiskManagementOperationsCarryResultAndParameterInformation) {
    // Both registrations of the interface must carry the same information, so each check runs once
    // per module, and the trace names the module that failed.
    for (const auto* e : invokableRegistry().byName(QStringLiteral("ISMP"))) {
        SCOPED_TRACE(e->type->module.toStdString());
        const MethodInfo* m = e->method(QStringLiteral("InsereSMP"));
        ASSERT_NE(m, nullptr);
        EXPECT_EQ(m->marker, QStringLiteral(R"([ReturnName="InsereSMPResult"])"));
        EXPECT_EQ(m->flags, 5);
        const ParamInfo* smp = e->param(QStringLiteral("InsereSMP"), QStringLiteral("smp"));
        ASSERT_NE(smp, nullptr);
        // markerValue() takes one named value out of the marker, so this holds whatever else the
        // marker states.
        EXPECT_EQ(markerValue(smp->marker, QStringLiteral("Namespace")),
                  dc("ApisulLog.Integracao.Modelo"));
        EXPECT_EQ(smp->flags, 4);
        // The result is looked up like a parameter, under the name that the method's ReturnName
        // marker gives it.
        const ParamInfo* result =
            e->param(QStringLiteral("InsereSMP"), QStringLiteral("InsereSMPResult"));
        ASSERT_NE(result, nullptr);
        EXPECT_EQ(markerValue(result->marker, QStringLiteral("Namespace")),
                  dc("ApisulLog.Integracao.Modelo.Retorno"));
        const ParamInfo* list =
            e->param(QStringLiteral("InserePontoSMP"), QStringLiteral("listPontoSMP"));
        ASSERT_NE(list, nullptr);
        // Compares the whole marker, so the order of its parts and the spacing count too. The %1
        // is replaced by the data contract namespace.
        EXPECT_EQ(list->marker,
                  QStringLiteral(R"([Namespace="%1", ArrayItemName="SMPPontoModeloIntegracao"])")
                      .arg(dc("ApisulLog.Integracao.Modelo")));
        // Parameters with nothing special to state have no entry, and the lookup gives null. Code
        // that uses param() must expect that for ordinary parameters.
        EXPECT_EQ(e->param(QStringLiteral("InsereSMP"), QStringLiteral("token")), nullptr);
        EXPECT_EQ(e->param(QStringLiteral("InserePontoSMP"), QStringLiteral("idSMP")), nullptr);
    }
}

TEST(Services, FreightPaymentUsesUnqualifiedElementsAndItsReturnName) {
    const InterfaceEntry& e = only("WSTransacional");
    const QString execute = QStringLiteral("execute");
    // The result is called "return" on the wire, and its entry among the parameters is found under
    // that same name just below.
    EXPECT_EQ(markerValue(e.method(execute)->marker, QStringLiteral("ReturnName")),
              QStringLiteral("return"));
    EXPECT_EQ(e.method(execute)->flags, 9);
    EXPECT_EQ(e.param(execute, QStringLiteral("arg0"))->flags, 8);
    const ParamInfo* ret = e.param(execute, QStringLiteral("return"));
    EXPECT_EQ(ret->flags, 8);
    // The result is an array whose items are elements called "fields". The request's own "fields"
    // property has the same item name, stated on the record class instead of on a parameter.
    EXPECT_EQ(markerValue(ret->marker, QStringLiteral("ArrayItemName")), QStringLiteral("fields"));

    const RecordClass& request = recordClass("WS_PamCard", "requestTO");
    EXPECT_EQ(request.field(QStringLiteral("fields"))->flags, 15);
    // externalPropName() gives the marker as it was registered, brackets included, and not the
    // bare name that markerValue() takes out.
    EXPECT_EQ(remotableTypeRegistry().externalPropName(request, QStringLiteral("fields")),
              QStringLiteral(R"([ArrayItemName="fields"])"));
    EXPECT_NE(remotableTypeRegistry().findType(QStringLiteral("WS_PamCard"),
                                               QStringLiteral("responseTO")),
              nullptr);
}

TEST(Services, CopyServiceRegistersItsLoginHeaderBothWays) {
    const InterfaceEntry& e = only("WsCopiaSoap");
    ASSERT_EQ(e.headers.size(), 1u);
    EXPECT_EQ(e.headers[0].name, QStringLiteral("SoapLogin"));
    EXPECT_EQ(e.headers[0].ns, services::ns::tempuri());
    EXPECT_EQ(e.headers[0].direction, HeaderDirection::Both);
    EXPECT_TRUE(e.headers[0].headerClass->isSoapHeader());
    // The header's own class stands on a base class, and it is the base that is looked up in the
    // type registry. There it is called SoapLogin2 but has the external name SoapLogin, the name
    // the header uses.
    const ClassEntry* type = remotableTypeRegistry().classEntry(*e.headers[0].headerClass->base);
    EXPECT_EQ(type->recordClass->name, QStringLiteral("SoapLogin2"));
    EXPECT_EQ(type->externalName, QStringLiteral("SoapLogin"));
}

TEST(Services, ApplicationServerRecordsLiveInTheirUrns) {
    const auto& types = remotableTypeRegistry();
    EXPECT_EQ(types.findClass(QStringLiteral("WS_CEP"), QStringLiteral("CepStruct"))->ns,
              QStringLiteral("urn:ActionWebService"));
    EXPECT_EQ(types.findType(QStringLiteral("WS_CEP"), QStringLiteral("CepStructArray"))->ns,
              QStringLiteral("urn:ActionWebService"));
    EXPECT_EQ(types.findClass(QStringLiteral("WS_MDE"), QStringLiteral("NFeStruct"))->ns,
              QStringLiteral("urn:U_KTW"));
    // The result is kept as the name of its type, so it is compared as text.
    EXPECT_EQ(only("IKTW").type->operation(QStringLiteral("XmlArmazenado"))->result,
              QStringLiteral("Byte"));
    EXPECT_EQ(only("IKTWCep").type->operations.size(), 9u);
    const Operation* apply = only("IKTW").type->operation(QStringLiteral("AS_ApplyUpdates"));
    // Positions count from 0, so these are the fourth and fifth parameters. The first of them goes
    // both ways and the second only comes back, and mixing them up would change what is sent.
    EXPECT_EQ(apply->params.at(3).direction, Direction::InOut);
    EXPECT_EQ(apply->params.at(4).direction, Direction::Out);
}

TEST(Services, TwinsRegisterTypeFirstUnderOneXmlName) {
    const auto& types = remotableTypeRegistry();
    const QString fleet = services::ns::fleetLogistics();
    // Two classes share the XML name "Retorno" in one namespace, and the list keeps the order of
    // registration. The suffixed Retorno2 comes first and has to state the external name. The
    // plain class already has that name, so its external name is empty.
    const auto retorno = types.classesByXmlName(fleet, QStringLiteral("Retorno"));
    ASSERT_EQ(retorno.size(), 2u);
    EXPECT_EQ(retorno[0]->recordClass->name, QStringLiteral("Retorno2"));
    EXPECT_EQ(retorno[0]->externalName, QStringLiteral("Retorno"));
    EXPECT_EQ(retorno[1]->recordClass->name, QStringLiteral("Retorno"));
    EXPECT_TRUE(retorno[1]->externalName.isEmpty());
    EXPECT_EQ(
        types.findClass(QStringLiteral("WSIntegracaoRavex"), QStringLiteral("programacao"))->ns,
        fleet);

    // A name declared in a second namespace takes the next suffixes.
    const ClassEntry* carga3 =
        types.findClass(QStringLiteral("WSCargas"), QStringLiteral("Carga3"));
    // Carga3 and Carga have the same XML name and differ by namespace, so the number belongs to
    // the class name in the code and must not reach the XML.
    const ClassEntry* carga = types.findClass(QStringLiteral("WSCargas"), QStringLiteral("Carga"));
    EXPECT_EQ(carga3->xmlName, QStringLiteral("Carga"));
    EXPECT_NE(carga3->ns, carga->ns);
    EXPECT_EQ(types.findClass(QStringLiteral("WSCargas"), QStringLiteral("RetornoOfboolean2"))->ns,
              dc("SGT.WebService"));
    // The same holds for types that are not record classes: the 2 is left out of the XML name.
    EXPECT_EQ(types.findType(QStringLiteral("WSCargas"), QStringLiteral("UnidadeMedida2"))->xmlName,
              QStringLiteral("UnidadeMedida"));
    EXPECT_EQ(types.findType(QStringLiteral("WSNFe"), QStringLiteral("StreamBody"))->ns,
              services::ns::message());
    EXPECT_EQ(types.findType(QStringLiteral("WSCTe"), QStringLiteral("ArrayOfint"))->ns,
              services::ns::serializationArrays());
}

// A property and its items can have different names in the XML: "Table" holds items called
// "Table1". The name is looked up by class and property together, so the suffixed classes, such as
// RetornoModelo2, need their own entry.
TEST(Services, ItemNamesOfTheStatedArrays) {
    const auto& types = remotableTypeRegistry();
    EXPECT_EQ(types.externalPropName(recordClass("WSIntegracaoRavex", "sgrRetornaReservasCliente"),
                                     QStringLiteral("Table")),
              QStringLiteral(R"([ArrayItemName="Table1"])"));
    EXPECT_EQ(types.externalPropName(recordClass("WSIntegracaoRavex", "programacao"),
                                     QStringLiteral("destinatarios")),
              QStringLiteral(R"([ArrayItemName="DestinatarioProgramacao"])"));
    EXPECT_EQ(types.externalPropName(recordClass("ApisulLog", "RetornoModelo2"),
                                     QStringLiteral("MensagensErro")),
              QStringLiteral(R"([ArrayItemName="RetornoMensagem"])"));
    EXPECT_EQ(types.externalPropName(recordClass("WSMDFe", "PaginacaoOfMDFeUBGeyIFJ2"),
                                     QStringLiteral("Itens")),
              QStringLiteral(R"([ArrayItemName="MDFe"])"));
}

// The contract's own counts beside the registered ones: every operation, record class and
// enumeration is registered; where the contract gives only a count of parameters, arrays or
// item names, the modules register those it names.
TEST(Services, RegistrationCountsBesideTheContractCounts) {
    // Counts has the same column order as in the table of registered counts, but here it holds
    // what the contract states.
    struct Stated {
        const char* module;
        Counts counts;
    };
    const Stated stated[] = {
        {"WSCargas", {101, 187, 468, 89, 91, 117}},  {"WSNFe", {34, 82, 174, 29, 51, 32}},
        {"WSCTe", {42, 110, 238, 48, 63, 53}},       {"WSMDFe", {11, 28, 94, 16, 33, 21}},
        {"ApisulLog", {12, 23, 88, 19, 0, 29}},      {"ApisulLogProd", {12, 23, 88, 19, 0, 29}},
        {"WSIntegracaoRavex", {0, 0, 35, 16, 0, 6}},
    };
    std::printf("%-18s %9s %9s %9s %9s %9s %9s   (registered/contract)\n", "module", "methods",
                "params", "classes", "arrays", "enums", "items");
    // Prints both numbers side by side and checks three of the six. For WSCargas the table shows
    // 101 registered parameters beside 187 in the contract, and that difference is no failure.
    for (const auto& s : stated) {
        const Counts c = countsOf(QString::fromUtf8(s.module));
        const Counts& w = s.counts;
        std::printf("%-18s %4zu/%-4zu %4zu/%-4zu %4zu/%-4zu %4zu/%-4zu %4zu/%-4zu %4zu/%-4zu\n",
                    s.module, c.methods, w.methods, c.params, w.params, c.classes, w.classes,
                    c.arrays, w.arrays, c.enums, w.enums, c.items, w.items);
        SCOPED_TRACE(s.module);
        // Every operation, record class and enumeration is named, so those counts are reached.
        EXPECT_EQ(c.methods, w.methods);
        EXPECT_EQ(c.classes, w.classes);
        EXPECT_EQ(c.enums, w.enums);
    }
}

TEST(Services, SecondStartupRegistersNothingAgain) {
    // Takes the sizes after the environment's startup, so they already include the modules.
    // Everything is compared with these and not with fixed numbers, which would need a change with
    // each new contract.
    const std::size_t interfaces = invokableRegistry().size();
    const std::size_t classes = remotableTypeRegistry().classes().size();
    const std::size_t types = remotableTypeRegistry().types().size();
    const std::size_t props = remotableTypeRegistry().externalProps().size();
    // The number of interfaces would stay the same if a second startup added methods to an
    // interface already there, so one interface is also checked from the inside.
    const std::size_t methods = only("ICargas").methods.size();
    const std::size_t params = only("ICargas").params.size();
    for (const auto& step : services::startupSteps())
        step.init();
    EXPECT_EQ(invokableRegistry().size(), interfaces);
    EXPECT_EQ(remotableTypeRegistry().classes().size(), classes);
    EXPECT_EQ(remotableTypeRegistry().types().size(), types);
    EXPECT_EQ(remotableTypeRegistry().externalProps().size(), props);
    EXPECT_EQ(only("ICargas").methods.size(), methods);
    EXPECT_EQ(only("ICargas").params.size(), params);
    // Gives each extra init its fini, while the environment still runs its own at the end. The
    // tests below go on looking up registered classes, so the registrations have to outlast this
    // loop.
    for (const auto& step : services::startupSteps())
        step.fini();
}

TEST(Services, TripProgrammingRecordWritesOptionalElementsOnlyOnceSet) {
    // Built from the registered description of the class, so the fields and the rules for writing
    // them come from the registry.
    Record r(recordClass("WSIntegracaoRavex", "programacao"));
    // Starts from an empty string on each call, so the output before and after the change can be
    // compared.
    auto xmlOf = [&] {
        QString out;
        QXmlStreamWriter w(&out);
        r.write(w, QString(), QStringLiteral("programacao"));
        return out;
    };
    // The flag's name is made of F, the property's name and _Specified. While it is false, the
    // element is left out entirely.
    EXPECT_FALSE(r.companion(QStringLiteral("FnrProgramacao_Specified")));
    EXPECT_FALSE(xmlOf().contains(QStringLiteral("nrProgramacao")));
    // An element that isn't optional is written even without a value, as an empty tag.
    EXPECT_TRUE(xmlOf().contains(QStringLiteral("<dtPrevIniCarreg/>")));
    // Setting the value is enough to raise the flag, so callers don't set it themselves.
    r.setText(QStringLiteral("nrProgramacao"), QStringLiteral("P-1"));
    EXPECT_TRUE(r.companion(QStringLiteral("FnrProgramacao_Specified")));
    EXPECT_TRUE(xmlOf().contains(QStringLiteral("<nrProgramacao>P-1</nrProgramacao>")));
}

TEST(Services, TripProgrammingRecordFreesInTheContractOrder) {
    const RecordClass& programacao = recordClass("WSIntegracaoRavex", "programacao");
    // The class of the array's items is taken from the field's description, which ties the items
    // below to the type that the field declares.
    const RecordClass& destinatario = *programacao.field(QStringLiteral("destinatarios"))->record;
    auto r = std::make_unique<Record>(programacao);
    // Makes a new object on each call, since the record takes ownership of what it is given. The
    // moment itself plays no part in the checks.
    auto now = [] {
        return std::make_unique<XSDateTime>(QDateTime::currentDateTime());
    };
    std::vector<std::unique_ptr<Record>> items;
    for (int i = 0; i < 2; ++i) {
        auto d = std::make_unique<Record>(destinatario);
        d->setDateTime(QStringLiteral("dtPrevChegada"), now());
        d->setDecimal(QStringLiteral("vlProdutoDestinatario"),
                      std::make_unique<XSDecimal>(QStringLiteral("1.5")));
        // Has to be read before the item is moved into the list, since d is empty after that.
        EXPECT_EQ(d->freeOrder(), (std::vector<QString>{QStringLiteral("dtPrevChegada"),
                                                        QStringLiteral("vlProdutoDestinatario")}));
        items.push_back(std::move(d));
    }
    // Hands the items over to the record, which frees them from then on. The local list must not
    // be used afterwards.
    r->setItems(QStringLiteral("destinatarios"), std::move(items));
    r->setDecimal(QStringLiteral("vlPeso"), std::make_unique<XSDecimal>(QStringLiteral("10")));
    for (const char* f : {"dtPrevIniCarreg", "dtPrevFimCarreg", "dtConfirmacao"})
        r->setDateTime(QString::fromUtf8(f), now());
    // The items go first, then the array that held them, then the weight and the three dates. What
    // the items own doesn't appear here, because each item has its own order, checked above.
    const std::vector<QString> expected = {
        QStringLiteral("destinatarios[0]"), QStringLiteral("destinatarios[1]"),
        QStringLiteral("destinatarios"),    QStringLiteral("vlPeso"),
        QStringLiteral("dtPrevIniCarreg"),  QStringLiteral("dtPrevFimCarreg"),
        QStringLiteral("dtConfirmacao")};
    // Only what was set is listed. A field given no value, such as nrProgramacao, does not appear.
    EXPECT_EQ(r->freeOrder(), expected);
}
