// Contract module WSMDFe: the transport-management service of cargo manifests (MDF-e), interface
// IMDFe.
#include "contracts.h"
#include "dotnet_contract.h"

namespace services {

namespace {

// Operations, in interface order.
const char* const operations[] = {
    "BuscarMDFes",
    "BuscarMDFesPorCarga",
    "BuscarMDFesPorPeriodo",
    "BuscarMDFePorProtocolo",
    "SolicitarEncerramentoMDFePorChaveCTe",
    "EnviarArquivoXMLMDFe",
    "ConsultaStatusMDFePorChaveCTe",
    "SolicitarEmissaoMDFe",
    "BuscarMDFesPorMDFeManual",
    "EnviarMDFeAquaviario",
    "AtualizarSituacaoMDFeAquaviario",
};

// Record classes, element then type class, twin by twin.
const char* const recordClasses[] = {
    "Anexo",
    "Anexo2",
    "Banco",
    "Banco2",
    "CentroResultado",
    "CentroResultado2",
    "Certificado",
    "Certificado2",
    "CIOT",
    "CIOT2",
    "DadosBancarios",
    "DadosBancarios2",
    "DivisaoCapacidadeModeloVeicular",
    "DivisaoCapacidadeModeloVeicular2",
    "Empresa",
    "Empresa2",
    "Empresa3",
    "Empresa4",
    "Endereco",
    "Endereco2",
    "EnderecoDadosComplementares",
    "EnderecoDadosComplementares2",
    "Equipamento",
    "Equipamento2",
    "GrupoPessoa",
    "GrupoPessoa2",
    "Localidade",
    "Localidade2",
    "Marca",
    "Marca2",
    "MDFe",
    "MDFe2",
    "MDFeAquaviario",
    "MDFeAquaviario2",
    "MDFeManual",
    "MDFeManual2",
    "MesoRegiao",
    "MesoRegiao2",
    "Modelo",
    "Modelo2",
    "ModeloVeicular",
    "ModeloVeicular2",
    "Motorista",
    "Motorista2",
    "MotoristaContato",
    "MotoristaContato2",
    "Navio",
    "Navio2",
    "PaginacaoOfMDFeUBGeyIFJ",
    "PaginacaoOfMDFeUBGeyIFJ2",
    "Pais",
    "Pais2",
    "Pessoa",
    "Pessoa2",
    "Porto",
    "Porto2",
    "Proprietario",
    "Proprietario2",
    "ProtocoloMDFeManual",
    "ProtocoloMDFeManual2",
    "Regiao",
    "Regiao2",
    "RetornoOfboolean",
    "RetornoOfboolean2",
    "RetornoOfMDFeUBGeyIFJ",
    "RetornoOfMDFeUBGeyIFJ2",
    "RetornoOfPaginacaoOfMDFeUBGeyIFJ51p1vPsU",
    "RetornoOfPaginacaoOfMDFeUBGeyIFJ51p1vPsU2",
    "RetornoOfProtocoloMDFeManualUBGeyIFJ",
    "RetornoOfProtocoloMDFeManualUBGeyIFJ2",
    "RetornoOfStatusMDFeCgwIm_SdB",
    "RetornoOfStatusMDFeCgwIm_SdB2",
    "RetornoOfstring",
    "RetornoOfstring2",
    "Schedule",
    "Schedule2",
    "SegmentoVeiculo",
    "SegmentoVeiculo2",
    "TecnologiaRastreador",
    "TecnologiaRastreador2",
    "TerminalPorto",
    "TerminalPorto2",
    "TipoComunicacaoRastreador",
    "TipoComunicacaoRastreador2",
    "TipoOperacao",
    "TipoOperacao2",
    "UnidadeDeMedida",
    "UnidadeDeMedida2",
    "ValePedagio",
    "ValePedagio2",
    "Veiculo",
    "Veiculo2",
    "Viagem",
    "Viagem2",
};

// Enumeration and stream types.
const char* const enumerations[] = {
    "TipoInclusaoPedagioBaseCalculoICMS",
    "TipoModalMDFe",
    "DirecaoViagemMultimodal",
    "TipoEmbarcacao",
    "ModoCompraValePedagioTarget",
    "TipoVeiculo",
    "TipoMotorista",
    "TipoCarroceria",
    "TipoRodado",
    "TipoPropriedadeVeiculo",
    "TipoProprietarioVeiculo",
    "StatusMDFe",
    "UnidadeMedida",
    "TipoCompraValePedagio",
    "TipoPessoa",
    "TipoModeloVeicularCarga",
    "TipoDocumentoRetorno",
    "ModalPropostaMultimodal",
    "TipoPropostaMultimodal",
    "TipoCobrancaMultimodal",
    "StreamBody",
    "TipoContaBanco",
    "TipoPagamentoCIOT",
    "Escolaridade",
    "TipoParentesco",
    "EstadoCivil",
    "TipoFavorecidoCIOT",
    "IndicadorIE",
    "TipoServicoMultimodal",
    "ParametroRateioFormula",
    "TipoEmissaoCTeDocumentos",
    "RegimeTributario",
    "OrgaoEmissorRG",
};

// Ties the paged wrapper to the record class of its items, a relation the flat name list in
// recordClasses cannot express. Both names repeat entries of that list letter for letter, in the
// form without the trailing 2, so a rename has to be made in both tables.
const PagedItems pagedItems[] = {
    {"PaginacaoOfMDFeUBGeyIFJ", "MDFe"},
};

// The arguments go by position. The three leading names are all plain strings, and operations,
// recordClasses and enumerations have the same element type, so the compiler would accept either
// group in a wrong order. The tables have static storage and outlive each user of this contract
// object within the module.
const DotNetContract contract{"WSMDFe",      "IMDFe",      "MDFe",    operations,
                              recordClasses, enumerations, pagedItems};

// Does the registration when called and is handed to the Contract below as a plain function. The
// unnamed namespace keeps it private to this module, so another contract module can have a
// function of the same name without a clash at link time.
void registerTypes() {
    // Built on the first call and not while the program's globals are initialised, by which time
    // contract above must already be constructed. Being static, the module also survives the
    // return, so whatever registerAll leaves pointing into it stays valid until program exit.
    static const DotNetModule module(contract);
    // Unlike the construction above, this runs on each call: a second call registers the same
    // module object again.
    module.registerAll();
}

} // namespace

// Stands outside the unnamed namespace, yet a const at namespace scope is still local to its
// translation unit unless an earlier declaration says extern. Other units can therefore reach it
// only through such a declaration in an included header.
const Contract WSMDFe{"WSMDFe", registerTypes};

} // namespace services
