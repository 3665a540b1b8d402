// The statements of the product run through the layer: the report's main query and its two
// summaries, the filter window's lookups and checks, the shared routines and the session set-up.

#include "fixture.h"
#include "platform/core/datetime.h"
#include "platform/db/hook.h"
#include "platform/db/query.h"

#include <sqlite3.h>

namespace dbtest {
namespace {

const char* const kEmpresas = R"SQL(select /*PRG# 8095*/ * from(
select codigo_empresa "Empresa",
'('||to_char(codigo_empresa,'09')||') '||razao_social "Razão Social"
from varek_fis.empresa
where empresa.codigo_empresa in (select codigo_empresa from varek.empresas_permitidas)
UNION ALL SELECT 0 "Empresa", '< Todas >' "Razão Social" from dual )
order by "Razão Social")SQL";

const char* const kFornecedores = R"SQL(select /*PRG# 8095*/ distinct * from(
select codigo_fornecedor "Fornecedor/Cliente",
razao_social "Razão Social"
from varek_mat.fornecedor
union all
select codigo_cliente "Fornecedor/Cliente",
razao_social "Razão Social"
from varek_fin.cliente
Union all
select 0 "Fornecedor", '< Todos >' from dual ) order by "Razão Social")SQL";

const char* const kCategorias = R"SQL(select /*PRG# 8095*/ * from (
select sequencial_categoria_entrada "Código",
descricao "Descrição" from varek_mat.categoria_nota_entrada g
where ((g.utiliza_permissao_usuario = 0) or
((g.utiliza_permissao_usuario = 1) and exists(select 1
from varek_mat.categoria_entrada_usuario u
where u.sequencial_categoria_entrada = g.sequencial_categoria_entrada
and u.usuario = user) ))
union all
select 0 "Código", '< Todas >' "Descrição" from dual
) order by "Descrição")SQL";

const char* const kPermissao = R"SQL(select sequencial_categoria_entrada
from varek_mat.categoria_entrada_usuario
where sequencial_categoria_entrada = :sequencial_categoria_entrada and usuario = USER)SQL";

const char* const kCfops = R"SQL(select  /*PRG# 8095*/  codigo_natureza_operacao CFOP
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
ORDER BY tabela.codigo_natureza_operacao)SQL";

