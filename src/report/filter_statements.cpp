/*
 * Builds the Oracle SQL texts behind a report window's filters: the company list, the lookups and
 * the checks of one note or category. Two shared fragments hold the common rules: the note filters
 * with the slots %1 to %5, and the category permission rule, which needs the category table under
 * alias g. The note lookup fills the slots with literals made by digitos and dataLiteral, the note
 * check fills the same slots with named parameters, so both select notes alike. Nothing is
 * executed here; callers get the text whole or as a list of lines.
 */
#include "filter_statements.h"

#include "platform/core/errors.h"
#include "platform/core/formatting.h"

#include <cmath>

namespace report::filtros {

namespace {

// The category permission rule for the category under alias g, a condition of its own line.
const QString kRegraPermissao = QStringLiteral(R"sql(((g.utiliza_permissao_usuario = 0) or
((g.utiliza_permissao_usuario = 1) and exists(select 1
from varek_mat.categoria_entrada_usuario u
where u.sequencial_categoria_entrada = g.sequencial_categoria_entrada
and u.usuario = user) ))
)sql");

// The rule added to the note filters.
const QString kPermissaoCategoria = QStringLiteral("and ") + kRegraPermissao;

// Notes with company, category, supplier and customer, under the filters that every note
// statement of the window shares; %1..%5 are company, supplier, category, start and end.
const QString kNotasFiltradas = QStringLiteral(R"sql(from varek_mat.nota_entrada n,
varek_fis.empresa e,
varek_mat.categoria_nota_entrada g,
varek_mat.fornecedor f,
varek_fin.cliente c
where n.codigo_empresa = e.codigo_empresa
and g.sequencial_categoria_entrada = n.sequencial_categoria_entrada
and f.codigo_fornecedor (+) = n.codigo_fornecedor
and c.codigo_cliente (+) = n.codigo_cliente
and n.codigo_empresa = decode(%1, 0, n.codigo_empresa, %1)
and nvl(n.codigo_fornecedor, n.codigo_cliente) = decode(%2, 0, nvl(n.codigo_fornecedor, n.codigo_cliente), %2)
and n.sequencial_categoria_entrada = decode(%3, 0, n.sequencial_categoria_entrada, %3)
and n.data_livro between %4 and %5
)sql");

// A code written into a statement: plain digits with an optional sign.
QString digitos(long double value) {
    // Infinities and NaN are refused first, then fractions such as 12.5. The 1e18 bound keeps the
    // cast below within qint64, whose largest value is about 9.2e18.
    if (!std::isfinite(value) || value != std::trunc(value) || std::fabs(value) >= 1e18L)
        throw core::ConversionError(
            QStringLiteral("'%1' is not a valid integer value").arg(core::fixedText(value, 2)));
    return QString::number(static_cast<qint64>(value));
}

// A date written into a statement as the session's date format reads it.
QString dataLiteral(core::DateTime value) {
    // Only the day is written, so a time of day in the value is dropped; 5 March 2024 becomes '
    // 05/03/2024 ', blanks included.
    return QStringLiteral("' %1 '").arg(value.date().toString(QStringLiteral("dd/MM/yyyy")));
}

} // namespace

// The '09' format pads to two digits after a sign blank, so code 1 shows as "( 01)". With that
// padding the text order puts company 2 before company 10.
QStringList empresas() {
    return QStringLiteral(R"sql(select /*PRG# 8095*/ * from(
select codigo_empresa "Empresa",
'('||to_char(codigo_empresa,'09')||') '||razao_social "Razão Social"
from varek_fis.empresa
where empresa.codigo_empresa in (select codigo_empresa from varek.empresas_permitidas)
UNION ALL SELECT 0 "Empresa", '< Todas >' "Razão Social" from dual )
order by "Razão Social")sql")
        .split(u'\n');
}

// The outer distinct drops a row only when code and name both repeat. A supplier and a customer
// sharing a code under different names stay as two rows.
QString pesquisaFornecedor() {
    return QStringLiteral(R"sql(select /*PRG# 8095*/ distinct * from(
select codigo_fornecedor "Fornecedor/Cliente",
razao_social "Razão Social"
from varek_mat.fornecedor
union all
select codigo_cliente "Fornecedor/Cliente",
razao_social "Razão Social"
from varek_fin.cliente
Union all
select 0 "Fornecedor", '< Todos >' from dual ) order by "Razão Social"
)sql");
}

