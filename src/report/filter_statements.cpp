#include "filter_statements.h"

#include "platform/core/errors.h"
#include "platform/core/formatting.h"

#include <cmath>

namespace report::filtros {

namespace {

// The category permission rule for the category under alias g.
const QString kPermissaoCategoria =
    QStringLiteral("and ((g.utiliza_permissao_usuario = 0) or\n"
                   "((g.utiliza_permissao_usuario = 1) and exists(select 1\n"
                   "from varek_mat.categoria_entrada_usuario u\n"
                   "where u.sequencial_categoria_entrada = g.sequencial_categoria_entrada\n"
                   "and u.usuario = user) ))\n");

// Notes with company, category, supplier and customer, under the filters that every note
// statement of the window shares; %1..%5 are company, supplier, category, start and end.
const QString kNotasFiltradas = QStringLiteral(
    "from varek_mat.nota_entrada n,\n"
    "varek_fis.empresa e,\n"
    "varek_mat.categoria_nota_entrada g,\n"
    "varek_mat.fornecedor f,\n"
    "varek_fin.cliente c\n"
    "where n.codigo_empresa = e.codigo_empresa\n"
    "and g.sequencial_categoria_entrada = n.sequencial_categoria_entrada\n"
    "and f.codigo_fornecedor (+) = n.codigo_fornecedor\n"
    "and c.codigo_cliente (+) = n.codigo_cliente\n"
    "and n.codigo_empresa = decode(%1, 0, n.codigo_empresa, %1)\n"
    "and nvl(n.codigo_fornecedor, n.codigo_cliente) = "
    "decode(%2, 0, nvl(n.codigo_fornecedor, n.codigo_cliente), %2)\n"
    "and n.sequencial_categoria_entrada = decode(%3, 0, n.sequencial_categoria_entrada, %3)\n"
    "and n.data_livro between %4 and %5\n");

// A code written into a statement: plain digits with an optional sign.
QString digitos(long double value) {
    if (!std::isfinite(value) || value != std::trunc(value) || std::fabs(value) >= 1e18L)
        throw core::ConversionError(
            QStringLiteral("'%1' is not a valid integer value").arg(core::fixedText(value, 2)));
    return QString::number(static_cast<qint64>(value));
}

// A date written into a statement as the session's date format reads it.
QString dataLiteral(core::DateTime value) {
    return QStringLiteral("' %1 '").arg(value.date().toString(QStringLiteral("dd/MM/yyyy")));
}

} // namespace

QStringList empresas() {
    return {
        QStringLiteral("select /*PRG# 8095*/ * from("),
        QStringLiteral("select codigo_empresa \"Empresa\","),
        QStringLiteral("'('||to_char(codigo_empresa,'09')||') '||razao_social \"Razão Social\""),
        QStringLiteral("from varek_fis.empresa"),
        QStringLiteral("where empresa.codigo_empresa in (select codigo_empresa from "
                       "varek.empresas_permitidas)"),
        QStringLiteral("UNION ALL SELECT 0 \"Empresa\", '< Todas >' \"Razão Social\" from dual )"),
        QStringLiteral("order by \"Razão Social\""),
    };
}

QString pesquisaFornecedor() {
    return QStringLiteral("select /*PRG# 8095*/ distinct * from(\n"
                          "select codigo_fornecedor \"Fornecedor/Cliente\",\n"
                          "razao_social \"Razão Social\"\n"
                          "from varek_mat.fornecedor\n"
                          "union all\n"
                          "select codigo_cliente \"Fornecedor/Cliente\",\n"
                          "razao_social \"Razão Social\"\n"
                          "from varek_fin.cliente\n"
                          "Union all\n"
                          "select 0 \"Fornecedor\", '< Todos >' from dual ) order by \"Razão "
                          "Social\"\n");
}

QString pesquisaCategoria() {
    return QStringLiteral("select /*PRG# 8095*/ * from (\n"
                          "select sequencial_categoria_entrada \"Código\",\n"
                          "descricao \"Descrição\" from varek_mat.categoria_nota_entrada g\n"
                          "where ((g.utiliza_permissao_usuario = 0) or\n"
                          "((g.utiliza_permissao_usuario = 1) and exists(select 1\n"
                          "from varek_mat.categoria_entrada_usuario u\n"
                          "where u.sequencial_categoria_entrada = g.sequencial_categoria_entrada\n"
                          "and u.usuario = user) ))\n"
                          "union all\n"
                          "select 0 \"Código\", '< Todas >' \"Descrição\" from dual\n"
                          ") order by \"Descrição\"\n");
}

QString pesquisaCfop() {
    return QStringLiteral("select  /*PRG# 8095*/  codigo_natureza_operacao CFOP\n"
                          ",      nome \"Descrição\"\n"
                          ",      operacao \"Operação\"\n"
                          "from(SELECT distinct trunc(codigo_natureza_operacao) "
                          "codigo_natureza_operacao\n"
                          ",    nome\n"
                          ",    'Entrada' operacao\n"
                          "FROM varek_mat.natureza_operacao\n"
                          "WHERE ativo = 1\n"
                          "AND operacao = 'E'\n"
                          ")tabela\n"
                          "where not exists (select 1\n"
                          "from varek.clausula_in\n"
                          "where chave  = 1\n"
                          "and numero = tabela.codigo_natureza_operacao\n"
                          ")\n"
                          "ORDER BY tabela.codigo_natureza_operacao\n");
}

QString pesquisaNota(const FiltroNotas& filtro) {
    return QStringLiteral("select /*PRG# 8095*/ * from (\n"
                          "select n.nota_entrada \"Nota Fiscal\",\n"
                          "nvl(f.razao_social, c.razao_social) \"Fornecedor\",\n"
                          "n.sequencial_nota_entrada \"Chave\",\n"
                          "decode(g.livro_fiscal, 1, 'Sim', 'Não') \"Escrituração ICMS e IPI\"\n") +
           kNotasFiltradas.arg(digitos(filtro.codigoEmpresa), digitos(filtro.codigoFornecedor),
                               digitos(filtro.codigoCategoria), dataLiteral(filtro.dataInicial),
                               dataLiteral(filtro.dataFinal)) +
           kPermissaoCategoria +
           QStringLiteral("union all\n"
                          "select 0 \"Nota Fiscal\", '< Todas >' \"Fornecedor\", 0 \"Chave\", "
                          "'Todas' \"Escrituração ICMS e IPI\" from dual\n"
                          ") order by \"Nota Fiscal\", \"Fornecedor\"\n");
}

QStringList verificaNota() {
    const QString filtro =
        kNotasFiltradas.arg(QStringLiteral(":codigo_empresa"), QStringLiteral(":codigo_fornecedor"),
                            QStringLiteral(":codigo_categoria"), QStringLiteral(":data_inicial"),
                            QStringLiteral(":data_final")) +
        kPermissaoCategoria + QStringLiteral("and n.nota_entrada = :nota_entrada\n");
    const QString text = QStringLiteral("select /*PRG# 8095*/ q.\"Nota\", q.\"Fornecedor\", "
                                        "k.contador from (\n"
                                        "select n.nota_entrada \"Nota\",\n"
                                        "nvl(f.razao_social, c.razao_social) \"Fornecedor\"\n") +
                         filtro + QStringLiteral(") q, (\nselect count(*) contador\n") + filtro +
                         QStringLiteral(") k\norder by q.\"Fornecedor\", q.\"Nota\"");
    return text.split(QLatin1Char('\n'));
}

QStringList permissaoCategoria() {
    return {
        QStringLiteral("select sequencial_categoria_entrada"),
        QStringLiteral("from varek_mat.categoria_entrada_usuario"),
        QStringLiteral("where sequencial_categoria_entrada = :sequencial_categoria_entrada and "
                       "usuario = USER"),
    };
}

} // namespace report::filtros