const char* const kRelatorio = R"SQL(SELECT /*+ MATERIALIZE */ X.SEQUENCIAL_NOTA_ENTRADA,
       :INCLUI_LIVROS incluirlivrosFiscais,
       X.NOTA_ENTRADA,
       X.DATA_LIVRO,
       X.VALOR_TOTAL,
       TRIM(DECODE( TRUNC(X.codigo_natureza_operacao - trunc(X.codigo_natureza_operacao),1) ,
             0, TRUNC(X.codigo_natureza_operacao),
             TRUNC(X.codigo_natureza_operacao,1))) CODIGO_NATUREZA_OPERACAO,
       SUBSTR(X.RAZAO_SOCIAL,1,37) RAZAO_SOCIAL,
       X.CODIGO_EMPRESA,
       X.SEQUENCIAL_CATEGORIA_ENTRADA,
       X.CODIGO_FORNECEDOR,
       to_char(:DATA_INICIAL,'dd/mm/yyyy') ||' a '|| to_char(:DATA_FINAL,'dd/mm/yyyy') Periodo,
       to_char(:DATA_CRIACAO,'dd/mm/yyyy') DATA_CRIACAO,
       trim(user) usuario,
       DECODE(:CODIGO_EMPRESA,0,'< Todas >', (SELECT E.CODIGO_EMPRESA||' - '||E.RAZAO_SOCIAL FROM VAREK_FIS.EMPRESA E WHERE CODIGO_EMPRESA = :CODIGO_EMPRESA) ) DESC_EMPRESA,
       DECODE(:CODIGO_EMPRESA,0,'< Todas >', (SELECT E.CGC FROM VAREK_FIS.EMPRESA E WHERE CODIGO_EMPRESA = :CODIGO_EMPRESA) ) CNPJ_EMPRESA,
       DECODE(:CATEGORIA_ENTRADA,0,'< Todas >', (SELECT C.SEQUENCIAL_CATEGORIA_ENTRADA||' - '||C.DESCRICAO FROM VAREK_MAT.CATEGORIA_NOTA_ENTRADA C WHERE :CATEGORIA_ENTRADA = C.SEQUENCIAL_CATEGORIA_ENTRADA)) CATEGORIA,
       DECODE(:CODIGO_FORNECEDOR,0,'< Todos >', X.RAZAO_SOCIAL) DESCRICAO_FORNECEDOR,
       X.ICMS_TRIBUTADO,
       X.ICMS_ISENTO,
       X.ICMS_OUTRAS,
       X.IPI_TRIBUTADO,
       X.IPI_ISENTO,
       X.IPI_OUTRAS,
       X.BASE_CALCULO_ICMS BASE_CALCULO_ICMS,
       X.BASE_CALCULO_IPI BASE_CALCULO_IPI,
       X.PIS,
       X.COFINS,
       SUM(DECODE( NVL(X.CODIGO_TIPO_IMPOSTO_RETENCAO,X.CODIGO_TIPO_IMPOSTO) ,5,X.IMPOSTO_CREDITADO)) IRRF,
       SUM(DECODE( NVL(X.CODIGO_TIPO_IMPOSTO_RETENCAO,X.CODIGO_TIPO_IMPOSTO) ,11,X.IMPOSTO_CREDITADO)) ISSQN,
       SUM(DECODE(INSTR(NVL(X.TIPO_IMPOSTO_INSS, '06'), TO_CHAR(NVL(   NVL(X.CODIGO_TIPO_IMPOSTO_RETENCAO,X.CODIGO_TIPO_IMPOSTO)   ,1), 'fm09')),0,0,X.IMPOSTO_CREDITADO)) INSS,
       SUM(DECODE(INSTR(NVL(X.TIPO_IMPOSTO_CSLL, '13'), TO_CHAR(NVL(   NVL(X.CODIGO_TIPO_IMPOSTO_RETENCAO,X.CODIGO_TIPO_IMPOSTO)   ,1), 'fm09')),0,0,X.IMPOSTO_CREDITADO)) CSLL
  FROM (
              /*NOTAS DE MATERIAL*/
              SELECT N.SEQUENCIAL_NOTA_ENTRADA,
                     N.NOTA_ENTRADA,
                     N.DATA_CRIACAO,
                     N.DATA_ENTRADA,
                     N.DATA_LIVRO,
                     N.CODIGO_EMPRESA,
                     N.SEQUENCIAL_CATEGORIA_ENTRADA,
                     NVL(N.CODIGO_FORNECEDOR,N.CODIGO_CLIENTE) CODIGO_FORNECEDOR,
                     DECODE(N.SITUACAO,'C',0,'R',0,N.VALOR_TOTAL) VALOR_TOTAL,
                     T.CODIGO_TIPO_IMPOSTO,
                     T.CODIGO_TIPO_TRIBUTACAO,
                     DECODE(N.SITUACAO,'C',0,'R',0,T.BASE_CALCULO) BASE_CALCULO,
                     DECODE(N.SITUACAO,'C',0,'R',0,T.IMPOSTO_CREDITADO) IMPOSTO_CREDITADO,
                     CASE WHEN DECODE(N.SITUACAO,'C',NULL,'R',NULL,T.CODIGO_NATUREZA_OPERACAO) IS NOT NULL THEN
                               DECODE(N.SITUACAO,'C',NULL,'R',NULL,T.CODIGO_NATUREZA_OPERACAO)
                          ELSE CAST((SELECT MAX(nvl(T2.CODIGO_NATUREZA_OPERACAO,'0')) FROM VAREK_MAT.TRIBUTACAO_ENTRADA T2 WHERE T2.SEQUENCIAL_NOTA_ENTRADA = T.SEQUENCIAL_NOTA_ENTRADA) AS CHAR(4))
                     END CODIGO_NATUREZA_OPERACAO,
                     NVL(F.CGC,C.CGC)||' - '||NVL(F.RAZAO_SOCIAL,C.RAZAO_SOCIAL) RAZAO_SOCIAL,
                     TI.CODIGO_TIPO_IMPOSTO_RETENCAO,
                     CAE.VALOR_ICMS ICMS_TRIBUTADO,
                     CAE.VALOR_ICMS_ISENTAS ICMS_ISENTO,
                     CAE.VALOR_ICMS_OUTRAS ICMS_OUTRAS,
                     CAE.VALOR_IPI IPI_TRIBUTADO,
                     CAE.VALOR_IPI_ISENTAS IPI_ISENTO,
                     CAE.VALOR_IPI_OUTRAS IPI_OUTRAS,
                     CAE.BASE_CALCULO_ICMS BASE_CALCULO_ICMS,
                     CAE.BASE_CALCULO_IPI BASE_CALCULO_IPI,
                     CAE.VALOR_PIS PIS,
                     CAE.VALOR_COFINS COFINS,
                     C.TIPO_IMPOSTO_INSS,
                     C.TIPO_IMPOSTO_CSLL
                FROM VAREK_MAT.NOTA_ENTRADA N,
                     VAREK_MAT.TRIBUTACAO_ENTRADA T,
                     VAREK_MAT.FORNECEDOR F,
                     VAREK_FIN.CLIENTE C,
                     VAREK_MAT.CATEGORIA_NOTA_ENTRADA G,
                     VAREK_FIS.EMPRESA E,
                     VAREK_FIS.TIPO_IMPOSTO TI,
                     VAREK_FIS.V_NOTA_ENTRADA_IMPOSTOS CAE,
                     VAREK.CONFIG_VAREK C
               WHERE N.SEQUENCIAL_NOTA_ENTRADA       = T.SEQUENCIAL_NOTA_ENTRADA (+)
                 AND N.CODIGO_EMPRESA                = E.CODIGO_EMPRESA
                 AND CAE.SEQUENCIAL_NOTA = N.SEQUENCIAL_NOTA_ENTRADA
                 AND T.CODIGO_NATUREZA_OPERACAO = CAE.CFOP
                 AND N.CODIGO_EMPRESA = DECODE(:CODIGO_EMPRESA,0,N.CODIGO_EMPRESA,:CODIGO_EMPRESA)
                 AND N.DATA_LIVRO BETWEEN :DATA_INICIAL AND :DATA_FINAL
                 AND (:FILTRAR_CFOP = 1 AND EXISTS (SELECT NUMERO
                                       FROM VAREK.CLAUSULA_IN
                                      WHERE CHAVE = 1
                                       AND NUMERO = T.CODIGO_NATUREZA_OPERACAO
                                       ) OR :FILTRAR_CFOP = 0)
                 AND ((:FILTRAR_DATA_CRIACAO = 1) AND (TRUNC(N.DATA_CRIACAO) = :DATA_CRIACAO) OR (:FILTRAR_DATA_CRIACAO = 0))
                 AND N.SEQUENCIAL_CATEGORIA_ENTRADA = DECODE(:CATEGORIA_ENTRADA,0,N.SEQUENCIAL_CATEGORIA_ENTRADA,:CATEGORIA_ENTRADA)
                 AND N.NOTA_ENTRADA = DECODE(:NOTA_ENTRADA,0,N.NOTA_ENTRADA,:NOTA_ENTRADA)
                 AND (((T.BASE_CALCULO + T.IMPOSTO_CREDITADO) <> 0) OR (N.VALOR_TOTAL = 0))
                 AND G.SEQUENCIAL_CATEGORIA_ENTRADA  = N.SEQUENCIAL_CATEGORIA_ENTRADA
                 AND ((G.LIVRO_FISCAL = 1 AND :INCLUI_LIVROS = 1) OR (:INCLUI_LIVROS = 0))
                 AND N.ORIGEM                        IN ('M','D')
                 AND N.SITUACAO                      <> 'C'
                 AND TI.CODIGO_TIPO_IMPOSTO          = T.CODIGO_TIPO_IMPOSTO
                 AND ((G.UTILIZA_PERMISSAO_USUARIO = 0) OR
                     ((G.UTILIZA_PERMISSAO_USUARIO = 1) AND EXISTS(SELECT 1
                                                                     FROM VAREK_MAT.CATEGORIA_ENTRADA_USUARIO U
                                                                    WHERE U.SEQUENCIAL_CATEGORIA_ENTRADA = G.SEQUENCIAL_CATEGORIA_ENTRADA
                                                                      AND U.USUARIO = USER) ))
                 AND F.CODIGO_FORNECEDOR (+)        = N.CODIGO_FORNECEDOR
                 AND C.CODIGO_CLIENTE (+)           = N.CODIGO_CLIENTE
UNION ALL
              /*NOTAS DE GADO*/
              SELECT N.SEQUENCIAL_NOTA_ENTRADA,
                     N.NOTA_ENTRADA,
                     N.DATA_CRIACAO,
                     N.DATA_ENTRADA,
                     N.DATA_LIVRO,
                     N.CODIGO_EMPRESA,
                     N.SEQUENCIAL_CATEGORIA_ENTRADA,
                     NVL(N.CODIGO_FORNECEDOR, N.CODIGO_CLIENTE) CODIGO_FORNECEDOR,
                     DECODE(N.SITUACAO,'C',0,'R',0,N.VALOR_TOTAL) VALOR_TOTAL,
                     T.CODIGO_TIPO_IMPOSTO,
                     T.CODIGO_TIPO_TRIBUTACAO,
                     DECODE(N.SITUACAO,'C',0,'R',0,T.BASE_CALCULO) BASE_CALCULO,
                     DECODE(N.SITUACAO,'C',0,'R',0,T.IMPOSTO_CREDITADO) IMPOSTO_CREDITADO,
                     DECODE(N.SITUACAO,'C',NULL,'R',NULL,T.CODIGO_NATUREZA_OPERACAO) CODIGO_NATUREZA_OPERACAO,
                     NVL(F.CGC,C.CGC)||' - '||NVL(F.RAZAO_SOCIAL,C.RAZAO_SOCIAL) RAZAO_SOCIAL,
                     TI.CODIGO_TIPO_IMPOSTO_RETENCAO,
                     CAE.VALOR_ICMS ICMS_TRIBUTADO,
                     CAE.VALOR_ICMS_ISENTAS ICMS_ISENTO,
                     CAE.VALOR_ICMS_OUTRAS ICMS_OUTRAS,
                     CAE.VALOR_IPI IPI_TRIBUTADO,
                     CAE.VALOR_IPI_ISENTAS IPI_ISENTO,
                     CAE.VALOR_IPI_OUTRAS IPI_OUTRAS,
                     CAE.BASE_CALCULO_ICMS BASE_CALCULO_ICMS,
                     CAE.BASE_CALCULO_IPI BASE_CALCULO_IPI,
                     CAE.VALOR_PIS PIS,
                     CAE.VALOR_COFINS COFINS,
                     C.TIPO_IMPOSTO_INSS,
                     C.TIPO_IMPOSTO_CSLL
                FROM VAREK_MAT.NOTA_ENTRADA N,
                     VAREK_MAT.FORNECEDOR F,
                     VAREK_FIN.CLIENTE C,
                     VAREK_MAT.CATEGORIA_NOTA_ENTRADA G,
                     VAREK_FIS.EMPRESA E,
                     VAREK_FIS.TIPO_IMPOSTO TI,
                     VAREK_FIS.V_NOTA_ENTRADA_IMPOSTOS CAE,
                     VAREK.CONFIG_VAREK C,
                     (SELECT T1.SEQUENCIAL_NOTA_ENTRADA,
                             T1.CODIGO_NATUREZA_OPERACAO,
                             T1.CODIGO_TIPO_IMPOSTO,
                             DECODE(C.IMPRIME_NOTA_DEVOLUCAO,0,DECODE(NVL(P1.IMPRIME_IMPOSTO_LIVROS,1),0,DECODE(T1.CODIGO_TIPO_IMPOSTO,1,DECODE(T1.CODIGO_TIPO_TRIBUTACAO,1,3,T1.CODIGO_TIPO_TRIBUTACAO),T1.CODIGO_TIPO_TRIBUTACAO),T1.CODIGO_TIPO_TRIBUTACAO),T1.CODIGO_TIPO_TRIBUTACAO) CODIGO_TIPO_TRIBUTACAO,
                             DECODE(C.IMPRIME_NOTA_DEVOLUCAO, 0,CASE WHEN (NVL(P1.IMPRIME_IMPOSTO_LIVROS, 1) = 0) AND (N1.ORIGEM = 'F') THEN  0 ELSE NVL(DECODE(T1.CODIGO_TIPO_TRIBUTACAO, 1, T1.ALIQUOTA, NVL(T1.ALIQUOTA_ICMS_CORRESP, 0)),0) END,NVL(DECODE(T1.CODIGO_TIPO_TRIBUTACAO, 1, T1.ALIQUOTA, NVL(T1.ALIQUOTA_ICMS_CORRESP, 0)), 0)) ALIQUOTA,
                             SUM(T1.BASE_CALCULO) BASE_CALCULO,
                             SUM(DECODE(T1.CODIGO_TIPO_IMPOSTO,1,DECODE(C.IMPRIME_NOTA_DEVOLUCAO,0,DECODE(NVL(P1.IMPRIME_IMPOSTO_LIVROS,1),0,0,ROUND(T1.IMPOSTO_CREDITADO,2)),ROUND(T1.IMPOSTO_CREDITADO,2)),ROUND(T1.IMPOSTO_CREDITADO,2))) IMPOSTO_CREDITADO,
                             T1.OBSERVACOES
                        FROM VAREK_MAT.TRIBUTACAO_ENTRADA T1,
                             VAREK_MAT.NOTA_ENTRADA N1,
                             VAREK_PEC.PARAMETROS P1,
                             VAREK_MAT.CATEGORIA_NOTA_ENTRADA C
                       WHERE T1.SEQUENCIAL_NOTA_ENTRADA      = N1.SEQUENCIAL_NOTA_ENTRADA
                         AND N1.CODIGO_EMPRESA               = P1.CODIGO_EMPRESA(+)
                         AND N1.SEQUENCIAL_CATEGORIA_ENTRADA = C.SEQUENCIAL_CATEGORIA_ENTRADA
                       GROUP BY T1.SEQUENCIAL_NOTA_ENTRADA,
                                T1.CODIGO_NATUREZA_OPERACAO,
                                T1.CODIGO_TIPO_IMPOSTO,
                                DECODE(C.IMPRIME_NOTA_DEVOLUCAO, 0,CASE WHEN (NVL(P1.IMPRIME_IMPOSTO_LIVROS, 1) = 0) AND (N1.ORIGEM = 'F') THEN  0 ELSE NVL(DECODE(T1.CODIGO_TIPO_TRIBUTACAO, 1, T1.ALIQUOTA, NVL(T1.ALIQUOTA_ICMS_CORRESP, 0)),0) END,NVL(DECODE(T1.CODIGO_TIPO_TRIBUTACAO, 1, T1.ALIQUOTA, NVL(T1.ALIQUOTA_ICMS_CORRESP, 0)), 0)),
                                DECODE(C.IMPRIME_NOTA_DEVOLUCAO,0,DECODE(NVL(P1.IMPRIME_IMPOSTO_LIVROS,1),0,DECODE(T1.CODIGO_TIPO_IMPOSTO,1,DECODE(T1.CODIGO_TIPO_TRIBUTACAO,1,3,T1.CODIGO_TIPO_TRIBUTACAO),T1.CODIGO_TIPO_TRIBUTACAO),T1.CODIGO_TIPO_TRIBUTACAO),T1.CODIGO_TIPO_TRIBUTACAO),
                                T1.OBSERVACOES) T
               WHERE N.CODIGO_EMPRESA                = E.CODIGO_EMPRESA
                 AND CAE.SEQUENCIAL_NOTA = N.SEQUENCIAL_NOTA_ENTRADA
                 AND T.CODIGO_NATUREZA_OPERACAO = CAE.CFOP
                 AND (((T.BASE_CALCULO + T.IMPOSTO_CREDITADO) <> 0) OR (N.VALOR_TOTAL = 0))
                 AND G.SEQUENCIAL_CATEGORIA_ENTRADA  = N.SEQUENCIAL_CATEGORIA_ENTRADA
                 AND N.CODIGO_EMPRESA = DECODE(:CODIGO_EMPRESA,0,N.CODIGO_EMPRESA,:CODIGO_EMPRESA)
                 AND N.DATA_LIVRO BETWEEN :DATA_INICIAL AND :DATA_FINAL
                 AND (:FILTRAR_CFOP = 1 AND EXISTS (SELECT NUMERO
                      FROM VAREK.CLAUSULA_IN
                     WHERE CHAVE = 1
                      AND NUMERO = T.CODIGO_NATUREZA_OPERACAO
                      ) OR :FILTRAR_CFOP = 0)
                 AND N.SEQUENCIAL_CATEGORIA_ENTRADA = DECODE(:CATEGORIA_ENTRADA,0,N.SEQUENCIAL_CATEGORIA_ENTRADA,:CATEGORIA_ENTRADA)
                 AND N.NOTA_ENTRADA = DECODE(:NOTA_ENTRADA,0,N.NOTA_ENTRADA,:NOTA_ENTRADA)
                 AND ((:FILTRAR_DATA_CRIACAO = 1) AND (TRUNC(N.DATA_CRIACAO) = :DATA_CRIACAO) OR (:FILTRAR_DATA_CRIACAO = 0))
                 AND N.ORIGEM                        IN ('F', 'E')
                 AND ((G.LIVRO_FISCAL = 1 AND :INCLUI_LIVROS = 1) OR (:INCLUI_LIVROS = 0))
                 AND N.SEQUENCIAL_NOTA_ENTRADA       = T.SEQUENCIAL_NOTA_ENTRADA
                 AND TI.CODIGO_TIPO_IMPOSTO          = T.CODIGO_TIPO_IMPOSTO
                 AND ((G.UTILIZA_PERMISSAO_USUARIO = 0) OR
                     ((G.UTILIZA_PERMISSAO_USUARIO = 1) AND EXISTS(SELECT 1
                                                                     FROM VAREK_MAT.CATEGORIA_ENTRADA_USUARIO U
                                                                    WHERE U.SEQUENCIAL_CATEGORIA_ENTRADA = G.SEQUENCIAL_CATEGORIA_ENTRADA
                                                                      AND U.USUARIO = USER) ))
                 AND F.CODIGO_FORNECEDOR (+)        = N.CODIGO_FORNECEDOR
                 AND C.CODIGO_CLIENTE (+)           = N.CODIGO_CLIENTE
    ) X
