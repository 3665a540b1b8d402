#pragma once
// The report's three statements, in the Oracle dialect, kept as sql/*.sql and compiled in,
// and the binding of their parameters. The window fills FilterValues from its controls; the band
// handlers bind the summaries while the report is produced.

#include "platform/core/datetime.h"

#include <QString>
#include <QStringList>
#include <optional>

namespace db {
class Query;
}

namespace report {

/// The filter values as the report window's controls hold them; 0 means "all" for every code.
struct FilterValues {
    double codigoEmpresa = 0;
    double codigoFornecedor = 0;
    double notaEntrada = 0;
    double categoriaEntrada = 0;
    /// A date box left blank binds Null.
    std::optional<core::DateTime> dataInicial;
    std::optional<core::DateTime> dataFinal;
    bool filtrarDataCriacao = false;
    /// Bound whether or not the creation-date filter is on.
    std::optional<core::DateTime> dataCriacao;
    bool incluiLivros = true;
    /// 1 when the run staged at least one CFOP under key 1 of VAREK.CLAUSULA_IN, else 0.
    int filtraCfop = 0;
};

/// `Q_Relatorio`: one row per note and CFOP of the period.
const QStringList& relatorioSql();
/// `Q_ResumoCFOP`: the ICMS and IPI breakdown by rate of one note and one CFOP.
const QStringList& resumoCfopSql();
/// `Q_ResumoGeral`: the totals per CFOP over the filtered period.
const QStringList& resumoGeralSql();

/// Binds the ten filter parameters, in their order and types, to `Q_Relatorio` or
/// `Q_ResumoGeral`. Raises db::DatabaseError when the query's statement lacks one of them.
void bindFilterParams(db::Query& query, const FilterValues& values);

/// Binds `Q_ResumoCFOP` to a note key and the main row's CFOP text.
void bindResumoCfopParams(db::Query& query, double sequencialNotaEntrada,
                          const QString& codigoNaturezaOperacao);

} // namespace report
