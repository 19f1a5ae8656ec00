#!/usr/bin/env bash
# Continuous entry-invoice layouts: the own-issued invoice 130 printed twice
# on the Lumbrava form (the number is issued at the first print and reused
# at the second, pages identical), with the pages, PDFs and the screen's
# number listed; invoice 131 (40 items, 300 characters of observations) on
# the Tesquals continuous form, its items carried over to a second page;
# invoice 132 (12 goods, 20 services) on the Fenlora goods-and-services form,
# which opens in the preview.
set -euo pipefail
out="$DEMO_OUT/26b_entryprint_continuous"
numero() {
  echo "SELECT SEQUENCIAL_NOTA_ENTRADA, NVL(TO_CHAR(NOTA_ENTRADA), '-') NOTA_ENTRADA, NVL(USO_INTERNO, '-') USO_INTERNO
          FROM KAVRO_MAT.NOTA_ENTRADA WHERE SEQUENCIAL_NOTA_ENTRADA = 130;
        SELECT SEQUENCIA_NOTA FROM KAVRO_MAT.NOTA_SAIDA_SEQUENCIA WHERE CODIGO_EMPRESA = 1;" |
    "$HOST_STANDIN" --db "$DEMO_DB" --out "$out/$1" sql --header
}
echo "invoice 130 and the number table before:"
numero numero-antes
"$HOST_STANDIN" --db "$DEMO_DB" --out "$out/lumbrava" print-entry ex_imprime_nota_entrada_lumbrava 130 --calls 2
for call in "$out"/lumbrava/130-*/; do
  echo "== $(basename "$call"): $(cat "$call/result.txt"), screen: $(tr '\n' ' ' < "$call/screen.txt")"
  ls "$call"
done
echo "Lumbrava, invoice 130, page 1:"
cat "$out/lumbrava/130-1/page-001.txt"
echo "page 2:"
cat "$out/lumbrava/130-1/page-002.txt"
cmp "$out/lumbrava/130-1/page-002.txt" "$out/lumbrava/130-2/page-002.txt" && echo "the reprint's pages are identical"
echo "invoice 130 and the number table after:"
numero numero-depois
"$HOST_STANDIN" --db "$DEMO_DB" --out "$out/tesquals" print-entry ex_ImpressaoNotaEntradaTesqualsDaduradezadi 131
ls "$out/tesquals/131-1"
echo "Tesquals, invoice 131, page 2 (the carry-in, the last items, the observations and the totals):"
cat "$out/tesquals/131-1/page-002.txt"
[[ $(cat "$out/tesquals/131-1/result.txt") == ok ]]
"$HOST_STANDIN" --db "$DEMO_DB" --out "$out/fenlora" print-entry ex_imprime_nota_entrada_fenlora 132
ls "$out/fenlora/132-1"
echo "what the call showed: $(cat "$out/fenlora/132-1/messages.txt")"
for page in "$out"/fenlora/132-1/page-*.txt; do
  echo "Fenlora, invoice 132, $(basename "$page"):"
  cat "$page"
done
[[ $(cat "$out/fenlora/132-1/result.txt") == ok ]]
[[ $(cat "$out/lumbrava/130-1/result.txt") == ok && $(cat "$out/lumbrava/130-2/result.txt") == ok ]]
