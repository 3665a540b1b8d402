/*
 * Turns the three compiled-in SQL texts into lists of lines and binds the parameters of the
 * queries that run them. Each list is built on the first call and kept, so later calls return a
 * reference to the same object. The binders look parameters up by name, so a query must have its
 * statement set before it is passed to them.
 */
#include "report_statements.h"

#include "platform/db/query.h"
#include "report_statements_sql.h"

namespace report {

namespace {

// The lines of a statement file, without the file's closing line break.
QStringList linesOf(const char* text) {
    QString sql = QString::fromUtf8(text);
    // Without this, split would end the list with an extra empty line: "a\nb\n" would give "a",
    // "b" and "".
    if (sql.endsWith(u'\n'))
        sql.chop(1);
    return sql.split(u'\n');
}

// The date is assigned before clearing, so a missing one also goes through setAsDate, with a
// default DateTime, and ends as Null.
void bindDate(db::Param& param, const std::optional<core::DateTime>& date) {
    param.setAsDate(date.value_or(core::DateTime()));
    if (!date)
        param.clear();
}

} // namespace

const QStringList& relatorioSql() {
    static const QStringList lines = linesOf(sql::relatorio);
    return lines;
}

const QStringList& resumoCfopSql() {
    static const QStringList lines = linesOf(sql::resumoCfop);
    return lines;
}

const QStringList& resumoGeralSql() {
    static const QStringList lines = linesOf(sql::resumoGeral);
    return lines;
}

void bindFilterParams(db::Query& query, const FilterValues& v) {
    query.paramByName(QStringLiteral("codigo_empresa")).setAsFloat(v.codigoEmpresa);
    query.paramByName(QStringLiteral("codigo_fornecedor")).setAsFloat(v.codigoFornecedor);
    query.paramByName(QStringLiteral("nota_entrada")).setAsFloat(v.notaEntrada);
    query.paramByName(QStringLiteral("categoria_entrada")).setAsFloat(v.categoriaEntrada);
    bindDate(query.paramByName(QStringLiteral("data_inicial")), v.dataInicial);
    bindDate(query.paramByName(QStringLiteral("data_final")), v.dataFinal);
    query.paramByName(QStringLiteral("filtrar_data_criacao"))
        .setAsFloat(v.filtrarDataCriacao ? 1 : 0);
    bindDate(query.paramByName(QStringLiteral("data_criacao")), v.dataCriacao);
    query.paramByName(QStringLiteral("INCLUI_LIVROS")).setAsFloat(v.incluiLivros ? 1 : 0);
    query.paramByName(QStringLiteral("filtrar_cfop")).setAsFloat(v.filtraCfop);
}

void bindResumoCfopParams(db::Query& query, double sequencialNotaEntrada,
                          const QString& codigoNaturezaOperacao) {
    query.paramByName(QStringLiteral("sequencial_nota_entrada")).setAsFloat(sequencialNotaEntrada);
    query.paramByName(QStringLiteral("codigo_natureza_operacao"))
        .setAsString(codigoNaturezaOperacao);
}

} // namespace report
