#!/usr/bin/env bash
# Supplier file import: a small "Vostrale ERP" file (a 447-character line
# with a pallet, a 376-character line with a slaughter date, a 200-character
# line) imported into receiving order 2401; then a file with faults, refused
# with its inconsistency rows and nothing stored; then, as a person would, the
# order opened in its register, a second file added through the order's import
# button and the batch's consistency generated from the batch detail form.
set -euo pipefail
out="$DEMO_OUT/24_fileimport"
mkdir -p "$out"

# put LINE COLUMN TEXT: LINE with TEXT written from COLUMN (1-based) on.
put() { local l="$1" c=$2 t="$3"; printf '%s' "${l:0:c-1}$t${l:c-1+${#t}}"; }
# box LENGTH BOX PRODUCT NET GROSS: one line of the file.
box() {
  local l
  l=$(printf '%*s' "$1" '')
  l=$(put "$l" 4 "001"); l=$(put "$l" 7 "000005501"); l=$(put "$l" 19 "000001")
  l=$(put "$l" 37 "$(printf '%-12s' "$3")"); l=$(put "$l" 53 "01122026"); l=$(put "$l" 61 "01032027")
  l=$(put "$l" 85 "$4"); l=$(put "$l" 91 "000150"); l=$(put "$l" 97 "000850"); l=$(put "$l" 150 "$5")
  l=$(put "$l" 175 "001000"); l=$(put "$l" 182 "$2")
  if (($1 >= 332)); then l=$(put "$l" 329 "2401"); fi
  if (($1 == 376)); then l=$(put "$l" 321 "15032023"); l=$(put "$l" 333 "00000000000000000000"); fi
  if (($1 == 447)); then
    l=$(put "$l" 333 "00000000000000000777"); l=$(put "$l" 353 "000150000000000000000000")
    l=$(put "$l" 377 "1000114122026000000001M000000003DIA0000000000001000000001")
    l=$(put "$l" 434 "24010203000104")
  fi
  printf '%s\r\n' "$l"
}

good="$out/entrega.txt"
{ box 447 CX24000001 TR100 025000 026000; box 376 CX24000002 DI200 018500 019500; box 200 CX24000003 TR100 030000 031000; } > "$good"
echo "== a file whose lines all pass"
"$HOST_STANDIN" --db "$DEMO_DB" --out "$out/good" import 2401 "$good"
echo "boxes.txt:"
cat "$out/good/boxes.txt"
echo "== the receiving consistency generated from its boxes"
"$HOST_STANDIN" --db "$DEMO_DB" --out "$out/generate" consistency 2401 generate
echo "== and undone"
"$HOST_STANDIN" --db "$DEMO_DB" --out "$out/undo" consistency 2401 undo

bad="$out/entrega-com-erros.TXT"
{ box 447 CX24000001 TR100 025000 026000; box 200 CX24000009 XX999 000000 031000; box 200 CX24000009 DI200 018500 019500; } > "$bad"
echo "== a file with faults (a box already imported, an unmapped product, no net weight, a box twice)"
set +e
"$HOST_STANDIN" --db "$DEMO_DB" --out "$out/bad" import 2401 "$bad"
rc=$?
set -e
[[ $rc == 1 ]]
echo "result.txt: $(cat "$out/bad/result.txt")"
echo "inconsistencies.txt:"
cat "$out/bad/inconsistencies.txt"
echo "boxes stored in the order's batch:"
echo "SELECT COUNT(*) FROM KAVRO_VEN.IMPORTACAO_PRODUTO_ITEM;" | "$HOST_STANDIN" --db "$DEMO_DB" --out "$out/count" sql

echo "== the receiving-order register, driven by a script: order 2401's import button, a second file added in the batch form, the consistency generated"
second="$out/entrega-2.txt"
{ box 200 CX24000011 TR100 025000 026000; box 200 CX24000012 DI200 018500 019500; } > "$second"
cat > "$out/script.jsonl" <<SCRIPT
{"step": "lista", "form": "F_OrdemRecebimento", "do": [{"row": "View_OrdemRecebimento", "index": 1}, {"click": "B_Altera"}]}
{"step": "ordem", "form": "F_OrdemRecebimentoDetalhe", "do": [{"choose": "PageControl1", "item": "Consistência Leitura"}, {"click": "btn_importar"}]}
{"step": "lote", "form": "F_OrdemRecebimentoImportarProdutoDetalhe", "do": [{"set": "edtCaminhoArquivo", "text": "$second"}, {"click": "btnAdicionaArquivo"}, {"click": "B_Importar"}]}
{"step": "importar?", "question": "Deseja importar o arquivo?", "answer": "Yes"}
SCRIPT
status=0
"$HOST_STANDIN" --db "$DEMO_DB" --out "$out/forms" --now "16/12/2026 10:00:00" --script "$out/script.jsonl" \
  open Ex_F_OrdemRecebimento --modal || status=$?
echo "transcript:"
cat "$out/forms/transcript.txt"
echo "the batch, its files and the expected boxes of the order:"
{
  echo "SELECT I.ID_IMPORTACAO_PRODUTO, I.STATUS, I.USUARIO_CRIACAO, I.USUARIO_PROCESSAMENTO, R.ID_LAYOUT_ARQUIVO_EXP_REC FROM KAVRO_VEN.IMPORTACAO_PRODUTO I, KAVRO_VEN.RECEPCAO_PRODUTO R WHERE R.ID_IMPORTACAO_PRODUTO = I.ID_IMPORTACAO_PRODUTO AND R.ID_RECEPCAO_PRODUTO = 2401;"
  echo "SELECT A.NOME_ARQUIVO, COUNT(*) FROM KAVRO_VEN.IMPORTACAO_PRODUTO_ARQUIVO A, KAVRO_VEN.IMPORTACAO_PRODUTO_ITEM B WHERE B.ID_IMPORTACAO_PRODUTO_ARQUIVO = A.ID_IMPORTACAO_PRODUTO_ARQUIVO GROUP BY A.NOME_ARQUIVO ORDER BY 1;"
  echo "SELECT NUMERO_CAIXA, NUMERO_DOCUMENTO, SERIE FROM KAVRO_VEN.CONSISTENCIA_ITEM_RECEPCAO ORDER BY NUMERO_CAIXA;"
} | "$HOST_STANDIN" --db "$DEMO_DB" --out "$out/forms-rows" sql --header
[[ $status == 0 ]]
