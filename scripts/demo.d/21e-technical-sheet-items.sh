#!/usr/bin/env bash
# The items of a product's technical sheet: product 2006 gets a finished
# product sheet with a group holding a film, and a seasoning component that
# itself uses a brine component. Through the product's "Insumos" page a tray
# is added under the group; then, on product 2007, whose sheet is the
# seasoning, the first product's sheet is offered as a component of it and
# refused (it would contain itself). The trees as the page shows them and
# the items the database holds follow.
set -euo pipefail
out="$DEMO_OUT/21e_technical_sheet_items"
mkdir -p "$out"
sql() { "$HOST_STANDIN" --db "$DEMO_DB" --out "$out/$1" sql --header | { grep -v '^output folder: ' || true; }; }

{
  echo "INSERT INTO KAVRO_PCP.FICHA_TECNICA (ID_FICHA_TECNICA, CODIGO_FICHA_TECNICA, TIPO, DESCRICAO, CODIGO_UNIDADE_MEDIDA, FATOR) VALUES (2206, 2206, 'P', 'MAMINHA TEMPERADA', 'KG', 1);"
  echo "INSERT INTO KAVRO_PCP.FICHA_TECNICA (ID_FICHA_TECNICA, CODIGO_FICHA_TECNICA, TIPO, DESCRICAO, CODIGO_UNIDADE_MEDIDA, FATOR) VALUES (2207, 2207, 'C', 'TEMPERO COMPLETO', 'KG', 10);"
  echo "INSERT INTO KAVRO_PCP.FICHA_TECNICA (ID_FICHA_TECNICA, CODIGO_FICHA_TECNICA, TIPO, DESCRICAO, CODIGO_UNIDADE_MEDIDA, FATOR) VALUES (2208, 2208, 'C', 'SALMOURA', 'KG', 1);"
  echo "INSERT INTO KAVRO_MAT.MATERIAL (CODIGO_MATERIAL, DESCRICAO, NOME, TIPO_MATERIAL, CODIGO_UNIDADE_MEDIDA) VALUES (9201, 'SAL', 'SAL GROSSO', 'M', 'KG');"
  echo "INSERT INTO KAVRO_MAT.MATERIAL (CODIGO_MATERIAL, DESCRICAO, NOME, TIPO_MATERIAL, CODIGO_UNIDADE_MEDIDA) VALUES (9202, 'ALHO', 'ALHO TRITURADO', 'M', 'KG');"
  echo "INSERT INTO KAVRO_MAT.MATERIAL (CODIGO_MATERIAL, DESCRICAO, NOME, TIPO_MATERIAL, CODIGO_UNIDADE_MEDIDA) VALUES (9203, 'FILME', 'FILME PVC', 'M', 'KG');"
  echo "INSERT INTO KAVRO_MAT.MATERIAL (CODIGO_MATERIAL, DESCRICAO, NOME, TIPO_MATERIAL, CODIGO_UNIDADE_MEDIDA) VALUES (9204, 'BANDEJA', 'BANDEJA ISOPOR', 'M', 'UN');"
  echo "INSERT INTO KAVRO_PCP.FICHA_TECNICA_ITEM (ID_FICHA_TECNICA_ITEM, ID_FICHA_TECNICA, TIPO, DESCRICAO, SEQUENCIA) VALUES (22061, 2206, 'G', 'EMBALAGEM', 1);"
  echo "INSERT INTO KAVRO_PCP.FICHA_TECNICA_ITEM (ID_FICHA_TECNICA_ITEM, ID_FICHA_TECNICA, TIPO, CODIGO_MATERIAL, CODIGO_UNIDADE_MEDIDA, ID_FICHA_TECNICA_ITEM_PAI, QUANTIDADE, CONSUMO_REAL, TIPO_CONSUMO_PREVISTO, TIPO_CONSUMO_REAL, SEQUENCIA) VALUES (22062, 2206, 'M', 9203, 'KG', 22061, 0.05, 0.05, 'F', 'F', 2);"
  echo "INSERT INTO KAVRO_PCP.FICHA_TECNICA_ITEM (ID_FICHA_TECNICA_ITEM, ID_FICHA_TECNICA, TIPO, ID_FICHA_TECNICA_COMPONENTE, CODIGO_UNIDADE_MEDIDA, QUANTIDADE, CONSUMO_REAL, TIPO_CONSUMO_PREVISTO, TIPO_CONSUMO_REAL) VALUES (22063, 2206, 'C', 2207, 'KG', 0.02, 0.02, 'F', 'F');"
  echo "INSERT INTO KAVRO_PCP.FICHA_TECNICA_ITEM (ID_FICHA_TECNICA_ITEM, ID_FICHA_TECNICA, TIPO, CODIGO_MATERIAL, CODIGO_UNIDADE_MEDIDA, QUANTIDADE, CONSUMO_REAL, TIPO_CONSUMO_PREVISTO, TIPO_CONSUMO_REAL, SEQUENCIA) VALUES (22071, 2207, 'M', 9202, 'KG', 1, 1, 'F', 'F', 1);"
  echo "INSERT INTO KAVRO_PCP.FICHA_TECNICA_ITEM (ID_FICHA_TECNICA_ITEM, ID_FICHA_TECNICA, TIPO, ID_FICHA_TECNICA_COMPONENTE, CODIGO_UNIDADE_MEDIDA, QUANTIDADE, CONSUMO_REAL, TIPO_CONSUMO_PREVISTO, TIPO_CONSUMO_REAL) VALUES (22072, 2207, 'C', 2208, 'KG', 2.5, 2.5, 'F', 'F');"
  echo "INSERT INTO KAVRO_PCP.FICHA_TECNICA_ITEM (ID_FICHA_TECNICA_ITEM, ID_FICHA_TECNICA, TIPO, CODIGO_MATERIAL, CODIGO_UNIDADE_MEDIDA, QUANTIDADE, CONSUMO_REAL, TIPO_CONSUMO_PREVISTO, TIPO_CONSUMO_REAL, SEQUENCIA) VALUES (22081, 2208, 'M', 9201, 'KG', 0.125, 0.125, 'F', 'F', 1);"
  echo "UPDATE KAVRO_VEN.PRODUTO SET ID_FICHA_TECNICA = 2206 WHERE CODIGO_PRODUTO = 2006;"
  echo "UPDATE KAVRO_VEN.PRODUTO SET ID_FICHA_TECNICA = 2207 WHERE CODIGO_PRODUTO = 2007;"
} | sql setup >/dev/null

