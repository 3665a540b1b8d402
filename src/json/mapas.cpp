/*
 * Builds five static field tables into lists that the rest of the program reads through borrowed
 * pointers. initializeMapas() fills them from literal rows, by way of byColumn() for lists keyed
 * by dataset column and byApiName() for lists keyed by JSON field name. rowToJson() later walks
 * such a list, so the order of the rows here becomes the order of the fields in the document. A
 * shared counter pairs each start with a finalisation, and the lists live from the first start to
 * the last finalisation.
 */
#include "mapas.h"

#include <memory>

namespace jsonmap {

namespace {

std::unique_ptr<FieldList> gTitulo;
std::unique_ptr<FieldList> gTipoImpressao;
std::unique_ptr<FieldList> gCedente;
std::unique_ptr<FieldList> gConta;
std::unique_ptr<FieldList> gConvenio;
// Starts not yet matched by a finalisation; above zero exactly while the lists should exist. It is
// a plain int, so the two functions must not run on several threads at once.
int startupCount = 0;

// Rows only borrow their literals. byColumn() copies the texts into QStrings, so nothing in a list
// depends on the initializer list after the call.
struct Row {
    const char* column;
    const char* api;
    TJSONTipoCampo kind;
};

// Lists keyed by the dataset column: the entry names both.
std::unique_ptr<FieldList> byColumn(std::initializer_list<Row> rows) {
    auto list = std::make_unique<FieldList>();
    for (const Row& r : rows) {
        const QString column = QString::fromUtf8(r.column);
        // The column serves both as the search key and as the entry's own dataset column, so a
        // lookup by key and a read through NomeColunaDataSet() name the same column.
        list->add(column,
                  std::make_unique<TDeDadosParaJSON>(column, QString::fromUtf8(r.api), r.kind));
    }
    return list;
}

struct Keyed {
    const char* api;
    TJSONTipoCampo kind;
};

// Lists keyed by the JSON field name: the entries' own names stay empty.
std::unique_ptr<FieldList> byApiName(std::initializer_list<Keyed> rows) {
    // With both names left empty in the entry, rowToJson() takes the key as the JSON field and
    // then looks for a dataset column of that same name. The key "ContaNumero" therefore reads
    // column ContaNumero and writes field ContaNumero.
    auto list = std::make_unique<FieldList>();
    for (const Keyed& r : rows)
        list->add(QString::fromUtf8(r.api),
                  std::make_unique<TDeDadosParaJSON>(QString(), QString(), r.kind));
    return list;
}

std::unique_ptr<FieldList> buildTitulo() {
    // The kind decides the form of the value, not the column's type: DATA_EMISSAO and
    // DATA_VENCIMENTO are tpString, so they go out as display text and not in the ISO form of
    // tpDate. Of these rows only VALOR is rounded to cents, and only hibrido becomes true or
    // false.
    return byColumn({
        {"LOCAL_PAGAMENTO", "TituloLocalPagamento", tpString},
        {"CONTA_CORRENTE_DEFAULT", "CedenteContaNumero", tpString},
        {"DIGITO_CONTA_CORRENTE_DEFAULT", "CedenteContaNumeroDV", tpString},
        {"ID_ESPECIE_COBRANCA", "CedenteConvenioNumero", tpString},
        {"CODIGO_BANCO", "CedenteContaCodigoBanco", tpString},
        {"CNPJ_CLIENTE", "SacadoCPFCNPJ", tpString},
        {"EMAIL_FINANCEIRO", "SacadoEmail", tpString},
        {"ENDERECO_NUMERO_PLUGBOLETO", "SacadoEnderecoNumero", tpString},
        {"BAIRRO", "SacadoEnderecoBairro", tpString},
        {"CEP", "SacadoEnderecoCep", tpString},
        {"CIDADE", "SacadoEnderecoCidade", tpString},
        {"COMPLEMENTO_CEDENTE", "SacadoEnderecoComplemento", tpString},
        {"ENDERECO", "SacadoEnderecoLogradouro", tpString},
        {"SacadoEnderecoPais", "SacadoEnderecoPais", tpString},
        {"UF", "SacadoEnderecoUf", tpString},
        {"NOME_CLIENTE", "SacadoNome", tpString},
        {"SacadoTelefone", "SacadoTelefone", tpString},
        {"SacadoCelular", "SacadoCelular", tpString},
        {"DATA_EMISSAO", "TituloDataEmissao", tpString},
        {"DATA_VENCIMENTO", "TituloDataVencimento", tpString},
        {"NUMERO_TITULO_BANCO", "TituloNossoNumero", tpString},
        {"NUMERO_TITULO", "TituloNumeroDocumento", tpString},
        {"VALOR", "TituloValor", tpMoney},
        {"ACEITE_COBRANCA", "TituloAceite", tpString},
        {"TituloDocEspecie", "TituloDocEspecie", tpString},
        {"", "TituloCodDesconto", tpString},
        {"DATA_DESCONTO", "TituloDataDesconto", tpString},
        {"DESCONTO", "TituloValorDescontoTaxa", tpString},
        {"", "TituloCodDesconto2", tpString},
        {"", "TituloDataDesconto2", tpString},
        {"", "TituloValorDescontoTaxa2", tpString},
        {"", "TituloCodigoJuros", tpString},
        {"", "TituloDataJuros", tpString},
        {"", "TituloValorJuros", tpString},
        {"TituloCodigoMulta", "TituloCodigoMulta", tpString},
        {"TituloDataMulta", "TituloDataMulta", tpString},
        {"MULTA", "TituloValorMultaTaxa", tpString},
        {"CODIGO_PROTESTO", "titulocodprotesto", tpString},
        {"DIAS_PROTESTO", "TituloPrazoProtesto", tpString},
        {"", "TituloCodBaixaDevolucao", tpString},
        {"", "TituloPrazoBaixa", tpString},
        {"", "TituloSacadorAvalista", tpString},
        {"", "TituloSacadorAvalistaEndereco", tpString},
        {"", "TituloSacadorAvalistaCidade", tpString},
        {"", "TituloSacadorAvalistaCEP", tpString},
        {"", "TituloSacadorAvalistaUF", tpString},
        {"", "TituloInscricaoSacadorAvalista", tpString},
        {"", "TituloEmissaoBoleto", tpString},
        {"", "TituloCategoria", tpString},
        {"", "TituloPostagemBoleto", tpString},
        {"", "TituloCodEmissaoBloqueto", tpString},
        {"", "TituloOutrosAcrescimos", tpString},
        {"", "TituloInformacoesAdicionais", tpString},
        {"", "TituloInstrucoes", tpString},
        {"", "TituloParcela", tpString},
        {"", "TituloVariacaoCarteira", tpString},
        {"", "TituloCodigoReferencia", tpString},
        {"", "TituloTipoCobranca", tpString},
        {"hibrido", "hibrido", tpBoolean},
    });
}

std::unique_ptr<FieldList> buildCedente() {
    return byApiName({
        {"CedenteRazaoSocial", tpString},
        {"CedenteNomeFantasia", tpString},
        {"CedenteCPFCNPJ", tpString},
        {"CedenteEnderecoLogradouro", tpString},
        {"CedenteEnderecoNumero", tpString},
        {"CedenteEnderecoComplemento", tpString},
        {"CedenteEnderecoBairro", tpString},
        {"CedenteEnderecoCEP", tpString},
        {"CedenteEnderecoCidadeIBGE", tpString},
        {"CedenteTelefone", tpString},
        {"CedenteEmail", tpString},
    });
}

std::unique_ptr<FieldList> buildConta() {
    return byApiName({
        {"ContaCodigoBanco", tpString},
        {"ContaAgencia", tpString},
        {"ContaAgenciaDV", tpString},
        {"ContaNumero", tpString},
        {"ContaNumeroDV", tpString},
        {"ContaTipo", tpString},
        {"ContaCodigoBeneficiario", tpString},
        {"ContaCodigoEmpresa", tpString},
        {"ContaValidacaoAtiva", tpBoolean},
        {"ContaImpressaoAtualizada", tpBoolean},
    });
}

// Each name is both the JSON field and the column sought in the row, so changing its spelling, as
// in ConvenioDensidaDeRemessa, changes both at once.
std::unique_ptr<FieldList> buildConvenio() {
    return byApiName({
        {"ConvenioNumero", tpString},
        {"ConvenioDescricao", tpString},
        {"ConvenioCarteira", tpString},
        {"ConvenioEspecie", tpString},
        {"ConvenioPadraoCNAB", tpString},
        {"ConvenioReiniciarDiariamente", tpBoolean},
        {"ConvenioNumeroRemessa", tpString},
        {"ConvenioUtilizaVan", tpBoolean},
        {"Conta", tpInteger},
        {"ConvenioDensidaDeRemessa", tpInteger},
        {"ConvenioApiId", tpString},
        {"ConvenioApiKey", tpString},
        {"ConvenioApiSecret", tpString},
        {"ConvenioEstacao", tpString},
        {"ConvenioNossoNumeroBanco", tpBoolean},
    });
}

} // namespace

// The map accessors lend a pointer and keep the ownership: callers must not delete it, nor hold it
// past the last finalizeMapas().
const FieldList* MapaTitulo() {
    return gTitulo.get();
}
const FieldList* MapaTipoImpressao() {
    return gTipoImpressao.get();
}
const FieldList* MapaCedente() {
    return gCedente.get();
}
const FieldList* MapaConta() {
    return gConta.get();
}
const FieldList* MapaConvenio() {
    return gConvenio.get();
}

void initializeMapas() {
    // A repeated start builds nothing but is still counted. After two starts the counter is 2, so
    // the first finalisation brings it to 1 and keeps the lists, and the second brings it to 0 and
    // frees them.
    if (startupCount++ > 0)
        return;
    gTitulo = buildTitulo();
    gTipoImpressao = byColumn({{"TIPO_IMPRESSAO_PLUGBOLETO", "TipoImpressao", tpInteger}});
    gCedente = buildCedente();
    gConta = buildConta();
    gConvenio = buildConvenio();
}

void finalizeMapas() {
    // The zero test comes first so that a finalisation without a start leaves the counter alone;
    // at -1 it would no longer match the number of starts.
    if (startupCount == 0 || --startupCount > 0)
        return;
    // Resetting a list destroys its items and, through their unique_ptrs, the entries: 59 + 1 + 11
    // + 10 + 15 = 96 in total, which instanceCount() then no longer counts.
    gTitulo.reset();
    gTipoImpressao.reset();
    gCedente.reset();
    gConta.reset();
    gConvenio.reset();
}

} // namespace jsonmap
