#!/usr/bin/env bash
# The product register: the list opened modally through Ex_F_Produtos and
# driven by 20-products.script (a search, a new product with a GTIN row and a
# description in the Unicode language), then the rows the database holds.
set -euo pipefail
out="$DEMO_OUT/20_products"
mkdir -p "$out"
status=0
"$HOST_STANDIN" --db "$DEMO_DB" --out "$out/open" --script "$ROOT/scripts/demo.d/20-products.script" \
  open Ex_F_Produtos --modal || status=$?
echo "open Ex_F_Produtos --modal: exit $status, result: $(cat "$out/open/result.txt")"
{
  echo "SELECT P.CODIGO_PRODUTO, P.CODIGO_MATERIAL, P.DESCRICAO, P.CODIGO_BARRA, V.ATIVO, V.SITUACAO_APROVACAO_HISTORICO FROM KAVRO_VEN.PRODUTO P, KAVRO_VEN.V_PRODUTO V WHERE V.SEQUENCIAL_PRODUTO = P.SEQUENCIAL_PRODUTO ORDER BY P.CODIGO_PRODUTO;"
  echo "SELECT P.CODIGO_PRODUTO, E.CODIGO_EMPRESA, E.CODIGO_EAN, E.PADRAO FROM KAVRO_VEN.PRODUTO_EAN E, KAVRO_VEN.PRODUTO P WHERE P.SEQUENCIAL_PRODUTO = E.SEQUENCIAL_PRODUTO AND P.CODIGO_PRODUTO < 2000 ORDER BY 1, 2;"
  echo "SELECT P.CODIGO_PRODUTO, I.DESCRICAO IDIOMA, D.DESCRICAO FROM KAVRO_VEN.PRODUTO_PCP D, KAVRO_VEN.PRODUTO P, KAVRO_PCP.IDIOMA I WHERE P.SEQUENCIAL_PRODUTO = D.SEQUENCIAL_PRODUTO AND I.ID_IDIOMA = D.ID_IDIOMA AND P.CODIGO_PRODUTO < 2000 ORDER BY 1, 2;"
  echo "SELECT CODIGO_MATERIAL, DESCRICAO FROM KAVRO_MAT.MATERIAL WHERE CODIGO_MATERIAL < 1000 ORDER BY 1;"
} | "$HOST_STANDIN" --db "$DEMO_DB" --out "$out/rows" sql --header
[[ $status == 0 ]]
