#pragma once
// The statements of the report window's filters, in the database's Oracle dialect.

#include "platform/core/datetime.h"

#include <QString>
#include <QStringList>

namespace report::filtros {

/// Q_Empresa: the companies of varek.empresas_permitidas as "Empresa" (code) and "Razão
/// Social" ("( 1) name"), plus 0 "< Todas >", ordered by the shown text.
QStringList empresas();

/// The supplier/customer lookup: codes and names of both tables plus 0 "< Todos >".
QString pesquisaFornecedor();

/// The category lookup: the categories the session user may see plus 0 "< Todas >".
QString pesquisaCategoria();

/// The CFOP lookup: active inbound CFOPs cut to their whole part, leaving out those staged
/// under key 1 of VAREK.CLAUSULA_IN.
QString pesquisaCfop();

/// The filters the note lookup writes into its text; 0 means any.
struct FiltroNotas {
    long double codigoEmpresa = 0;
    long double codigoFornecedor = 0;
    long double codigoCategoria = 0;
    core::DateTime dataInicial;
    core::DateTime dataFinal;
};

/// The note lookup for the filters: "Nota Fiscal", "Fornecedor", "Chave" and "Escrituração
/// ICMS e IPI" of the notes the session user may see, plus 0 "< Todas >". The lookup dialog
/// takes text only, so the codes go in as plain digits and the dates as ' dd/mm/yyyy '. A
/// code that is not a whole number of at most 18 digits raises core::ConversionError.
QString pesquisaNota(const FiltroNotas& filtro);

/// The note check of the note field: "Nota", "Fornecedor" and `contador` (the number of
/// matching notes) with the parameters codigo_empresa, codigo_fornecedor, codigo_categoria,
/// nota_entrada, data_inicial and data_final.
QStringList verificaNota();

/// The category permission check: the parameter sequencial_categoria_entrada and the
/// session's USER.
QStringList permissaoCategoria();

} // namespace report::filtros