WHERE X.CODIGO_FORNECEDOR = DECODE(:CODIGO_FORNECEDOR,0,X.CODIGO_FORNECEDOR,:CODIGO_FORNECEDOR)
GROUP BY X.CODIGO_EMPRESA,
         X.DATA_LIVRO,
         X.NOTA_ENTRADA,
         X.SEQUENCIAL_NOTA_ENTRADA,
         X.SEQUENCIAL_CATEGORIA_ENTRADA,
         X.CODIGO_FORNECEDOR,
         X.RAZAO_SOCIAL,
         X.CODIGO_NATUREZA_OPERACAO,
         X.VALOR_TOTAL,
         X.ICMS_TRIBUTADO,
         X.ICMS_ISENTO,
         X.ICMS_OUTRAS,
         X.IPI_TRIBUTADO,
         X.IPI_ISENTO,
         X.IPI_OUTRAS,
         X.BASE_CALCULO_ICMS,
         X.BASE_CALCULO_IPI,
         X.PIS,
         X.COFINS
ORDER BY X.DATA_LIVRO,
         X.NOTA_ENTRADA,
         X.SEQUENCIAL_NOTA_ENTRADA,
         X.RAZAO_SOCIAL,
         X.CODIGO_NATUREZA_OPERACAO,
         X.VALOR_TOTAL)SQL";

