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
