#!/usr/bin/env bash
# The product detail form: with the approval workflow switched on for the
# run, a product awaiting approval opens locked and an approved one has its
# code fields edited and saved (21-product-detail.script); then the rows the
# database holds for both.
set -euo pipefail
out="$DEMO_OUT/21_product_detail"
mkdir -p "$out"
sql() { "$HOST_STANDIN" --db "$DEMO_DB" --out "$out/$1" sql --header; }
{
  echo "UPDATE KAVRO_MAT.PARAMETRO_MATERIAIS SET UTILIZA_WORKFLOW_PRODUTOS = 1 WHERE CODIGO_EMPRESA = 1;"
  echo "INSERT INTO KAVRO_MAT.HISTORICO_BLOQUEIO_MATERIAL (ID_HISTORICO_BLOQUEIO_MATERIAL, CODIGO_MATERIAL, DATA, MOTIVO, TIPO, USUARIO, SITUACAO_APROVACAO, SETOR_APROVACAO, CODIGO_EMPRESA) VALUES (2101, 2003, SYSDATE, 'REVISAO DE FICHA', 'D', 'KAVRO_DEMO', 'P', 'A', 1);"
} | sql setup >/dev/null
status=0
"$HOST_STANDIN" --db "$DEMO_DB" --out "$out/open" --script "$ROOT/scripts/demo.d/21-product-detail.script" \
  open Ex_F_Produtos --modal || status=$?
echo "open Ex_F_Produtos --modal: exit $status, result: $(cat "$out/open/result.txt")"
echo "UPDATE KAVRO_MAT.PARAMETRO_MATERIAIS SET UTILIZA_WORKFLOW_PRODUTOS = 0 WHERE CODIGO_EMPRESA = 1;" | sql teardown >/dev/null
echo "SELECT P.CODIGO_PRODUTO, P.CODIGO_GRUPO, P.CODIGO_ALMOXARIFADO, CF.CODIGO_CLASSIFICACAO, GI.CODIGO_GRUPO_ICMS, EFD.CODIGO_TIPO_EFD, C.CODIGO_CAMARA, E.BUSCA ENDERECO FROM KAVRO_VEN.PRODUTO P, KAVRO_FIS.CLASSIFICACAO_FISCAL CF, KAVRO_VEN.GRUPO_ICMS GI, KAVRO_FIS.TIPO_ITEM_EFD EFD, KAVRO_MAT.CAMARA C, KAVRO_MAT.ENDERECO_ALMOXARIFADO E WHERE CF.ID_CLASSIFICACAO_FISCAL(+) = P.ID_CLASSIFICACAO_FISCAL AND GI.SEQUENCIAL_GRUPO_ICMS(+) = P.SEQUENCIAL_GRUPO_ICMS AND EFD.ID_TIPO_ITEM_EFD(+) = P.ID_TIPO_ITEM_EFD AND C.ID_CAMARA(+) = P.ID_CAMARA AND E.ID_ENDERECO_ALMOXARIFADO(+) = P.ID_ENDERECO_ALMOXARIFADO AND P.CODIGO_PRODUTO IN (2002, 2003) ORDER BY 1;" | sql rows
[[ $status == 0 ]]