const char* const kResumoCfop = R"SQL(select /*PRG# 8095*/ sum(t.base_calculo) base_calculo,
       sum(t.imposto_creditado) valor_imposto,
       t.codigo_tipo_imposto,
       t.aliquota
  from varek_mat.tributacao_entrada t
 where t.sequencial_nota_entrada = :sequencial_nota_entrada
   and t.codigo_natureza_operacao = :codigo_natureza_operacao
   and t.codigo_tipo_tributacao = 1
   and t.codigo_tipo_imposto in (1,2)
group by t.codigo_tipo_imposto,
         t.aliquota
 having sum(t.imposto_creditado) > 0
order by t.codigo_tipo_imposto,
         t.aliquota)SQL";

const char* const kResumoGeral = R"SQL(SELECT /*PRG# 8095*/
       X.CODIGO_NATUREZA_OPERACAO,
       NVL(SUM(X.BASE_CALCULO_ICMS),0) TRIBUTADAS,
       NVL(SUM(X.VALOR_ICMS),0) ICMS,
       NVL(SUM(X.VALOR_ICMS_ISENTAS),0) ISENTAS,
       NVL(SUM(X.VALOR_ICMS_OUTRAS),0) OUTRAS,
       NVL(SUM(X.VALOR_IPI),0) IPI,
       NVL(SUM(X.DIFERENCA),0) DIFERENCA,
       NVL(SUM(X.VALOR_CONTABIL),0)  VALOR_TOTAL,
       1 QUEBRA
  FROM (
        SELECT N.CODIGO_EMPRESA,
               N.SEQUENCIAL_NOTA_ENTRADA,
               CAE.VALOR_CONTABIL,
               CAE.BASE_CALCULO_ICMS,
               CAE.VALOR_ICMS,
               CAE.VALOR_ICMS_ISENTAS,
               CAE.VALOR_ICMS_OUTRAS,
               CAE.VALOR_IPI,
               SUM(DECODE(T.CODIGO_TIPO_IMPOSTO,1,DECODE(T.CODIGO_TIPO_TRIBUTACAO,4,T.BASE_CALCULO))) DIFERENCA,
               TRIM(DECODE(TRUNC(T.CODIGO_NATUREZA_OPERACAO - TRUNC(T.CODIGO_NATUREZA_OPERACAO), 1), 0, TRUNC(T.CODIGO_NATUREZA_OPERACAO),
                                                                                                        TRUNC(T.CODIGO_NATUREZA_OPERACAO,1))) CODIGO_NATUREZA_OPERACAO
          FROM VAREK_MAT.TRIBUTACAO_ENTRADA T,
               VAREK_MAT.NOTA_ENTRADA N,
               VAREK_FIS.EMPRESA E,
               VAREK_MAT.CATEGORIA_NOTA_ENTRADA G,
               VAREK_PEC.PARAMETROS PR,
               VAREK_FIS.V_NOTA_ENTRADA_IMPOSTOS CAE
         WHERE T.SEQUENCIAL_NOTA_ENTRADA                  = N.SEQUENCIAL_NOTA_ENTRADA
           AND N.CODIGO_EMPRESA                           = E.CODIGO_EMPRESA
           AND N.SITUACAO                                 NOT IN  ('C','R')
           AND G.SEQUENCIAL_CATEGORIA_ENTRADA             = N.SEQUENCIAL_CATEGORIA_ENTRADA
           AND N.CODIGO_EMPRESA                           = PR.CODIGO_EMPRESA (+)
           AND G.ISENTA_VALOR_CONTABIL                    <> 1
           AND T.CODIGO_TIPO_IMPOSTO                      IN (1,2)
           AND N.DATA_LIVRO                               BETWEEN :DATA_INICIAL AND :DATA_FINAL
           AND CAE.SEQUENCIAL_NOTA (+)                    = N.SEQUENCIAL_NOTA_ENTRADA
           AND CAE.CODIGO_EMPRESA                         = DECODE(:CODIGO_EMPRESA, 0, CAE.CODIGO_EMPRESA, :CODIGO_EMPRESA)
           AND CAE.DATA_SAIDA_ENTRADA                     BETWEEN :DATA_INICIAL AND :DATA_FINAL
           AND T.CODIGO_NATUREZA_OPERACAO                 = CAE.CFOP
           AND (
                (:FILTRAR_DATA_CRIACAO = 0)
            OR  (:FILTRAR_DATA_CRIACAO = 1) AND (TRUNC(N.DATA_CRIACAO) = :DATA_CRIACAO)
               )
           AND (
                (G.LIVRO_FISCAL = 1 AND :INCLUI_LIVROS = 1)
            OR  (:INCLUI_LIVROS = 0)
               )
           AND (
                ((T.BASE_CALCULO + T.IMPOSTO_CREDITADO)  <> 0)
            OR  (N.VALOR_TOTAL = 0)
               )
           AND ((G.UTILIZA_PERMISSAO_USUARIO = 0) OR
               ((G.UTILIZA_PERMISSAO_USUARIO = 1) AND EXISTS(SELECT 1
                                                               FROM VAREK_MAT.CATEGORIA_ENTRADA_USUARIO U
                                                              WHERE U.SEQUENCIAL_CATEGORIA_ENTRADA = G.SEQUENCIAL_CATEGORIA_ENTRADA
                                                                AND U.USUARIO = USER) ))
           AND N.NOTA_ENTRADA                             = DECODE(:NOTA_ENTRADA, 0, N.NOTA_ENTRADA, :NOTA_ENTRADA)
           AND N.SEQUENCIAL_CATEGORIA_ENTRADA             = DECODE(:CATEGORIA_ENTRADA, 0, N.SEQUENCIAL_CATEGORIA_ENTRADA, :CATEGORIA_ENTRADA)
           AND N.CODIGO_EMPRESA                           = DECODE(:CODIGO_EMPRESA, 0, N.CODIGO_EMPRESA, :CODIGO_EMPRESA)
           AND NVL(N.CODIGO_FORNECEDOR, N.CODIGO_CLIENTE) = DECODE(:CODIGO_FORNECEDOR, 0, NVL(N.CODIGO_FORNECEDOR, N.CODIGO_CLIENTE), :CODIGO_FORNECEDOR)
          AND (:FILTRAR_CFOP = 1 AND EXISTS(SELECT NUMERO
                                              FROM VAREK.CLAUSULA_IN
                                              WHERE CHAVE = 1
                                                AND  NUMERO = T.CODIGO_NATUREZA_OPERACAO
                                           )
                     OR :FILTRAR_CFOP = 0
              )
         GROUP BY DECODE(TRUNC(T.CODIGO_NATUREZA_OPERACAO - TRUNC(T.CODIGO_NATUREZA_OPERACAO), 1) , 0, TRUNC(T.CODIGO_NATUREZA_OPERACAO),
                                                                                                       TRUNC(T.CODIGO_NATUREZA_OPERACAO, 1)),
               N.CODIGO_EMPRESA,
               N.SEQUENCIAL_NOTA_ENTRADA,
               CAE.VALOR_CONTABIL,
               CAE.BASE_CALCULO_ICMS,
               CAE.VALOR_ICMS,
               CAE.VALOR_ICMS_ISENTAS,
               CAE.VALOR_ICMS_OUTRAS,
               CAE.VALOR_IPI
       ) X
 GROUP BY CODIGO_NATUREZA_OPERACAO
 ORDER BY X.CODIGO_NATUREZA_OPERACAO)SQL";

