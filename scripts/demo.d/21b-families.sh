#!/usr/bin/env bash
# The family register: reached from the product register (Ex_F_Produtos,
# driven by 21b-families.script), an incomplete family is completed in its
# edit form; then the families the database holds.
set -euo pipefail
out="$DEMO_OUT/21b_families"
mkdir -p "$out"
status=0
"$HOST_STANDIN" --db "$DEMO_DB" --out "$out/open" --script "$ROOT/scripts/demo.d/21b-families.script" \
  open Ex_F_Produtos --modal || status=$?
echo "open Ex_F_Produtos --modal: exit $status, result: $(cat "$out/open/result.txt")"
{
  echo "SELECT F.CODIGO_FAMILIA, F.NOME, F.CODIGO_IDENTIFICACAO, F.CODIGO_MARCA, F.CODIGO_UNIDADE_MEDIDA, F.CODIGO_ALMOXARIFADO, T.CODIGO_TIPO_EFD, L.CODIGO_LINHA, G.CODIGO_GRUPO_ICMS, F.ESPECIE_VOLUME FROM KAVRO_MAT.FAMILIA F, KAVRO_FIS.TIPO_ITEM_EFD T, KAVRO_VEN.LINHA L, KAVRO_VEN.GRUPO_ICMS G WHERE T.ID_TIPO_ITEM_EFD(+) = F.ID_TIPO_ITEM_EFD AND L.SEQUENCIAL_LINHA(+) = F.SEQUENCIAL_LINHA AND G.SEQUENCIAL_GRUPO_ICMS(+) = F.SEQUENCIAL_GRUPO_ICMS ORDER BY 1;"
  echo "SELECT CODIGO_PRODUTO, CODIGO_FAMILIA, CODIGO_GRUPO FROM KAVRO_VEN.PRODUTO WHERE CODIGO_PRODUTO = 2001;"
} | "$HOST_STANDIN" --db "$DEMO_DB" --out "$out/rows" sql --header
[[ $status == 0 ]]
