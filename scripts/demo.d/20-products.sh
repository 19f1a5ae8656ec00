#!/usr/bin/env bash
# The product register: the list opened modally through Ex_F_Produtos and
# driven by 20-products.script (a search printed as the list's listing, a new
# product whose first save stops at the language message, a GTIN row and a
# description in the Unicode language, the save, the list printed again),
# then the rows the database holds for the new product.
set -euo pipefail
out="$DEMO_OUT/20_products"
mkdir -p "$out"
sql() { "$HOST_STANDIN" --db "$DEMO_DB" --out "$out/rows" sql --header | grep -v '^output folder: '; }

echo "-- demo data of the register"
{
  echo "SELECT ATIVA_CAD_PRODUTO_SUPRIMENTO FROM KAVRO.CONFIG_KAVRO;"
  echo "SELECT USUARIO, PESQUISA_DESENVOLVIMENTO, FISCAL FROM KAVRO_VEN.PERMISSAO_PRODUTO ORDER BY 1;"
  echo "SELECT (SELECT COUNT(*) FROM KAVRO_MAT.UNIDADE_MEDIDA) UNIDADES, (SELECT COUNT(*) FROM KAVRO_MAT.FAMILIA) FAMILIAS, (SELECT COUNT(*) FROM KAVRO_MAT.GRUPO) GRUPOS, (SELECT COUNT(*) FROM KAVRO_MAT.ALMOXARIFADO) ALMOXARIFADOS, (SELECT COUNT(*) FROM KAVRO_VEN.LAYOUT_EXP) LAYOUTS FROM DUAL;"
  echo "SELECT ID_IDIOMA, DESCRICAO, UNICODE FROM KAVRO_PCP.IDIOMA ORDER BY 1;"
  echo "SELECT COUNT(*) PRODUTOS, COUNT(DISTINCT E.SEQUENCIAL_PRODUTO) COM_GTIN, COUNT(DISTINCT D.SEQUENCIAL_PRODUTO) COM_IDIOMA FROM KAVRO_VEN.PRODUTO P, KAVRO_VEN.PRODUTO_EAN E, KAVRO_VEN.PRODUTO_PCP D WHERE E.SEQUENCIAL_PRODUTO = P.SEQUENCIAL_PRODUTO AND D.SEQUENCIAL_PRODUTO = P.SEQUENCIAL_PRODUTO AND P.CODIGO_PRODUTO BETWEEN 2001 AND 2020;"
} | sql

echo
echo "-- host_standin open Ex_F_Produtos --modal (what was shown and done)"
status=0
"$HOST_STANDIN" --db "$DEMO_DB" --out "$out/open" --script "$ROOT/scripts/demo.d/20-products.script" \
  open Ex_F_Produtos --modal >/dev/null || status=$?
cat "$out/open/transcript.txt"
echo "exit $status, result: $(cat "$out/open/result.txt")"

echo
echo "-- the rows the database holds for the new product"
novo="(SELECT MAX(SEQUENCIAL_PRODUTO) FROM KAVRO_VEN.PRODUTO WHERE DESCRICAO = 'COSTELA SUINA TEMPERADA')"
{
  echo "SELECT P.CODIGO_PRODUTO, P.CODIGO_MATERIAL, P.DESCRICAO, P.CODIGO_BARRA, P.REGRA_SAIDA, P.TIPO_CLASSIFICACAO, V.ATIVO, V.SITUACAO_APROVACAO_HISTORICO FROM KAVRO_VEN.PRODUTO P, KAVRO_VEN.V_PRODUTO V WHERE V.SEQUENCIAL_PRODUTO = P.SEQUENCIAL_PRODUTO AND P.SEQUENCIAL_PRODUTO = $novo;"
  echo "SELECT M.CODIGO_MATERIAL, M.DESCRICAO FROM KAVRO_MAT.MATERIAL M, KAVRO_VEN.PRODUTO P WHERE M.CODIGO_MATERIAL = P.CODIGO_MATERIAL AND P.SEQUENCIAL_PRODUTO = $novo;"
  echo "SELECT E.CODIGO_EMPRESA, E.CODIGO_EAN, E.PADRAO FROM KAVRO_VEN.PRODUTO_EAN E WHERE E.SEQUENCIAL_PRODUTO = $novo;"
  echo "SELECT I.DESCRICAO IDIOMA, D.DESCRICAO, D.DESCRICAO_MINISTERIO FROM KAVRO_VEN.PRODUTO_PCP D, KAVRO_PCP.IDIOMA I WHERE I.ID_IDIOMA = D.ID_IDIOMA AND D.SEQUENCIAL_PRODUTO = $novo;"
} | sql
echo "(the Unicode language's texts are stored as the hexadecimal of their UTF-16 code units, low byte first: 猪 = 732A, 排 = 6392)"
[[ $status == 0 ]]