// The permission rule covers only the first branch of the union, so the 0 row is offered to every
// user. A category with the flag at 0 is open to all; with 1 it needs a row for the session user.
QString pesquisaCategoria() {
    return QStringLiteral(R"sql(select /*PRG# 8095*/ * from (
select sequencial_categoria_entrada "Código",
descricao "Descrição" from varek_mat.categoria_nota_entrada g
where )sql") +
           kRegraPermissao + QStringLiteral(R"sql(union all
select 0 "Código", '< Todas >' "Descrição" from dual
) order by "Descrição"
)sql");
}

QString pesquisaCfop() {
    return QStringLiteral(R"sql(select  /*PRG# 8095*/  codigo_natureza_operacao CFOP
,      nome "Descrição"
,      operacao "Operação"
from(SELECT distinct trunc(codigo_natureza_operacao) codigo_natureza_operacao
,    nome
,    'Entrada' operacao
FROM varek_mat.natureza_operacao
WHERE ativo = 1
AND operacao = 'E'
)tabela
where not exists (select 1
from varek.clausula_in
where chave  = 1
and numero = tabela.codigo_natureza_operacao
)
ORDER BY tabela.codigo_natureza_operacao
)sql");
}

// A code of 0 turns its decode into the row's own column, so the condition compares the column
// with itself; a code of 5 turns it into column = 5.
QString pesquisaNota(const FiltroNotas& filtro) {
    return QStringLiteral(R"sql(select /*PRG# 8095*/ * from (
select n.nota_entrada "Nota Fiscal",
nvl(f.razao_social, c.razao_social) "Fornecedor",
n.sequencial_nota_entrada "Chave",
decode(g.livro_fiscal, 1, 'Sim', 'Não') "Escrituração ICMS e IPI"
)sql") +
           kNotasFiltradas.arg(digitos(filtro.codigoEmpresa), digitos(filtro.codigoFornecedor),
                               digitos(filtro.codigoCategoria), dataLiteral(filtro.dataInicial),
                               dataLiteral(filtro.dataFinal)) +
           kPermissaoCategoria + QStringLiteral(R"sql(union all
select 0 "Nota Fiscal", '< Todas >' "Fornecedor", 0 "Chave", 'Todas' "Escrituração ICMS e IPI" from dual
) order by "Nota Fiscal", "Fornecedor"
)sql");
}

QStringList verificaNota() {
    // This text goes into both subqueries below, so each parameter occurs several times in the
    // statement and the count covers exactly the notes listed.
    const QString filtro =
        kNotasFiltradas.arg(QStringLiteral(":codigo_empresa"), QStringLiteral(":codigo_fornecedor"),
                            QStringLiteral(":codigo_categoria"), QStringLiteral(":data_inicial"),
                            QStringLiteral(":data_final")) +
        kPermissaoCategoria + QStringLiteral("and n.nota_entrada = :nota_entrada\n");
    // The count is a single row joined without a condition: three matching notes give three rows,
    // each with contador 3. With no match q is empty, so the result has no rows rather than a
    // count of 0.
    const QString text = QStringLiteral(
                             R"sql(select /*PRG# 8095*/ q."Nota", q."Fornecedor", k.contador from (
select n.nota_entrada "Nota",
nvl(f.razao_social, c.razao_social) "Fornecedor"
)sql") + filtro + QStringLiteral(R"sql() q, (
select count(*) contador
)sql") + filtro + QStringLiteral(R"sql() k
order by q."Fornecedor", q."Nota")sql");
    return text.split(QLatin1Char('\n'));
}

// Reads the user table alone, without the flag utiliza_permissao_usuario. An empty result
// therefore means a hidden category only where that flag is 1.
QStringList permissaoCategoria() {
    return QStringLiteral(R"sql(select sequencial_categoria_entrada
from varek_mat.categoria_entrada_usuario
where sequencial_categoria_entrada = :sequencial_categoria_entrada and usuario = USER)sql")
        .split(u'\n');
}

} // namespace report::filtros
