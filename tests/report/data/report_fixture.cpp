#include "report_fixture.h"

#include "platform/db/query.h"

#include <gtest/gtest.h>

namespace report::test {

ReportDatabase::ReportDatabase(testpg::Backend backend) : erp_(backend) {
    if (!erp_.serverUnavailable().isEmpty())
        return;
    seed();
    connection_ = erp_.connect();
    database_.setDatabaseName(QStringLiteral("Data_Base"));
    database_.setHandle(connection_.get());
}

ReportDatabase::~ReportDatabase() {
    database_.close();
}

void ReportDatabase::skipWithoutServer() const {
    VAREK_SKIP_WITHOUT_SERVER(erp_.serverUnavailable());
}

FilterValues ReportDatabase::january() {
    FilterValues v;
    v.dataInicial = core::DateTime::fromDate(2026, 1, 1);
    v.dataFinal = core::DateTime::fromDate(2026, 1, 31);
    v.dataCriacao = core::DateTime::fromDate(2026, 1, 4);
    return v;
}

void ReportDatabase::stageCfops(const QList<int>& cfops) {
    db::Query query;
    query.setDatabaseName(QStringLiteral("data_base"));
    query.setSqlText(QStringLiteral("DELETE VAREK.CLAUSULA_IN WHERE CHAVE = 1"));
    query.execSql();
    query.setSqlText(
        QStringLiteral("INSERT INTO VAREK.CLAUSULA_IN (CHAVE, NUMERO) VALUES (1, :n)"));
    for (int cfop : cfops) {
        query.paramByName(QStringLiteral("n")).setAsInteger(cfop);
        query.execSql();
    }
}

void ReportDatabase::open(db::Query& query, const QStringList& sql, const FilterValues& values) {
    query.close();
    query.setDatabaseName(QStringLiteral("Data_Base"));
    query.setSql(sql);
    bindFilterParams(query, values);
    query.open();
}

QStringList ReportDatabase::rows(db::Query& query, const QStringList& columns) {
    QStringList out;
    for (; !query.eof(); query.next()) {
        QStringList cells;
        for (const QString& c : columns) {
            const db::Field& f = query.fieldByName(c);
            cells << (f.isNull() ? QStringLiteral("~") : f.asString());
        }
        out << cells.join(QLatin1Char('|'));
    }
    return out;
}

// Notes of January 2026 (keys 1-16) and two outside it. Each one shows one rule:
//  1  no. 100, M, two CFOPs; 1102 has ICMS at 7, 12 and a 4% line with no tax, and IPI;
//     5102 has exempt ICMS and the retained taxes (IRRF twice, ISSQN, INSS, CSLL through a
//     retention code, and code 7 that only a configured INSS text counts)
//  2  no. 100 again (another key), D, a customer instead of a supplier
//  3  R (rectified), M, company 2, on the period's last day: total 0, CFOP from its lines
//  4  C (cancelled), M: never listed
//  5  C, F: listed by the livestock branch with total 0 and no CFOP
//  6  F, company 1 whose fiscal-book tax printing is off, category without return printing:
//     its ICMS line without base counts no tax and drops out
//  7  E, company 2 (no parameters row): the same line stays
//  8, 9  outside the period
//  10 category outside the fiscal books
//  11 restricted category granted to VAREK, with an ICMS line of type 4
//  12 restricted category not granted
//  13 total 0 with an all-zero line: listed
//  14 total 90 with an all-zero line: not listed
//  15 CFOP 1102.1
//  16 category left out of the accounting value summary
void ReportDatabase::seed() {
    exec(QStringLiteral(R"(
INSERT INTO "VAREK_FIS.EMPRESA" (CODIGO_EMPRESA, RAZAO_SOCIAL, CGC) VALUES
  (1, 'EMPRESA UM', '11.111.111/0001-11'), (2, 'EMPRESA DOIS', '22.222.222/0001-22');
INSERT INTO "VAREK_PEC.PARAMETROS" (CODIGO_EMPRESA, IMPRIME_IMPOSTO_LIVROS) VALUES (1, 0);
INSERT INTO "VAREK_MAT.FORNECEDOR" (CODIGO_FORNECEDOR, RAZAO_SOCIAL, CGC) VALUES
  (10, 'FORNECEDOR DEZ COMERCIO DE INSUMOS LTDA', '10.000.000/0001-10');
INSERT INTO "VAREK_FIN.CLIENTE" (CODIGO_CLIENTE, RAZAO_SOCIAL, CGC) VALUES
  (20, 'CLIENTE VINTE', '20.000.000/0001-20');
INSERT INTO "VAREK_MAT.CATEGORIA_NOTA_ENTRADA" (SEQUENCIAL_CATEGORIA_ENTRADA, DESCRICAO,
  UTILIZA_PERMISSAO_USUARIO, LIVRO_FISCAL, IMPRIME_NOTA_DEVOLUCAO, ISENTA_VALOR_CONTABIL) VALUES
  (1, 'COMPRA', 0, 1, 1, 0), (2, 'SEM LIVRO', 0, 0, 1, 0), (3, 'RESTRITA', 1, 1, 1, 0),
  (4, 'VEDADA', 1, 1, 1, 0), (5, 'ISENTA VC', 0, 1, 1, 1), (6, 'GADO', 0, 1, 0, 0);
INSERT INTO "VAREK_MAT.CATEGORIA_ENTRADA_USUARIO" VALUES (3, 'VAREK');
INSERT INTO "VAREK_FIS.TIPO_IMPOSTO" (CODIGO_TIPO_IMPOSTO, DESCRICAO, CODIGO_TIPO_IMPOSTO_RETENCAO) VALUES
  (1, 'ICMS', NULL), (2, 'IPI', NULL), (3, 'PIS', NULL), (4, 'COFINS', NULL), (5, 'IRRF', NULL),
  (6, 'INSS', NULL), (7, 'INSS AUTONOMO', NULL), (11, 'ISSQN', NULL), (13, 'CSLL', NULL),
  (20, 'CSLL RETIDA', 13);
INSERT INTO "VAREK.CONFIG_VAREK" (CONFIG_ID) VALUES (1);
INSERT INTO "VAREK_MAT.NOTA_ENTRADA" (SEQUENCIAL_NOTA_ENTRADA, NOTA_ENTRADA, CODIGO_EMPRESA,
  SEQUENCIAL_CATEGORIA_ENTRADA, CODIGO_FORNECEDOR, CODIGO_CLIENTE, DATA_CRIACAO, DATA_ENTRADA,
  DATA_LIVRO, VALOR_TOTAL, SITUACAO, ORIGEM) VALUES
  (1, 100, 1, 1, 10, NULL, '2026-01-04 10:30:00', '2026-01-05 00:00:00', '2026-01-05 00:00:00', 1000, 'N', 'M'),
  (2, 100, 1, 1, NULL, 20, '2026-01-05 00:00:00', '2026-01-05 00:00:00', '2026-01-05 00:00:00', 500, 'N', 'D'),
  (3, 300, 2, 1, 10, NULL, '2026-01-20 00:00:00', '2026-01-31 00:00:00', '2026-01-31 00:00:00', 300, 'R', 'M'),
  (4, 400, 1, 1, 10, NULL, '2026-01-10 00:00:00', '2026-01-10 00:00:00', '2026-01-10 00:00:00', 400, 'C', 'M'),
  (5, 500, 1, 1, 10, NULL, '2026-01-12 00:00:00', '2026-01-12 00:00:00', '2026-01-12 00:00:00', 700, 'C', 'F'),
  (6, 600, 1, 6, 10, NULL, '2026-01-15 00:00:00', '2026-01-15 00:00:00', '2026-01-15 00:00:00', 1000, 'N', 'F'),
  (7, 700, 2, 1, 10, NULL, '2026-01-15 00:00:00', '2026-01-15 00:00:00', '2026-01-15 00:00:00', 50, 'N', 'E'),
  (8, 800, 1, 1, 10, NULL, '2026-02-01 00:00:00', '2026-02-01 00:00:00', '2026-02-01 00:00:00', 80, 'N', 'M'),
  (9, 900, 1, 1, 10, NULL, '2025-12-31 00:00:00', '2025-12-31 00:00:00', '2025-12-31 00:00:00', 90, 'N', 'M'),
  (10, 1000, 1, 2, 10, NULL, '2026-01-01 00:00:00', '2026-01-01 00:00:00', '2026-01-01 00:00:00', 80, 'N', 'M'),
  (11, 1100, 1, 3, 10, NULL, '2026-01-20 00:00:00', '2026-01-20 00:00:00', '2026-01-20 00:00:00', 130, 'N', 'M'),
  (12, 1200, 1, 4, 10, NULL, '2026-01-20 00:00:00', '2026-01-20 00:00:00', '2026-01-20 00:00:00', 100, 'N', 'M'),
  (13, 1300, 1, 1, 10, NULL, '2026-01-25 00:00:00', '2026-01-25 00:00:00', '2026-01-25 00:00:00', 0, 'N', 'M'),
  (14, 1400, 1, 1, 10, NULL, '2026-01-25 00:00:00', '2026-01-25 00:00:00', '2026-01-25 00:00:00', 90, 'N', 'M'),
  (15, 1500, 1, 1, 10, NULL, '2026-01-25 00:00:00', '2026-01-25 00:00:00', '2026-01-25 00:00:00', 10, 'N', 'M'),
  (16, 1600, 1, 5, 10, NULL, '2026-01-26 00:00:00', '2026-01-26 00:00:00', '2026-01-26 00:00:00', 100, 'N', 'M');
INSERT INTO "VAREK_MAT.TRIBUTACAO_ENTRADA" (SEQUENCIAL_TRIBUTACAO, SEQUENCIAL_NOTA_ENTRADA,
  CODIGO_NATUREZA_OPERACAO, CODIGO_TIPO_IMPOSTO, CODIGO_TIPO_TRIBUTACAO, BASE_CALCULO, ALIQUOTA,
  IMPOSTO_CREDITADO) VALUES
  (101, 1, 1102, 1, 1, 600, 12, 72), (102, 1, 1102, 1, 1, 200, 7, 14),
  (103, 1, 1102, 1, 1, 100, 4, 0), (104, 1, 1102, 2, 1, 800, 5, 40),
  (105, 1, 5102, 1, 2, 200, NULL, 0), (106, 1, 5102, 5, 1, 200, 1.5, 3),
  (107, 1, 5102, 5, 1, 100, 1.5, 1.5), (108, 1, 5102, 11, 1, 200, 2, 4),
  (109, 1, 5102, 6, 1, 200, 1, 2), (110, 1, 5102, 13, 1, 200, 0.5, 1),
  (111, 1, 5102, 20, 1, 50, 0.5, 0.25), (112, 1, 5102, 7, 1, 50, 1, 0.5),
  (201, 2, 1202, 1, 1, 500, 12, 60),
  (301, 3, 1102, 1, 1, 300, 12, 36),
  (401, 4, 1102, 1, 1, 400, 12, 48),
  (501, 5, 1101, 1, 1, 700, 12, 84),
  (601, 6, 1101, 1, 1, 1000, 12, 120), (602, 6, 2101, 1, 1, 0, 12, 50),
  (701, 7, 2101, 1, 1, 0, 12, 50),
  (801, 8, 1102, 1, 1, 80, 12, 9.6),
  (901, 9, 1102, 1, 1, 90, 12, 10.8),
  (1001, 10, 1102, 1, 3, 80, NULL, 0),
  (1101, 11, 1102, 1, 1, 100, 12, 12), (1102, 11, 1102, 1, 4, 30, NULL, 0),
  (1201, 12, 1102, 1, 1, 100, 12, 12),
  (1301, 13, 1102, 1, 2, 0, NULL, 0),
  (1401, 14, 1102, 1, 2, 0, NULL, 0),
  (1501, 15, 1102.1, 1, 3, 10, NULL, 0),
  (1601, 16, 1202, 1, 1, 100, 12, 12);
)"));
}

void ReportDatabase::addNotes(const QStringList& notes, const QStringList& taxLines) {
    exec(QStringLiteral(R"(INSERT INTO "VAREK_MAT.NOTA_ENTRADA" (SEQUENCIAL_NOTA_ENTRADA,
  NOTA_ENTRADA, CODIGO_EMPRESA, SEQUENCIAL_CATEGORIA_ENTRADA, CODIGO_FORNECEDOR, DATA_CRIACAO,
  DATA_ENTRADA, DATA_LIVRO, VALOR_TOTAL) VALUES %1;
INSERT INTO "VAREK_MAT.TRIBUTACAO_ENTRADA" (SEQUENCIAL_TRIBUTACAO, SEQUENCIAL_NOTA_ENTRADA,
  CODIGO_NATUREZA_OPERACAO, CODIGO_TIPO_IMPOSTO, CODIGO_TIPO_TRIBUTACAO, BASE_CALCULO, ALIQUOTA,
  IMPOSTO_CREDITADO) VALUES %2;)")
             .arg(notes.join(QLatin1Char(',')), taxLines.join(QLatin1Char(','))));
}

} // namespace report::test
