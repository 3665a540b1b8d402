#include "platform/core/errors.h"
#include "report/filter_statements.h"

#include <gtest/gtest.h>

namespace {

using report::filtros::FiltroNotas;

FiltroNotas filtro(long double empresa, long double fornecedor, long double categoria) {
    FiltroNotas f;
    f.codigoEmpresa = empresa;
    f.codigoFornecedor = fornecedor;
    f.codigoCategoria = categoria;
    f.dataInicial = core::DateTime::fromDate(2026, 1, 2);
    f.dataFinal = core::DateTime::fromDateTime(2026, 1, 31, 13, 30, 0);
    return f;
}

TEST(FilterStatements, NoteLookupWritesPlainDigitsAndQuotedDates) {
    const QString sql = report::filtros::pesquisaNota(filtro(2, 1234567, -8));
    EXPECT_TRUE(sql.contains(QStringLiteral("decode(2, 0, n.codigo_empresa, 2)")));
    EXPECT_TRUE(sql.contains(QStringLiteral("decode(1234567, 0, nvl(n.codigo_fornecedor, "
                                            "n.codigo_cliente), 1234567)")));
    EXPECT_TRUE(sql.contains(QStringLiteral("decode(-8, 0, n.sequencial_categoria_entrada, -8)")));
    EXPECT_TRUE(
        sql.contains(QStringLiteral("n.data_livro between ' 02/01/2026 ' and ' 31/01/2026 '")));
}

TEST(FilterStatements, NoteLookupRefusesCodesThatAreNotWholeNumbers) {
    for (long double code : {1.5L, 1e19L, -1e30L}) {
        EXPECT_THROW(report::filtros::pesquisaNota(filtro(code, 0, 0)), core::ConversionError);
        EXPECT_THROW(report::filtros::pesquisaNota(filtro(0, code, 0)), core::ConversionError);
        EXPECT_THROW(report::filtros::pesquisaNota(filtro(0, 0, code)), core::ConversionError);
    }
}

} // namespace
