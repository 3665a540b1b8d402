-- The product's statements, run by statements_test.cpp on a seeded database. Each one starts
-- with a line "-- name: NAME" and ends with a line holding only "/".
/
-- name: nls
BEGIN VAREK.SET_NLS_PARAMETERS; END;
/
-- name: set_empresa
BEGIN VAREK.PKG_VAREK.SET_EMPRESA(:empresa); END;
/
-- name: retorna_campo
SELECT RAZAO_SOCIAL FROM VAREK_MAT.FORNECEDOR WHERE CODIGO_FORNECEDOR = :1
/
-- name: retorna_campo_condicao
SELECT DESCRICAO FROM VAREK_MAT.CATEGORIA_NOTA_ENTRADA WHERE SEQUENCIAL_CATEGORIA_ENTRADA = :1
AND (LIVRO_FISCAL = 1)
/
-- name: data_hora_servidor
SELECT SYSDATE "Data" FROM DUAL
/
-- name: empresa_atual
select VAREK.PKG_VAREK.Get_Empresa EMPRESA from dual
/
-- name: nome_empresa
select RAZAO_SOCIAL NOME from VAREK_FIS.EMPRESA WHERE Codigo_Empresa=:empresa
/
-- name: logotipo
SELECT LOGOTIPO FROM VAREK_FIS.EMPRESA
 WHERE CODIGO_EMPRESA = VAREK.PKG_VAREK.GET_EMPRESA
/
-- name: limpa_clausula_in
DELETE VAREK.CLAUSULA_IN WHERE CHAVE = :Chave
/
-- name: insere_numero
INSERT INTO VAREK.CLAUSULA_IN ( CHAVE , 
NUMERO ) 
VALUES ( :CHAVE , :DADOS )
/
-- name: insere_data
INSERT INTO VAREK.CLAUSULA_IN ( CHAVE , 
DATA )
VALUES ( :CHAVE , :DADOS )
/
-- name: insere_caracter
INSERT INTO VAREK.CLAUSULA_IN ( CHAVE , 
CARACTER ) 
VALUES ( :CHAVE , :DADOS )
/
-- name: le_parametros
select * from varek.varek_session where name like '*BDE*%' order by n_value
/
-- name: apaga_parametros
delete varek.varek_session where name like '*BDE*%'
/
-- name: mensagem_erro
select varek.pkg_erro.mensagem_erro(:1) mensagem from dual
/
-- name: grava_inconsistencia
BEGIN  VAREK_FIS.PKG_INCONSISTENCIA_CONTABIL.grava_inconsistencia;END;
/
-- name: zera_inconsistencia
BEGIN  VAREK_FIS.PKG_INCONSISTENCIA_CONTABIL.zera_inconsistencia;  DELETE VAREK_FIS.INCONSISTENCIA_CONTABILIZACAO;END;
/
-- name: empresa
select /*PRG# 8095*/ * from(
select codigo_empresa "Empresa",
'('||to_char(codigo_empresa,'09')||') '||razao_social "Razão Social"
from varek_fis.empresa
where empresa.codigo_empresa in (select codigo_empresa from varek.empresas_permitidas)
UNION ALL SELECT 0 "Empresa", '< Todas >' "Razão Social" from dual )
order by "Razão Social"
/
-- name: fornecedor_lookup
select /*PRG# 8095*/ distinct * from(
select codigo_fornecedor "Fornecedor/Cliente",
razao_social "Razão Social"
from varek_mat.fornecedor
union all
select codigo_cliente "Fornecedor/Cliente",
razao_social "Razão Social"
from varek_fin.cliente
Union all
select 0 "Fornecedor", '< Todos >' from dual ) order by "Razão Social"
/
-- name: categoria_lookup
select /*PRG# 8095*/ * from (
select sequencial_categoria_entrada "Código",
descricao "Descrição" from varek_mat.categoria_nota_entrada g
where ((g.utiliza_permissao_usuario = 0) or
((g.utiliza_permissao_usuario = 1) and exists(select 1
from varek_mat.categoria_entrada_usuario u
where u.sequencial_categoria_entrada = g.sequencial_categoria_entrada
and u.usuario = user) ))
union all
select 0 "Código", '< Todas >' "Descrição" from dual
) order by "Descrição"
/
-- name: cfop_lookup
select  /*PRG# 8095*/  codigo_natureza_operacao CFOP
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
/
-- name: permissao
select sequencial_categoria_entrada
from varek_mat.categoria_entrada_usuario
where sequencial_categoria_entrada = :sequencial_categoria_entrada and usuario = USER
/
-- name: relatorio
SELECT /*+ MATERIALIZE */ X.SEQUENCIAL_NOTA_ENTRADA,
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
         X.VALOR_TOTAL
/
-- name: resumo_cfop
select /*PRG# 8095*/ sum(t.base_calculo) base_calculo,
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
         t.aliquota
/
-- name: resumo_geral
SELECT /*PRG# 8095*/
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
 ORDER BY X.CODIGO_NATUREZA_OPERACAO
/
-- name: inconsistencia
select i.*,
       substr(i.descricao_erro, 1, 250) descricao
  from varek_fis.inconsistencia_contabilizacao i
order by i.data,
         i.especie
 
/
