// Contract module U_AverbacaoSeguroATM: the cargo-insurance registration service (RPC style,
// no types).
#include "contracts.h"
#include "namespaces.h"
#include "platform/soap/invokable_registry.h"
#include "platform/soap/type_registry.h"

namespace services {

namespace {

// Must stay above the interface constant: objects in one source file are initialized in order of
// definition, and that constant copies this string while it is being built.
const QString moduleName = QStringLiteral("U_AverbacaoSeguroATM");

// Builds an operation whose parameters and result are all strings, keeping the parameters in the
// order of the list. Amounts and dates such as ValorMercadoria and DataEmissao are therefore
// declared as text too, and any formatting is left to the caller.
soap::Operation textOperation(const char* name, std::initializer_list<const char*> params) {
    soap::Operation op{QString::fromUtf8(name), {}, QStringLiteral("string")};
    for (const char* p : params)
        op.params.push_back({QString::fromUtf8(p), QStringLiteral("string")});
    return op;
}

// Each operation starts with usuario, senha and codatm; listaErros takes nothing more. The names
// are registered exactly as spelled, ValorContainner included, so tidying a spelling or its letter
// case changes the declared parameter.
const soap::InterfaceType atmWebSvrPortType{
    moduleName,
    QStringLiteral("ATMWebSvrPortType"),
    {
        textOperation("averbaCTe", {"usuario", "senha", "codatm", "xmlCTe"}),
        textOperation("averbaCTe20", {"usuario", "senha", "codatm", "xmlCTe"}),
        textOperation("averbaNFe", {"usuario", "senha", "codatm", "xmlNFe"}),
        textOperation("averbaNFe20", {"usuario", "senha", "codatm", "xmlNFe"}),
        textOperation("listaErros", {"usuario", "senha", "codatm"}),
        textOperation("AddBackMail",
                      {"usuario", "senha", "codatm", "aplicacao", "assunto", "remetentes",
                       "destinatarios", "corpo", "chave", "chaveresp"}),
        textOperation("averbaATM", {"usuario",
                                    "senha",
                                    "codatm",
                                    "Serie",
                                    "Numero",
                                    "UFOrigem",
                                    "UFDestino",
                                    "Urbano",
                                    "TipoMercadoria",
                                    "ValorMercadoria",
                                    "Placa",
                                    "CodigoLiberacao",
                                    "CPFMotorista",
                                    "CNPJEmissor",
                                    "OCD",
                                    "IC",
                                    "RI",
                                    "TranspProprio",
                                    "DataEmissao",
                                    "TipoDocto",
                                    "TipoTransporte",
                                    "TipoMovimento",
                                    "TaxaRCFDC",
                                    "PercursoComplementar",
                                    "PercursoComplementarTransporte",
                                    "PercursoComplementarUFOrigem",
                                    "PercursoComplementarUFDestino",
                                    "RGMotorista",
                                    "Ramo",
                                    "Filial",
                                    "Rastreado",
                                    "Escolta",
                                    "Observacoes",
                                    "ValorContainner",
                                    "ValorAcessorios",
                                    "MeiosProprios",
                                    "DataEmbarque",
                                    "ValorFrete",
                                    "ValorDespesas",
                                    "ValorImpostos",
                                    "ValorLucrosEsperados",
                                    "ValorAvarias",
                                    "CodigoDaMercadoria",
                                    "HoraEmbarque",
                                    "CEPOrigem",
                                    "CEPDestino",
                                    "CNPJDDR",
                                    "MercadoriaNova",
                                    "TipoDeViagem"}),
    }};

// Reads the interface constant, which is built during program start-up, so it must not be called
// from the initializer of a global in another source file, where the order is not fixed.
void registerTypes() {
    auto& invokable = soap::invokableRegistry();
    // The encoding is given per interface, and this one declares ISO-8859-1, so text outside that
    // character set has no direct form in it.
    invokable.registerInterface(atmWebSvrPortType, ns::cargoInsurance(),
                                QStringLiteral("ISO-8859-1"));
    // The operation name follows a # here, not a slash; averbaCTe fills the placeholder to give an
    // action ending in #averbaCTe.
    invokable.registerDefaultSOAPAction(atmWebSvrPortType,
                                        ns::cargoInsurance() + QStringLiteral("#%operationName%"));
}

} // namespace

// A const object at namespace scope is private to its source file by default; the extern
// declaration in contracts.h, included above, is what makes this one visible to other files. Its
// members are a literal and a function address, so it is ready before any start-up code runs.
const Contract U_AverbacaoSeguroATM{"U_AverbacaoSeguroATM", registerTypes};

} // namespace services