const char* const kInconsistencias = R"SQL(select i.*,
       substr(i.descricao_erro, 1, 250) descricao
  from varek_fis.inconsistencia_contabilizacao i
order by i.data,
         i.especie
 )SQL";

class StatementsTest : public DbTest {
protected:
    void SetUp() override {
        DbTest::SetUp();
        // Session-private, as the database's connection hook makes it.
        tempTables_ = db::addConnectionHook([](sqlite3* c, const db::ConnectParams&) {
            sqlite3_exec(c,
                         "CREATE TEMP TABLE \"VAREK.CLAUSULA_IN\" (CHAVE NUMBER, NUMERO NUMBER, "
                         "DATA DATE, CARACTER VARCHAR2(100))",
                         nullptr, nullptr, nullptr);
        });
        setup(R"(
            CREATE TABLE "VAREK_FIS.EMPRESA" (CODIGO_EMPRESA NUMBER, RAZAO_SOCIAL VARCHAR2(60),
                                              CGC VARCHAR2(20), LOGOTIPO BLOB);
            CREATE TABLE "VAREK.EMPRESAS_PERMITIDAS" (CODIGO_EMPRESA NUMBER);
            CREATE TABLE "VAREK_MAT.FORNECEDOR" (CODIGO_FORNECEDOR NUMBER,
                                                 RAZAO_SOCIAL VARCHAR2(60), CGC VARCHAR2(20));
            CREATE TABLE "VAREK_FIN.CLIENTE" (CODIGO_CLIENTE NUMBER, RAZAO_SOCIAL VARCHAR2(60),
                                              CGC VARCHAR2(20));
            CREATE TABLE "VAREK_MAT.CATEGORIA_NOTA_ENTRADA" (
                SEQUENCIAL_CATEGORIA_ENTRADA NUMBER, DESCRICAO VARCHAR2(60),
                UTILIZA_PERMISSAO_USUARIO NUMBER(1), LIVRO_FISCAL NUMBER(1),
                IMPRIME_NOTA_DEVOLUCAO NUMBER(1), ISENTA_VALOR_CONTABIL NUMBER(1));
            CREATE TABLE "VAREK_MAT.CATEGORIA_ENTRADA_USUARIO" (
                SEQUENCIAL_CATEGORIA_ENTRADA NUMBER, USUARIO VARCHAR2(30));
            CREATE TABLE "VAREK_MAT.NATUREZA_OPERACAO" (CODIGO_NATUREZA_OPERACAO NUMBER,
                NOME VARCHAR2(60), ATIVO NUMBER(1), OPERACAO CHAR(1));
            CREATE TABLE "VAREK.VAREK_SESSION" (NAME VARCHAR2(100), N_VALUE NUMBER,
                                                C_VALUE VARCHAR2(4000));
            CREATE TABLE "VAREK_MAT.NOTA_ENTRADA" (SEQUENCIAL_NOTA_ENTRADA NUMBER,
                NOTA_ENTRADA NUMBER, DATA_CRIACAO DATE, DATA_ENTRADA DATE, DATA_LIVRO DATE,
                CODIGO_EMPRESA NUMBER, SEQUENCIAL_CATEGORIA_ENTRADA NUMBER,
                CODIGO_FORNECEDOR NUMBER, CODIGO_CLIENTE NUMBER, SITUACAO CHAR(1),
                VALOR_TOTAL NUMBER(15,2), ORIGEM CHAR(1));
            CREATE TABLE "VAREK_MAT.TRIBUTACAO_ENTRADA" (SEQUENCIAL_NOTA_ENTRADA NUMBER,
                CODIGO_NATUREZA_OPERACAO NUMBER(6,1), CODIGO_TIPO_IMPOSTO NUMBER,
                CODIGO_TIPO_TRIBUTACAO NUMBER, BASE_CALCULO NUMBER(15,2),
                IMPOSTO_CREDITADO NUMBER(15,2), ALIQUOTA NUMBER(5,2),
                ALIQUOTA_ICMS_CORRESP NUMBER(5,2), OBSERVACOES VARCHAR2(200));
            CREATE TABLE "VAREK_FIS.TIPO_IMPOSTO" (CODIGO_TIPO_IMPOSTO NUMBER,
                                                   CODIGO_TIPO_IMPOSTO_RETENCAO NUMBER);
            CREATE TABLE "VAREK_FIS.V_NOTA_ENTRADA_IMPOSTOS" (SEQUENCIAL_NOTA NUMBER,
                CFOP NUMBER(6,1), CODIGO_EMPRESA NUMBER, DATA_SAIDA_ENTRADA DATE,
                VALOR_CONTABIL NUMBER, BASE_CALCULO_ICMS NUMBER, VALOR_ICMS NUMBER,
                VALOR_ICMS_ISENTAS NUMBER, VALOR_ICMS_OUTRAS NUMBER, BASE_CALCULO_IPI NUMBER,
                VALOR_IPI NUMBER, VALOR_IPI_ISENTAS NUMBER, VALOR_IPI_OUTRAS NUMBER,
                VALOR_PIS NUMBER, VALOR_COFINS NUMBER);
            CREATE TABLE "VAREK.CONFIG_VAREK" (TIPO_IMPOSTO_INSS VARCHAR2(100),
                                               TIPO_IMPOSTO_CSLL VARCHAR2(100));
            CREATE TABLE "VAREK_PEC.PARAMETROS" (CODIGO_EMPRESA NUMBER,
                                                 IMPRIME_IMPOSTO_LIVROS NUMBER(1));
            CREATE TABLE "VAREK_FIS.INCONSISTENCIA_CONTABILIZACAO" (CODIGO_EMPRESA NUMBER,
                DATA DATE, CHAVE NUMBER, ESPECIE VARCHAR2(30), DOCUMENTO VARCHAR2(30),
                DESCRICAO_ERRO VARCHAR2(4000));

            INSERT INTO "VAREK_FIS.EMPRESA" VALUES (1, 'Empresa Um', '11.111', NULL),
                                                   (2, 'Empresa Dois', '44.444', NULL);
            INSERT INTO "VAREK.EMPRESAS_PERMITIDAS" VALUES (1);
            INSERT INTO "VAREK_MAT.FORNECEDOR" VALUES (10, 'Fornecedor Dez', '22.222');
            INSERT INTO "VAREK_FIN.CLIENTE" VALUES (20, 'Cliente Vinte', '33.333');
            INSERT INTO "VAREK_MAT.CATEGORIA_NOTA_ENTRADA" VALUES (5, 'Compras', 0, 1, 1, 0),
                                                                  (6, 'Restrita', 1, 1, 1, 0),
                                                                  (7, 'Oculta', 1, 1, 1, 0);
            INSERT INTO "VAREK_MAT.CATEGORIA_ENTRADA_USUARIO" VALUES (6, 'TESTER');
            INSERT INTO "VAREK_MAT.NATUREZA_OPERACAO" VALUES (1102.1, 'Compra', 1, 'E'),
                                                             (1556, 'Uso', 1, 'E'),
                                                             (5102, 'Venda', 1, 'S');
            INSERT INTO "VAREK_MAT.NOTA_ENTRADA" VALUES
                (100, 5001, '2024-03-09 15:00:00', '2024-03-10 00:00:00', '2024-03-10 00:00:00',
                 1, 5, 10, NULL, 'N', 1000, 'M'),
                (200, 7001, '2024-03-04 08:00:00', '2024-03-05 00:00:00', '2024-03-05 00:00:00',
                 1, 6, NULL, 20, 'N', 500, 'F'),
                (300, 9001, '2024-03-04 08:00:00', '2024-03-05 00:00:00', '2024-03-06 00:00:00',
                 1, 7, 10, NULL, 'N', 50, 'M');
            INSERT INTO "VAREK_MAT.TRIBUTACAO_ENTRADA" VALUES
                (100, 1102.1, 1, 1, 1000, 180, 18, NULL, NULL),
                (100, 1102.1, 5, 1, 1000, 15, 1.5, NULL, NULL),
                (100, 1556, 1, 4, 100, 0, 0, NULL, NULL),
                (200, 2101, 1, 1, 500, 60, 12, NULL, 'gado'),
                (300, 1102.1, 1, 1, 50, 9, 18, NULL, NULL);
            INSERT INTO "VAREK_FIS.TIPO_IMPOSTO" VALUES (1, NULL), (2, NULL), (5, NULL);
            INSERT INTO "VAREK_FIS.V_NOTA_ENTRADA_IMPOSTOS" VALUES
                (100, 1102.1, 1, '2024-03-10 00:00:00', 1000, 1000, 180, 0, 0, 0, 0, 0, 0, 0, 0),
                (100, 1556, 1, '2024-03-10 00:00:00', 100, 0, 0, 0, 100, 0, 0, 0, 0, 0, 0),
                (200, 2101, 1, '2024-03-05 00:00:00', 500, 500, 60, 0, 0, 0, 0, 0, 0, 0, 0),
                (300, 1102.1, 1, '2024-03-06 00:00:00', 50, 50, 9, 0, 0, 0, 0, 0, 0, 0, 0);
            INSERT INTO "VAREK.CONFIG_VAREK" VALUES (NULL, NULL);
            INSERT INTO "VAREK_PEC.PARAMETROS" VALUES (1, 1);
        )");
    }

