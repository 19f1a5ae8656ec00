#!/usr/bin/env bash
# Entry-invoice prints: the demo invoices of company 1 (printed on the
# Vastori form) and company 4 (handed to its branch form, then the silent
# abort) through the Vastori export, twice each through one RDprint
# component: the pages, the PDF, the spool jobs, and the printed flag before
# and after.
set -euo pipefail
out="$DEMO_OUT/26_entryprint"
flag() {
  echo "SELECT SEQUENCIAL_NOTA_ENTRADA, CODIGO_EMPRESA, NOTA_ENTRADA, NVL(USO_INTERNO, '-') USO_INTERNO
          FROM KAVRO_MAT.NOTA_ENTRADA WHERE SEQUENCIAL_NOTA_ENTRADA IN (123, 124) ORDER BY 1;" |
    "$HOST_STANDIN" --db "$DEMO_DB" --out "$out/$1" sql --header | tail -n +2
}
echo "printed flag before:"
flag flag-before
"$HOST_STANDIN" --db "$DEMO_DB" --out "$out" print-entry ex_imprime_nota_entrada_vastori 123 124 --calls 2
for call in "$out"/*-[0-9]*/; do
  echo "== $(basename "$call"): $(cat "$call/result.txt"), screen: $(tr '\n' ' ' < "$call/screen.txt")"
  ls "$call"
done
echo "first page of invoice 123 (company 1, the Vastori form):"
cat "$out/123-1/page-001.txt"
echo "first page of invoice 124 (company 4, the branch form with its stub):"
cat "$out/124-1/page-001.txt"
echo "spool jobs:"
ls -l "$out/spool/Matricial"
echo "printed flag after:"
flag flag-after
[[ $(cat "$out/123-1/result.txt") == ok && $(cat "$out/124-1/result.txt") == abort ]]
