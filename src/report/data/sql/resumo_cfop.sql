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