    void TearDown() override {
        DbTest::TearDown();
        db::removeConnectionHook(tempTables_);
    }

    int tempTables_ = 0;

    Params filters(double company, double supplier) const {
        return {{"codigo_empresa", core::Variant(company)},
                {"codigo_fornecedor", core::Variant(supplier)},
                {"nota_entrada", core::Variant(0.0)},
                {"categoria_entrada", core::Variant(0.0)},
                {"data_inicial", core::Variant(core::DateTime::fromDate(2024, 3, 1))},
                {"data_final", core::Variant(core::DateTime::fromDate(2024, 3, 31))},
                {"filtrar_data_criacao", core::Variant(0.0)},
                {"data_criacao", core::Variant(core::DateTime::fromDate(2024, 3, 9))},
                {"INCLUI_LIVROS", core::Variant(1.0)},
                {"filtrar_cfop", core::Variant(0.0)}};
    }

    // The named columns of every row of an Oracle query.
    Rows columns(const QString& sql, const Params& params, const QStringList& names) {
        db::Query q;
        q.setDatabaseName(QStringLiteral("Data_Base"));
        q.setSqlText(sql);
        for (const auto& [name, value] : params)
            q.paramByName(name).setValue(value);
        q.open();
        Rows out;
        for (; !q.eof(); q.next()) {
            QStringList row;
            for (const QString& name : names) {
                const db::Field& f = q.fieldByName(name);
                row << (f.isNull() ? kNull : f.asString());
            }
            out << row;
        }
        return out;
    }
};

