#include "report_statements.h"

#include "platform/db/query.h"

namespace report {

const QStringList& relatorioSql() {
    static const QStringList lines{
        QStringLiteral("SELECT /*+ MATERIALIZE */ X.SEQUENCIAL_NOTA_ENTRADA,"),
        QStringLiteral("       :INCLUI_LIVROS incluirlivrosFiscais,"),
        QStringLiteral("       X.NOTA_ENTRADA,"),
        QStringLiteral("       X.DATA_LIVRO,"),
        QStringLiteral("       X.VALOR_TOTAL,"),
        QStringLiteral("       TRIM(DECODE( TRUNC(X.codigo_natureza_operacao - "
                       "trunc(X.codigo_natureza_operacao),1) ,"),
        QStringLiteral("             0, TRUNC(X.codigo_natureza_operacao),"),
        QStringLiteral(
            "             TRUNC(X.codigo_natureza_operacao,1))) CODIGO_NATUREZA_OPERACAO,"),
        QStringLiteral("       SUBSTR(X.RAZAO_SOCIAL,1,37) RAZAO_SOCIAL,"),
        QStringLiteral("       X.CODIGO_EMPRESA,"),
        QStringLiteral("       X.SEQUENCIAL_CATEGORIA_ENTRADA,"),
        QStringLiteral("       X.CODIGO_FORNECEDOR,"),
        QStringLiteral("       to_char(:DATA_INICIAL,'dd/mm/yyyy') ||' a '|| "
                       "to_char(:DATA_FINAL,'dd/mm/yyyy') Periodo,"),
        QStringLiteral("       to_char(:DATA_CRIACAO,'dd/mm/yyyy') DATA_CRIACAO,"),
        QStringLiteral("       trim(user) usuario,"),
        QStringLiteral("       DECODE(:CODIGO_EMPRESA,0,'< Todas >', (SELECT E.CODIGO_EMPRESA||' - "
                       "'||E.RAZAO_SOCIAL FROM VAREK_FIS.EMPRESA E WHERE CODIGO_EMPRESA = "
                       ":CODIGO_EMPRESA) ) DESC_EMPRESA,"),
        QStringLiteral(
            "       DECODE(:CODIGO_EMPRESA,0,'< Todas >', (SELECT E.CGC FROM VAREK_FIS.EMPRESA E "
            "WHERE CODIGO_EMPRESA = :CODIGO_EMPRESA) ) CNPJ_EMPRESA,"),
        QStringLiteral("       DECODE(:CATEGORIA_ENTRADA,0,'< Todas >', (SELECT "
                       "C.SEQUENCIAL_CATEGORIA_ENTRADA||' - '||C.DESCRICAO FROM "
                       "VAREK_MAT.CATEGORIA_NOTA_ENTRADA C WHERE :CATEGORIA_ENTRADA = "
                       "C.SEQUENCIAL_CATEGORIA_ENTRADA)) CATEGORIA,"),
        QStringLiteral("       DECODE(:CODIGO_FORNECEDOR,0,'< Todos >', X.RAZAO_SOCIAL) "
                       "DESCRICAO_FORNECEDOR,"),
        QStringLiteral("       X.ICMS_TRIBUTADO,"),
        QStringLiteral("       X.ICMS_ISENTO,"),
        QStringLiteral("       X.ICMS_OUTRAS,"),
        QStringLiteral("       X.IPI_TRIBUTADO,"),
        QStringLiteral("       X.IPI_ISENTO,"),
        QStringLiteral("       X.IPI_OUTRAS,"),
        QStringLiteral("       X.BASE_CALCULO_ICMS BASE_CALCULO_ICMS,"),
        QStringLiteral("       X.BASE_CALCULO_IPI BASE_CALCULO_IPI,"),
        QStringLiteral("       X.PIS,"),
        QStringLiteral("       X.COFINS,"),
        QStringLiteral(
            "       SUM(DECODE( NVL(X.CODIGO_TIPO_IMPOSTO_RETENCAO,X.CODIGO_TIPO_IMPOSTO) "
            ",5,X.IMPOSTO_CREDITADO)) IRRF,"),
        QStringLiteral(
            "       SUM(DECODE( NVL(X.CODIGO_TIPO_IMPOSTO_RETENCAO,X.CODIGO_TIPO_IMPOSTO) "
            ",11,X.IMPOSTO_CREDITADO)) ISSQN,"),
        QStringLiteral("       SUM(DECODE(INSTR(NVL(X.TIPO_IMPOSTO_INSS, '06'), TO_CHAR(NVL(   "
                       "NVL(X.CODIGO_TIPO_IMPOSTO_RETENCAO,X.CODIGO_TIPO_IMPOSTO)   ,1), "
                       "'fm09')),0,0,X.IMPOSTO_CREDITADO)) INSS,"),
        QStringLiteral("       SUM(DECODE(INSTR(NVL(X.TIPO_IMPOSTO_CSLL, '13'), TO_CHAR(NVL(   "
                       "NVL(X.CODIGO_TIPO_IMPOSTO_RETENCAO,X.CODIGO_TIPO_IMPOSTO)   ,1), "
                       "'fm09')),0,0,X.IMPOSTO_CREDITADO)) CSLL"),
        QStringLiteral("  FROM ("),
        QStringLiteral("              /*NOTAS DE MATERIAL*/"),
        QStringLiteral("              SELECT N.SEQUENCIAL_NOTA_ENTRADA,"),
        QStringLiteral("                     N.NOTA_ENTRADA,"),
        QStringLiteral("                     N.DATA_CRIACAO,"),
        QStringLiteral("                     N.DATA_ENTRADA,"),
        QStringLiteral("                     N.DATA_LIVRO,"),
        QStringLiteral("                     N.CODIGO_EMPRESA,"),
        QStringLiteral("                     N.SEQUENCIAL_CATEGORIA_ENTRADA,"),
        QStringLiteral(
            "                     NVL(N.CODIGO_FORNECEDOR,N.CODIGO_CLIENTE) CODIGO_FORNECEDOR,"),
        QStringLiteral(
            "                     DECODE(N.SITUACAO,'C',0,'R',0,N.VALOR_TOTAL) VALOR_TOTAL,"),
        QStringLiteral("                     T.CODIGO_TIPO_IMPOSTO,"),
        QStringLiteral("                     T.CODIGO_TIPO_TRIBUTACAO,"),
        QStringLiteral(
            "                     DECODE(N.SITUACAO,'C',0,'R',0,T.BASE_CALCULO) BASE_CALCULO,"),
        QStringLiteral("                     DECODE(N.SITUACAO,'C',0,'R',0,T.IMPOSTO_CREDITADO) "
                       "IMPOSTO_CREDITADO,"),
        QStringLiteral(
            "                     CASE WHEN "
            "DECODE(N.SITUACAO,'C',NULL,'R',NULL,T.CODIGO_NATUREZA_OPERACAO) IS NOT NULL THEN"),
        QStringLiteral("                               "
                       "DECODE(N.SITUACAO,'C',NULL,'R',NULL,T.CODIGO_NATUREZA_OPERACAO)"),
        QStringLiteral(
            "                          ELSE CAST((SELECT MAX(nvl(T2.CODIGO_NATUREZA_OPERACAO,'0')) "
            "FROM VAREK_MAT.TRIBUTACAO_ENTRADA T2 WHERE T2.SEQUENCIAL_NOTA_ENTRADA = "
            "T.SEQUENCIAL_NOTA_ENTRADA) AS CHAR(4))"),
        QStringLiteral("                     END CODIGO_NATUREZA_OPERACAO,"),
        QStringLiteral("                     NVL(F.CGC,C.CGC)||' - "
                       "'||NVL(F.RAZAO_SOCIAL,C.RAZAO_SOCIAL) RAZAO_SOCIAL,"),
        QStringLiteral("                     TI.CODIGO_TIPO_IMPOSTO_RETENCAO,"),
        QStringLiteral("                     CAE.VALOR_ICMS ICMS_TRIBUTADO,"),
        QStringLiteral("                     CAE.VALOR_ICMS_ISENTAS ICMS_ISENTO,"),
        QStringLiteral("                     CAE.VALOR_ICMS_OUTRAS ICMS_OUTRAS,"),
        QStringLiteral("                     CAE.VALOR_IPI IPI_TRIBUTADO,"),
        QStringLiteral("                     CAE.VALOR_IPI_ISENTAS IPI_ISENTO,"),
        QStringLiteral("                     CAE.VALOR_IPI_OUTRAS IPI_OUTRAS,"),
        QStringLiteral("                     CAE.BASE_CALCULO_ICMS BASE_CALCULO_ICMS,"),
        QStringLiteral("                     CAE.BASE_CALCULO_IPI BASE_CALCULO_IPI,"),
        QStringLiteral("                     CAE.VALOR_PIS PIS,"),
        QStringLiteral("                     CAE.VALOR_COFINS COFINS,"),
        QStringLiteral("                     C.TIPO_IMPOSTO_INSS,"),
        QStringLiteral("                     C.TIPO_IMPOSTO_CSLL"),
        QStringLiteral("                FROM VAREK_MAT.NOTA_ENTRADA N,"),
        QStringLiteral("                     VAREK_MAT.TRIBUTACAO_ENTRADA T,"),
        QStringLiteral("                     VAREK_MAT.FORNECEDOR F,"),
        QStringLiteral("                     VAREK_FIN.CLIENTE C,"),
        QStringLiteral("                     VAREK_MAT.CATEGORIA_NOTA_ENTRADA G,"),
        QStringLiteral("                     VAREK_FIS.EMPRESA E,"),
        QStringLiteral("                     VAREK_FIS.TIPO_IMPOSTO TI,"),
        QStringLiteral("                     VAREK_FIS.V_NOTA_ENTRADA_IMPOSTOS CAE,"),
        QStringLiteral("                     VAREK.CONFIG_VAREK C"),
        QStringLiteral(
            "               WHERE N.SEQUENCIAL_NOTA_ENTRADA       = T.SEQUENCIAL_NOTA_ENTRADA (+)"),
        QStringLiteral("                 AND N.CODIGO_EMPRESA                = E.CODIGO_EMPRESA"),
        QStringLiteral("                 AND CAE.SEQUENCIAL_NOTA = N.SEQUENCIAL_NOTA_ENTRADA"),
        QStringLiteral("                 AND T.CODIGO_NATUREZA_OPERACAO = CAE.CFOP"),
        QStringLiteral("                 AND N.CODIGO_EMPRESA = "
                       "DECODE(:CODIGO_EMPRESA,0,N.CODIGO_EMPRESA,:CODIGO_EMPRESA)"),
        QStringLiteral("                 AND N.DATA_LIVRO BETWEEN :DATA_INICIAL AND :DATA_FINAL"),
        QStringLiteral("                 AND (:FILTRAR_CFOP = 1 AND EXISTS (SELECT NUMERO"),
        QStringLiteral("                                       FROM VAREK.CLAUSULA_IN"),
        QStringLiteral("                                      WHERE CHAVE = 1"),
        QStringLiteral(
            "                                       AND NUMERO = T.CODIGO_NATUREZA_OPERACAO"),
        QStringLiteral("                                       ) OR :FILTRAR_CFOP = 0)"),
        QStringLiteral("                 AND ((:FILTRAR_DATA_CRIACAO = 1) AND "
                       "(TRUNC(N.DATA_CRIACAO) = :DATA_CRIACAO) OR (:FILTRAR_DATA_CRIACAO = 0))"),
        QStringLiteral(
            "                 AND N.SEQUENCIAL_CATEGORIA_ENTRADA = "
            "DECODE(:CATEGORIA_ENTRADA,0,N.SEQUENCIAL_CATEGORIA_ENTRADA,:CATEGORIA_ENTRADA)"),
        QStringLiteral("                 AND N.NOTA_ENTRADA = "
                       "DECODE(:NOTA_ENTRADA,0,N.NOTA_ENTRADA,:NOTA_ENTRADA)"),
        QStringLiteral("                 AND (((T.BASE_CALCULO + T.IMPOSTO_CREDITADO) <> 0) OR "
                       "(N.VALOR_TOTAL = 0))"),
        QStringLiteral("                 AND G.SEQUENCIAL_CATEGORIA_ENTRADA  = "
                       "N.SEQUENCIAL_CATEGORIA_ENTRADA"),
        QStringLiteral("                 AND ((G.LIVRO_FISCAL = 1 AND :INCLUI_LIVROS = 1) OR "
                       "(:INCLUI_LIVROS = 0))"),
        QStringLiteral("                 AND N.ORIGEM                        IN ('M','D')"),
        QStringLiteral("                 AND N.SITUACAO                      <> 'C'"),
        QStringLiteral(
            "                 AND TI.CODIGO_TIPO_IMPOSTO          = T.CODIGO_TIPO_IMPOSTO"),
        QStringLiteral("                 AND ((G.UTILIZA_PERMISSAO_USUARIO = 0) OR"),
        QStringLiteral(
            "                     ((G.UTILIZA_PERMISSAO_USUARIO = 1) AND EXISTS(SELECT 1"),
        QStringLiteral("                                                                     FROM "
                       "VAREK_MAT.CATEGORIA_ENTRADA_USUARIO U"),
        QStringLiteral("                                                                    WHERE "
                       "U.SEQUENCIAL_CATEGORIA_ENTRADA = G.SEQUENCIAL_CATEGORIA_ENTRADA"),
        QStringLiteral("                                                                      AND "
                       "U.USUARIO = USER) ))"),
        QStringLiteral("                 AND F.CODIGO_FORNECEDOR (+)        = N.CODIGO_FORNECEDOR"),
        QStringLiteral("                 AND C.CODIGO_CLIENTE (+)           = N.CODIGO_CLIENTE"),
        QStringLiteral("UNION ALL"),
        QStringLiteral("              /*NOTAS DE GADO*/"),
        QStringLiteral("              SELECT N.SEQUENCIAL_NOTA_ENTRADA,"),
        QStringLiteral("                     N.NOTA_ENTRADA,"),
        QStringLiteral("                     N.DATA_CRIACAO,"),
        QStringLiteral("                     N.DATA_ENTRADA,"),
        QStringLiteral("                     N.DATA_LIVRO,"),
        QStringLiteral("                     N.CODIGO_EMPRESA,"),
        QStringLiteral("                     N.SEQUENCIAL_CATEGORIA_ENTRADA,"),
        QStringLiteral(
            "                     NVL(N.CODIGO_FORNECEDOR, N.CODIGO_CLIENTE) CODIGO_FORNECEDOR,"),
        QStringLiteral(
            "                     DECODE(N.SITUACAO,'C',0,'R',0,N.VALOR_TOTAL) VALOR_TOTAL,"),
        QStringLiteral("                     T.CODIGO_TIPO_IMPOSTO,"),
        QStringLiteral("                     T.CODIGO_TIPO_TRIBUTACAO,"),
        QStringLiteral(
            "                     DECODE(N.SITUACAO,'C',0,'R',0,T.BASE_CALCULO) BASE_CALCULO,"),
        QStringLiteral("                     DECODE(N.SITUACAO,'C',0,'R',0,T.IMPOSTO_CREDITADO) "
                       "IMPOSTO_CREDITADO,"),
        QStringLiteral(
            "                     DECODE(N.SITUACAO,'C',NULL,'R',NULL,T.CODIGO_NATUREZA_OPERACAO) "
            "CODIGO_NATUREZA_OPERACAO,"),
        QStringLiteral("                     NVL(F.CGC,C.CGC)||' - "
                       "'||NVL(F.RAZAO_SOCIAL,C.RAZAO_SOCIAL) RAZAO_SOCIAL,"),
        QStringLiteral("                     TI.CODIGO_TIPO_IMPOSTO_RETENCAO,"),
        QStringLiteral("                     CAE.VALOR_ICMS ICMS_TRIBUTADO,"),
        QStringLiteral("                     CAE.VALOR_ICMS_ISENTAS ICMS_ISENTO,"),
        QStringLiteral("                     CAE.VALOR_ICMS_OUTRAS ICMS_OUTRAS,"),
        QStringLiteral("                     CAE.VALOR_IPI IPI_TRIBUTADO,"),
        QStringLiteral("                     CAE.VALOR_IPI_ISENTAS IPI_ISENTO,"),
        QStringLiteral("                     CAE.VALOR_IPI_OUTRAS IPI_OUTRAS,"),
        QStringLiteral("                     CAE.BASE_CALCULO_ICMS BASE_CALCULO_ICMS,"),
        QStringLiteral("                     CAE.BASE_CALCULO_IPI BASE_CALCULO_IPI,"),
        QStringLiteral("                     CAE.VALOR_PIS PIS,"),
        QStringLiteral("                     CAE.VALOR_COFINS COFINS,"),
        QStringLiteral("                     C.TIPO_IMPOSTO_INSS,"),
        QStringLiteral("                     C.TIPO_IMPOSTO_CSLL"),
        QStringLiteral("                FROM VAREK_MAT.NOTA_ENTRADA N,"),
        QStringLiteral("                     VAREK_MAT.FORNECEDOR F,"),
        QStringLiteral("                     VAREK_FIN.CLIENTE C,"),
        QStringLiteral("                     VAREK_MAT.CATEGORIA_NOTA_ENTRADA G,"),
        QStringLiteral("                     VAREK_FIS.EMPRESA E,"),
        QStringLiteral("                     VAREK_FIS.TIPO_IMPOSTO TI,"),
        QStringLiteral("                     VAREK_FIS.V_NOTA_ENTRADA_IMPOSTOS CAE,"),
        QStringLiteral("                     VAREK.CONFIG_VAREK C,"),
        QStringLiteral("                     (SELECT T1.SEQUENCIAL_NOTA_ENTRADA,"),
        QStringLiteral("                             T1.CODIGO_NATUREZA_OPERACAO,"),
        QStringLiteral("                             T1.CODIGO_TIPO_IMPOSTO,"),
        QStringLiteral("                             "
                       "DECODE(C.IMPRIME_NOTA_DEVOLUCAO,0,DECODE(NVL(P1.IMPRIME_IMPOSTO_LIVROS,1),"
                       "0,DECODE(T1.CODIGO_TIPO_IMPOSTO,1,DECODE(T1.CODIGO_TIPO_TRIBUTACAO,1,3,T1."
                       "CODIGO_TIPO_TRIBUTACAO),T1.CODIGO_TIPO_TRIBUTACAO),T1.CODIGO_TIPO_"
                       "TRIBUTACAO),T1.CODIGO_TIPO_TRIBUTACAO) CODIGO_TIPO_TRIBUTACAO,"),
        QStringLiteral(
            "                             DECODE(C.IMPRIME_NOTA_DEVOLUCAO, 0,CASE WHEN "
            "(NVL(P1.IMPRIME_IMPOSTO_LIVROS, 1) = 0) AND (N1.ORIGEM = 'F') THEN  0 ELSE "
            "NVL(DECODE(T1.CODIGO_TIPO_TRIBUTACAO, 1, T1.ALIQUOTA, NVL(T1.ALIQUOTA_ICMS_CORRESP, "
            "0)),0) END,NVL(DECODE(T1.CODIGO_TIPO_TRIBUTACAO, 1, T1.ALIQUOTA, "
            "NVL(T1.ALIQUOTA_ICMS_CORRESP, 0)), 0)) ALIQUOTA,"),
        QStringLiteral("                             SUM(T1.BASE_CALCULO) BASE_CALCULO,"),
        QStringLiteral(
            "                             "
            "SUM(DECODE(T1.CODIGO_TIPO_IMPOSTO,1,DECODE(C.IMPRIME_NOTA_DEVOLUCAO,0,DECODE(NVL(P1."
            "IMPRIME_IMPOSTO_LIVROS,1),0,0,ROUND(T1.IMPOSTO_CREDITADO,2)),ROUND(T1.IMPOSTO_"
            "CREDITADO,2)),ROUND(T1.IMPOSTO_CREDITADO,2))) IMPOSTO_CREDITADO,"),
        QStringLiteral("                             T1.OBSERVACOES"),
        QStringLiteral("                        FROM VAREK_MAT.TRIBUTACAO_ENTRADA T1,"),
        QStringLiteral("                             VAREK_MAT.NOTA_ENTRADA N1,"),
        QStringLiteral("                             VAREK_PEC.PARAMETROS P1,"),
        QStringLiteral("                             VAREK_MAT.CATEGORIA_NOTA_ENTRADA C"),
        QStringLiteral("                       WHERE T1.SEQUENCIAL_NOTA_ENTRADA      = "
                       "N1.SEQUENCIAL_NOTA_ENTRADA"),
        QStringLiteral(
            "                         AND N1.CODIGO_EMPRESA               = P1.CODIGO_EMPRESA(+)"),
        QStringLiteral("                         AND N1.SEQUENCIAL_CATEGORIA_ENTRADA = "
                       "C.SEQUENCIAL_CATEGORIA_ENTRADA"),
        QStringLiteral("                       GROUP BY T1.SEQUENCIAL_NOTA_ENTRADA,"),
        QStringLiteral("                                T1.CODIGO_NATUREZA_OPERACAO,"),
        QStringLiteral("                                T1.CODIGO_TIPO_IMPOSTO,"),
        QStringLiteral(
            "                                DECODE(C.IMPRIME_NOTA_DEVOLUCAO, 0,CASE WHEN "
            "(NVL(P1.IMPRIME_IMPOSTO_LIVROS, 1) = 0) AND (N1.ORIGEM = 'F') THEN  0 ELSE "
            "NVL(DECODE(T1.CODIGO_TIPO_TRIBUTACAO, 1, T1.ALIQUOTA, NVL(T1.ALIQUOTA_ICMS_CORRESP, "
            "0)),0) END,NVL(DECODE(T1.CODIGO_TIPO_TRIBUTACAO, 1, T1.ALIQUOTA, "
            "NVL(T1.ALIQUOTA_ICMS_CORRESP, 0)), 0)),"),
        QStringLiteral(
            "                                "
            "DECODE(C.IMPRIME_NOTA_DEVOLUCAO,0,DECODE(NVL(P1.IMPRIME_IMPOSTO_LIVROS,1),0,DECODE(T1."
            "CODIGO_TIPO_IMPOSTO,1,DECODE(T1.CODIGO_TIPO_TRIBUTACAO,1,3,T1.CODIGO_TIPO_TRIBUTACAO),"
            "T1.CODIGO_TIPO_TRIBUTACAO),T1.CODIGO_TIPO_TRIBUTACAO),T1.CODIGO_TIPO_TRIBUTACAO),"),
        QStringLiteral("                                T1.OBSERVACOES) T"),
        QStringLiteral("               WHERE N.CODIGO_EMPRESA                = E.CODIGO_EMPRESA"),
        QStringLiteral("                 AND CAE.SEQUENCIAL_NOTA = N.SEQUENCIAL_NOTA_ENTRADA"),
        QStringLiteral("                 AND T.CODIGO_NATUREZA_OPERACAO = CAE.CFOP"),
        QStringLiteral("                 AND (((T.BASE_CALCULO + T.IMPOSTO_CREDITADO) <> 0) OR "
                       "(N.VALOR_TOTAL = 0))"),
        QStringLiteral("                 AND G.SEQUENCIAL_CATEGORIA_ENTRADA  = "
                       "N.SEQUENCIAL_CATEGORIA_ENTRADA"),
        QStringLiteral("                 AND N.CODIGO_EMPRESA = "
                       "DECODE(:CODIGO_EMPRESA,0,N.CODIGO_EMPRESA,:CODIGO_EMPRESA)"),
        QStringLiteral("                 AND N.DATA_LIVRO BETWEEN :DATA_INICIAL AND :DATA_FINAL"),
        QStringLiteral("                 AND (:FILTRAR_CFOP = 1 AND EXISTS (SELECT NUMERO"),
        QStringLiteral("                      FROM VAREK.CLAUSULA_IN"),
        QStringLiteral("                     WHERE CHAVE = 1"),
        QStringLiteral("                      AND NUMERO = T.CODIGO_NATUREZA_OPERACAO"),
        QStringLiteral("                      ) OR :FILTRAR_CFOP = 0)"),
        QStringLiteral(
            "                 AND N.SEQUENCIAL_CATEGORIA_ENTRADA = "
            "DECODE(:CATEGORIA_ENTRADA,0,N.SEQUENCIAL_CATEGORIA_ENTRADA,:CATEGORIA_ENTRADA)"),
        QStringLiteral("                 AND N.NOTA_ENTRADA = "
                       "DECODE(:NOTA_ENTRADA,0,N.NOTA_ENTRADA,:NOTA_ENTRADA)"),
        QStringLiteral("                 AND ((:FILTRAR_DATA_CRIACAO = 1) AND "
                       "(TRUNC(N.DATA_CRIACAO) = :DATA_CRIACAO) OR (:FILTRAR_DATA_CRIACAO = 0))"),
        QStringLiteral("                 AND N.ORIGEM                        IN ('F', 'E')"),
        QStringLiteral("                 AND ((G.LIVRO_FISCAL = 1 AND :INCLUI_LIVROS = 1) OR "
                       "(:INCLUI_LIVROS = 0))"),
        QStringLiteral(
            "                 AND N.SEQUENCIAL_NOTA_ENTRADA       = T.SEQUENCIAL_NOTA_ENTRADA"),
        QStringLiteral(
            "                 AND TI.CODIGO_TIPO_IMPOSTO          = T.CODIGO_TIPO_IMPOSTO"),
        QStringLiteral("                 AND ((G.UTILIZA_PERMISSAO_USUARIO = 0) OR"),
        QStringLiteral(
            "                     ((G.UTILIZA_PERMISSAO_USUARIO = 1) AND EXISTS(SELECT 1"),
        QStringLiteral("                                                                     FROM "
                       "VAREK_MAT.CATEGORIA_ENTRADA_USUARIO U"),
        QStringLiteral("                                                                    WHERE "
                       "U.SEQUENCIAL_CATEGORIA_ENTRADA = G.SEQUENCIAL_CATEGORIA_ENTRADA"),
        QStringLiteral("                                                                      AND "
                       "U.USUARIO = USER) ))"),
        QStringLiteral("                 AND F.CODIGO_FORNECEDOR (+)        = N.CODIGO_FORNECEDOR"),
        QStringLiteral("                 AND C.CODIGO_CLIENTE (+)           = N.CODIGO_CLIENTE"),
        QStringLiteral("    ) X"),
        QStringLiteral("WHERE X.CODIGO_FORNECEDOR = "
                       "DECODE(:CODIGO_FORNECEDOR,0,X.CODIGO_FORNECEDOR,:CODIGO_FORNECEDOR)"),
        QStringLiteral("GROUP BY X.CODIGO_EMPRESA,"),
        QStringLiteral("         X.DATA_LIVRO,"),
        QStringLiteral("         X.NOTA_ENTRADA,"),
        QStringLiteral("         X.SEQUENCIAL_NOTA_ENTRADA,"),
        QStringLiteral("         X.SEQUENCIAL_CATEGORIA_ENTRADA,"),
        QStringLiteral("         X.CODIGO_FORNECEDOR,"),
        QStringLiteral("         X.RAZAO_SOCIAL,"),
        QStringLiteral("         X.CODIGO_NATUREZA_OPERACAO,"),
        QStringLiteral("         X.VALOR_TOTAL,"),
        QStringLiteral("         X.ICMS_TRIBUTADO,"),
        QStringLiteral("         X.ICMS_ISENTO,"),
        QStringLiteral("         X.ICMS_OUTRAS,"),
        QStringLiteral("         X.IPI_TRIBUTADO,"),
        QStringLiteral("         X.IPI_ISENTO,"),
        QStringLiteral("         X.IPI_OUTRAS,"),
        QStringLiteral("         X.BASE_CALCULO_ICMS,"),
        QStringLiteral("         X.BASE_CALCULO_IPI,"),
        QStringLiteral("         X.PIS,"),
        QStringLiteral("         X.COFINS"),
        QStringLiteral("ORDER BY X.DATA_LIVRO,"),
        QStringLiteral("         X.NOTA_ENTRADA,"),
        QStringLiteral("         X.SEQUENCIAL_NOTA_ENTRADA,"),
        QStringLiteral("         X.RAZAO_SOCIAL,"),
        QStringLiteral("         X.CODIGO_NATUREZA_OPERACAO,"),
        QStringLiteral("         X.VALOR_TOTAL"),
    };
    return lines;
}

const QStringList& resumoCfopSql() {
    static const QStringList lines{
        QStringLiteral("select /*PRG# 8095*/ sum(t.base_calculo) base_calculo,"),
        QStringLiteral("       sum(t.imposto_creditado) valor_imposto,"),
        QStringLiteral("       t.codigo_tipo_imposto,"),
        QStringLiteral("       t.aliquota"),
        QStringLiteral("  from varek_mat.tributacao_entrada t"),
        QStringLiteral(" where t.sequencial_nota_entrada = :sequencial_nota_entrada"),
        QStringLiteral("   and t.codigo_natureza_operacao = :codigo_natureza_operacao"),
        QStringLiteral("   and t.codigo_tipo_tributacao = 1"),
        QStringLiteral("   and t.codigo_tipo_imposto in (1,2)"),
        QStringLiteral("group by t.codigo_tipo_imposto,"),
        QStringLiteral("         t.aliquota"),
        QStringLiteral(" having sum(t.imposto_creditado) > 0"),
        QStringLiteral("order by t.codigo_tipo_imposto,"),
        QStringLiteral("         t.aliquota"),
    };
    return lines;
}

const QStringList& resumoGeralSql() {
    static const QStringList lines{
        QStringLiteral("SELECT /*PRG# 8095*/"),
        QStringLiteral("       X.CODIGO_NATUREZA_OPERACAO,"),
        QStringLiteral("       NVL(SUM(X.BASE_CALCULO_ICMS),0) TRIBUTADAS,"),
        QStringLiteral("       NVL(SUM(X.VALOR_ICMS),0) ICMS,"),
        QStringLiteral("       NVL(SUM(X.VALOR_ICMS_ISENTAS),0) ISENTAS,"),
        QStringLiteral("       NVL(SUM(X.VALOR_ICMS_OUTRAS),0) OUTRAS,"),
        QStringLiteral("       NVL(SUM(X.VALOR_IPI),0) IPI,"),
        QStringLiteral("       NVL(SUM(X.DIFERENCA),0) DIFERENCA,"),
        QStringLiteral("       NVL(SUM(X.VALOR_CONTABIL),0)  VALOR_TOTAL,"),
        QStringLiteral("       1 QUEBRA"),
        QStringLiteral("  FROM ("),
        QStringLiteral("        SELECT N.CODIGO_EMPRESA,"),
        QStringLiteral("               N.SEQUENCIAL_NOTA_ENTRADA,"),
        QStringLiteral("               CAE.VALOR_CONTABIL,"),
        QStringLiteral("               CAE.BASE_CALCULO_ICMS,"),
        QStringLiteral("               CAE.VALOR_ICMS,"),
        QStringLiteral("               CAE.VALOR_ICMS_ISENTAS,"),
        QStringLiteral("               CAE.VALOR_ICMS_OUTRAS,"),
        QStringLiteral("               CAE.VALOR_IPI,"),
        QStringLiteral("               "
                       "SUM(DECODE(T.CODIGO_TIPO_IMPOSTO,1,DECODE(T.CODIGO_TIPO_TRIBUTACAO,4,T."
                       "BASE_CALCULO))) DIFERENCA,"),
        QStringLiteral(
            "               TRIM(DECODE(TRUNC(T.CODIGO_NATUREZA_OPERACAO - "
            "TRUNC(T.CODIGO_NATUREZA_OPERACAO), 1), 0, TRUNC(T.CODIGO_NATUREZA_OPERACAO),"),
        QStringLiteral(
            "                                                                                      "
            "                  TRUNC(T.CODIGO_NATUREZA_OPERACAO,1))) CODIGO_NATUREZA_OPERACAO"),
        QStringLiteral("          FROM VAREK_MAT.TRIBUTACAO_ENTRADA T,"),
        QStringLiteral("               VAREK_MAT.NOTA_ENTRADA N,"),
        QStringLiteral("               VAREK_FIS.EMPRESA E,"),
        QStringLiteral("               VAREK_MAT.CATEGORIA_NOTA_ENTRADA G,"),
        QStringLiteral("               VAREK_PEC.PARAMETROS PR,"),
        QStringLiteral("               VAREK_FIS.V_NOTA_ENTRADA_IMPOSTOS CAE"),
        QStringLiteral("         WHERE T.SEQUENCIAL_NOTA_ENTRADA                  = "
                       "N.SEQUENCIAL_NOTA_ENTRADA"),
        QStringLiteral(
            "           AND N.CODIGO_EMPRESA                           = E.CODIGO_EMPRESA"),
        QStringLiteral(
            "           AND N.SITUACAO                                 NOT IN  ('C','R')"),
        QStringLiteral("           AND G.SEQUENCIAL_CATEGORIA_ENTRADA             = "
                       "N.SEQUENCIAL_CATEGORIA_ENTRADA"),
        QStringLiteral(
            "           AND N.CODIGO_EMPRESA                           = PR.CODIGO_EMPRESA (+)"),
        QStringLiteral("           AND G.ISENTA_VALOR_CONTABIL                    <> 1"),
        QStringLiteral("           AND T.CODIGO_TIPO_IMPOSTO                      IN (1,2)"),
        QStringLiteral("           AND N.DATA_LIVRO                               BETWEEN "
                       ":DATA_INICIAL AND :DATA_FINAL"),
        QStringLiteral("           AND CAE.SEQUENCIAL_NOTA (+)                    = "
                       "N.SEQUENCIAL_NOTA_ENTRADA"),
        QStringLiteral("           AND CAE.CODIGO_EMPRESA                         = "
                       "DECODE(:CODIGO_EMPRESA, 0, CAE.CODIGO_EMPRESA, :CODIGO_EMPRESA)"),
        QStringLiteral("           AND CAE.DATA_SAIDA_ENTRADA                     BETWEEN "
                       ":DATA_INICIAL AND :DATA_FINAL"),
        QStringLiteral("           AND T.CODIGO_NATUREZA_OPERACAO                 = CAE.CFOP"),
        QStringLiteral("           AND ("),
        QStringLiteral("                (:FILTRAR_DATA_CRIACAO = 0)"),
        QStringLiteral("            OR  (:FILTRAR_DATA_CRIACAO = 1) AND (TRUNC(N.DATA_CRIACAO) = "
                       ":DATA_CRIACAO)"),
        QStringLiteral("               )"),
        QStringLiteral("           AND ("),
        QStringLiteral("                (G.LIVRO_FISCAL = 1 AND :INCLUI_LIVROS = 1)"),
        QStringLiteral("            OR  (:INCLUI_LIVROS = 0)"),
        QStringLiteral("               )"),
        QStringLiteral("           AND ("),
        QStringLiteral("                ((T.BASE_CALCULO + T.IMPOSTO_CREDITADO)  <> 0)"),
        QStringLiteral("            OR  (N.VALOR_TOTAL = 0)"),
        QStringLiteral("               )"),
        QStringLiteral("           AND ((G.UTILIZA_PERMISSAO_USUARIO = 0) OR"),
        QStringLiteral("               ((G.UTILIZA_PERMISSAO_USUARIO = 1) AND EXISTS(SELECT 1"),
        QStringLiteral("                                                               FROM "
                       "VAREK_MAT.CATEGORIA_ENTRADA_USUARIO U"),
        QStringLiteral("                                                              WHERE "
                       "U.SEQUENCIAL_CATEGORIA_ENTRADA = G.SEQUENCIAL_CATEGORIA_ENTRADA"),
        QStringLiteral("                                                                AND "
                       "U.USUARIO = USER) ))"),
        QStringLiteral("           AND N.NOTA_ENTRADA                             = "
                       "DECODE(:NOTA_ENTRADA, 0, N.NOTA_ENTRADA, :NOTA_ENTRADA)"),
        QStringLiteral(
            "           AND N.SEQUENCIAL_CATEGORIA_ENTRADA             = "
            "DECODE(:CATEGORIA_ENTRADA, 0, N.SEQUENCIAL_CATEGORIA_ENTRADA, :CATEGORIA_ENTRADA)"),
        QStringLiteral("           AND N.CODIGO_EMPRESA                           = "
                       "DECODE(:CODIGO_EMPRESA, 0, N.CODIGO_EMPRESA, :CODIGO_EMPRESA)"),
        QStringLiteral("           AND NVL(N.CODIGO_FORNECEDOR, N.CODIGO_CLIENTE) = "
                       "DECODE(:CODIGO_FORNECEDOR, 0, NVL(N.CODIGO_FORNECEDOR, N.CODIGO_CLIENTE), "
                       ":CODIGO_FORNECEDOR)"),
        QStringLiteral("          AND (:FILTRAR_CFOP = 1 AND EXISTS(SELECT NUMERO"),
        QStringLiteral("                                              FROM VAREK.CLAUSULA_IN"),
        QStringLiteral("                                              WHERE CHAVE = 1"),
        QStringLiteral("                                                AND  NUMERO = "
                       "T.CODIGO_NATUREZA_OPERACAO"),
        QStringLiteral("                                           )"),
        QStringLiteral("                     OR :FILTRAR_CFOP = 0"),
        QStringLiteral("              )"),
        QStringLiteral(
            "         GROUP BY DECODE(TRUNC(T.CODIGO_NATUREZA_OPERACAO - "
            "TRUNC(T.CODIGO_NATUREZA_OPERACAO), 1) , 0, TRUNC(T.CODIGO_NATUREZA_OPERACAO),"),
        QStringLiteral("                                                                           "
                       "                            TRUNC(T.CODIGO_NATUREZA_OPERACAO, 1)),"),
        QStringLiteral("               N.CODIGO_EMPRESA,"),
        QStringLiteral("               N.SEQUENCIAL_NOTA_ENTRADA,"),
        QStringLiteral("               CAE.VALOR_CONTABIL,"),
        QStringLiteral("               CAE.BASE_CALCULO_ICMS,"),
        QStringLiteral("               CAE.VALOR_ICMS,"),
        QStringLiteral("               CAE.VALOR_ICMS_ISENTAS,"),
        QStringLiteral("               CAE.VALOR_ICMS_OUTRAS,"),
        QStringLiteral("               CAE.VALOR_IPI"),
        QStringLiteral("       ) X"),
        QStringLiteral(" GROUP BY CODIGO_NATUREZA_OPERACAO"),
        QStringLiteral(" ORDER BY X.CODIGO_NATUREZA_OPERACAO"),
    };
    return lines;
}

namespace {

void bindDate(db::Param& param, const std::optional<core::DateTime>& date) {
    param.setAsDate(date.value_or(core::DateTime()));
    if (!date)
        param.clear();
}

} // namespace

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