status=0
echo "-- product 2006, \"Insumos\": a tray added under the group"
cat >"$out/adiciona.script" <<'SCRIPT'
{"step": "lista", "form": "F_Produtos", "do": [{"set": "Word_Search", "text": "maminha"}, {"click": "btnLocalizar"}, {"click": "B_Altera"}], "result": "Cancel"}
{"step": "insumos", "form": "F_ProdutosDetalhe", "do": [{"choose": "PageControl2", "item": "Ficha Técnica"}, {"choose": "pgFichaTecnica", "item": "Insumos"}, {"read": "TreeList1"}, {"row": "TreeList1", "index": 5}, {"click": "btnAddFichaTecnica"}, {"read": "TreeList1"}]}
{"step": "bandeja", "form": "F_FichaTecnicaDetalheItem", "do": [{"set": "DBEdit1", "text": "9204"}, {"set": "DBEdit5", "text": "1"}, {"set": "DBEdit6", "text": "1"}, {"click": "B_Grava"}]}
SCRIPT
"$HOST_STANDIN" --db "$DEMO_DB" --out "$out/adiciona" --script "$out/adiciona.script" open Ex_F_Produtos --modal >/dev/null ||
  status=$?
cat "$out/adiciona/transcript.txt"
echo "exit $status, result: $(cat "$out/adiciona/result.txt")"

echo
echo "-- product 2007 (the seasoning's sheet): the first product's sheet offered as its component"
cat >"$out/ciclo.script" <<'SCRIPT'
{"step": "lista", "form": "F_Produtos", "do": [{"set": "Word_Search", "text": "patinho"}, {"click": "btnLocalizar"}, {"click": "B_Altera"}], "result": "Cancel"}
{"step": "insumos", "form": "F_ProdutosDetalhe", "do": [{"choose": "PageControl2", "item": "Ficha Técnica"}, {"choose": "pgFichaTecnica", "item": "Insumos"}, {"click": "btnAddFichaTecnica"}, {"read": "TreeList1"}]}
{"step": "componente", "form": "F_FichaTecnicaDetalheItem", "do": [{"choose": "PelquinDBRadioGroup1", "item": "Componente"}, {"set": "DBEdit1", "text": "2206"}, {"set": "DBEdit5", "text": "1"}, {"set": "DBEdit6", "text": "1"}, {"click": "B_Grava"}, {"click": "B_Sair"}]}
{"step": "recusa", "message": "Componente inválido! O componente não poder ser igual à Ficha Técnica !", "answer": "OK"}
{"step": "desiste", "question": "Dados alterados. Deseja gravar o registro?", "answer": "No"}
SCRIPT
"$HOST_STANDIN" --db "$DEMO_DB" --out "$out/ciclo" --script "$out/ciclo.script" open Ex_F_Produtos --modal >/dev/null ||
  status=$?
cat "$out/ciclo/transcript.txt"
echo "exit $status, result: $(cat "$out/ciclo/result.txt")"

echo
echo "-- the items of the two sheets"
echo "SELECT I.ID_FICHA_TECNICA, I.TIPO, NVL(M.NOME, NVL(F.DESCRICAO, I.DESCRICAO)) ITEM, P.DESCRICAO PAI, I.CODIGO_UNIDADE_MEDIDA, I.QUANTIDADE FROM KAVRO_PCP.FICHA_TECNICA_ITEM I, KAVRO_MAT.MATERIAL M, KAVRO_PCP.FICHA_TECNICA F, KAVRO_PCP.FICHA_TECNICA_ITEM P WHERE M.CODIGO_MATERIAL(+) = I.CODIGO_MATERIAL AND F.ID_FICHA_TECNICA(+) = I.ID_FICHA_TECNICA_COMPONENTE AND P.ID_FICHA_TECNICA_ITEM(+) = I.ID_FICHA_TECNICA_ITEM_PAI AND I.ID_FICHA_TECNICA IN (2206, 2207) ORDER BY I.ID_FICHA_TECNICA, I.ID_FICHA_TECNICA_ITEM;" | sql itens
[[ $status == 0 ]]