TEST_F(StatementsTest, MainReportQuery) {
    const QStringList names = {"SEQUENCIAL_NOTA_ENTRADA",
                               "CODIGO_NATUREZA_OPERACAO",
                               "RAZAO_SOCIAL",
                               "IRRF",
                               "INSS",
                               "DESC_EMPRESA",
                               "PERIODO",
                               "DESCRICAO_FORNECEDOR",
                               "USUARIO",
                               "INCLUIRLIVROSFISCAIS"};
    EXPECT_EQ(columns(QString::fromUtf8(kRelatorio), filters(0, 0), names),
              (Rows{{"200", "2101", "33.333 - Cliente Vinte", kNull, "0", "< Todas >",
                     "01/03/2024 a 31/03/2024", "< Todos >", "TESTER", "1"},
                    {"100", "1102,1", "22.222 - Fornecedor Dez", "15", "0", "< Todas >",
                     "01/03/2024 a 31/03/2024", "< Todos >", "TESTER", "1"},
                    {"100", "1556", "22.222 - Fornecedor Dez", kNull, "0", "< Todas >",
                     "01/03/2024 a 31/03/2024", "< Todos >", "TESTER", "1"}}));
    EXPECT_EQ(columns(QString::fromUtf8(kRelatorio), filters(1, 20),
                      {"SEQUENCIAL_NOTA_ENTRADA", "DESC_EMPRESA", "CNPJ_EMPRESA"}),
              (Rows{{"200", "1 - Empresa Um", "11.111"}}));
}

TEST_F(StatementsTest, MainReportQueryWithStagedCfops) {
    exec(QStringLiteral("DELETE VAREK.CLAUSULA_IN WHERE CHAVE = :Chave"),
         {{"Chave", core::Variant(1)}});
    exec(QStringLiteral("INSERT INTO VAREK.CLAUSULA_IN ( CHAVE , \nNUMERO ) \nVALUES ( :CHAVE , "
                        ":DADOS )"),
         {{"CHAVE", core::Variant(1)}, {"DADOS", core::Variant("1556")}});
    Params p = filters(0, 0);
    p.back().second = core::Variant(1.0);
    EXPECT_EQ(columns(QString::fromUtf8(kRelatorio), p, {"CODIGO_NATUREZA_OPERACAO"}),
              Rows{QStringList{"1556"}});
}

TEST_F(StatementsTest, Summaries) {
    EXPECT_EQ(columns(QString::fromUtf8(kResumoGeral), filters(0, 0),
                      {"CODIGO_NATUREZA_OPERACAO", "TRIBUTADAS", "ICMS", "OUTRAS", "DIFERENCA",
                       "VALOR_TOTAL", "QUEBRA"}),
              (Rows{{"1102,1", "1000", "180", "0", "0", "1000", "1"},
                    {"1556", "0", "0", "100", "100", "100", "1"},
                    {"2101", "500", "60", "0", "0", "500", "1"}}));
    EXPECT_EQ(columns(QString::fromUtf8(kResumoCfop),
                      {{"sequencial_nota_entrada", core::Variant(100.0)},
                       {"codigo_natureza_operacao", core::Variant("1102,1")}},
                      {"BASE_CALCULO", "VALOR_IMPOSTO", "CODIGO_TIPO_IMPOSTO", "ALIQUOTA"}),
              (Rows{{"1000", "180", "1", "18"}}));
}

TEST_F(StatementsTest, FilterWindowStatements) {
    EXPECT_EQ(rows(QString::fromUtf8(kEmpresas)),
              (Rows{{"1", "( 01) Empresa Um"}, {"0", "< Todas >"}}));
    EXPECT_EQ(rows(QString::fromUtf8(kFornecedores)),
              (Rows{{"0", "< Todos >"}, {"20", "Cliente Vinte"}, {"10", "Fornecedor Dez"}}));
    EXPECT_EQ(rows(QString::fromUtf8(kCategorias)),
              (Rows{{"0", "< Todas >"}, {"5", "Compras"}, {"6", "Restrita"}}));
    EXPECT_EQ(
        rows(QString::fromUtf8(kPermissao), {{"sequencial_categoria_entrada", core::Variant(7.0)}}),
        Rows{});
    exec(QStringLiteral(
             "INSERT INTO VAREK.CLAUSULA_IN ( CHAVE , NUMERO ) VALUES ( :CHAVE , :DADOS )"),
         {{"CHAVE", core::Variant(1)}, {"DADOS", core::Variant("1556")}});
    EXPECT_EQ(rows(QString::fromUtf8(kCfops)), (Rows{{"1102", "Compra", "Entrada"}}));
}

TEST_F(StatementsTest, LookupDialogWrapping) {
    const QStringList lines = {QStringLiteral("SELECT * FROM ("),
                               QString::fromUtf8(kFornecedores),
                               QStringLiteral(")"),
                               QStringLiteral("/* Clausula WHERE */"),
                               QStringLiteral("WHERE Upper(\"Razão Social\") LIKE '%DEZ%'"),
                               QStringLiteral("/* Clausula ORDER BY */"),
                               QStringLiteral("ORDER BY \"Fornecedor/Cliente\"")};
    EXPECT_EQ(rows(lines.join(u'\n')), (Rows{{"10", "Fornecedor Dez"}}));
}

TEST_F(StatementsTest, SharedRoutines) {
    EXPECT_EQ(rows(QStringLiteral("SELECT RAZAO_SOCIAL FROM VAREK_MAT.FORNECEDOR WHERE "
                                  "CODIGO_FORNECEDOR = :1\nAND (1 = 1)"),
                   {{"1", core::Variant("10")}}),
              Rows{QStringList{"Fornecedor Dez"}});
    EXPECT_EQ(rows(QStringLiteral("select RAZAO_SOCIAL NOME from VAREK_FIS.EMPRESA WHERE "
                                  "Codigo_Empresa=:empresa"),
                   {{"empresa", core::Variant(2.0)}}),
              Rows{QStringList{"Empresa Dois"}});
    const Rows now = rows(QStringLiteral("select SYSDATE \"Data\" from DUAL"));
    ASSERT_EQ(now.size(), 1);
    EXPECT_FALSE(now[0][0].isEmpty());
    setup(R"(INSERT INTO "VAREK.VAREK_SESSION" VALUES ('*BDE*USER NAME', 2, 'erp'),
                                                      ('*BDE*LANGUAGE', 1, '1'),
                                                      ('OUTRO', 0, 'x');)");
    EXPECT_EQ(rows(QStringLiteral("select * from varek.varek_session where name like '*BDE*%' "
                                  "order by n_value")),
              (Rows{{"*BDE*LANGUAGE", "1", "1"}, {"*BDE*USER NAME", "2", "erp"}}));
    exec(QStringLiteral("delete varek.varek_session where name like '*BDE*%'"));
    EXPECT_EQ(rows(QStringLiteral("select name from varek.varek_session")),
              Rows{QStringList{"OUTRO"}});
    EXPECT_EQ(rows(QStringLiteral("SELECT LOGOTIPO FROM VAREK_FIS.EMPRESA\n WHERE CODIGO_EMPRESA "
                                  "= VAREK.PKG_TESTE.GET_VALOR")),
              Rows{});
    exec(
        QStringLiteral("INSERT INTO VAREK.CLAUSULA_IN ( CHAVE , DATA ) VALUES ( :CHAVE , :DADOS )"),
        {{"CHAVE", core::Variant(2)}, {"DADOS", core::Variant("05/03/2024")}});
    EXPECT_EQ(rows(QStringLiteral("SELECT DATA FROM VAREK.CLAUSULA_IN WHERE CHAVE = 2")),
              Rows{QStringList{"05/03/2024"}});
}

TEST_F(StatementsTest, ErrorWindowStatements) {
    EXPECT_EQ(rows(QString::fromUtf8(kInconsistencias)), Rows{});
    EXPECT_EQ(rows(QStringLiteral("select varek.pkg_erro.mensagem_erro(:1) mensagem from dual"),
                   {{"1", core::Variant("ORA-00942: table or view does not exist")}}),
              Rows{QStringList{"Mensagem: ORA-00942: table or view does not exist"}});
    exec(QStringLiteral("BEGIN  VAREK.PKG_TESTE.GRAVA(1);  DELETE "
                        "VAREK_FIS.INCONSISTENCIA_CONTABILIZACAO;END;"));
}

TEST_F(StatementsTest, SessionSetUp) {
    EXPECT_TRUE(errorOf(QStringLiteral("SET ROLE VAREK_USER IDENTIFIED BY WRONG"))
                    .startsWith(QLatin1String("ORA-01979")));
    exec(QStringLiteral("SET ROLE VAREK_USER IDENTIFIED BY ROLEPW1"));
    // Deployment passwords are letters and digits and may begin with a digit.
    exec(QStringLiteral("SET ROLE VAREK_USER IDENTIFIED BY 9E9ROLE"));
    EXPECT_TRUE(errorOf(QStringLiteral("SET ROLE VAREK_USER IDENTIFIED BY 9E9 ROLE"))
                    .startsWith(QLatin1String("ORA-00933")));
    exec(QStringLiteral("BEGIN VAREK.SET_NLS_PARAMETERS; END;"));
    exec(QStringLiteral("BEGIN VAREK.PKG_TESTE.GRAVA(:empresa); END;"),
         {{"empresa", core::Variant(3.0)}});
    EXPECT_EQ(rows(QStringLiteral("SELECT TO_CHAR(TO_DATE('05/03/2024 10:20:30'), "
                                  "'yyyy-mm-dd hh24:mi:ss'), VAREK.PKG_TESTE.GRAVADO FROM DUAL")),
              (Rows{{"2024-03-05 10:20:30", "3"}}));
}

} // namespace
} // namespace dbtest
