#!/usr/bin/env bash
# Entry-invoice layouts of single clients: invoice 134 on the DramenCP form
# twice (the first print previews company 4's next number, the second shows
# the stored one), invoice 135 on the Pradomi form with the carrier chosen on
# the screen (preview pages), invoice 124 on the Quibra form (the printer
# dialog of every call; entry mark by company 4's parameters) and the
# 30-item own-issued invoice 133 on the Tavelmo form, which issues its
# number; pages and PDFs listed.
set -euo pipefail
out="$DEMO_OUT/26c_entryprint_clients"
mostra() {
  for call in "$1"/*-[0-9]*/; do
    echo "== $(basename "$call"): $(cat "$call/result.txt"), screen: $(tr '\n' ' ' < "$call/screen.txt")"
    ls "$call"
  done
}
"$HOST_STANDIN" --db "$DEMO_DB" --out "$out/dramencp" print-entry ex_imprime_nota_entrada_dramenCP 134 --calls 2
mostra "$out/dramencp"
echo "DramenCP, first print (previewed number) and reprint (stored number), line 4:"
sed -n 4p "$out/dramencp/134-1/page-001.txt"
sed -n 4p "$out/dramencp/134-2/page-001.txt"
"$HOST_STANDIN" --db "$DEMO_DB" --out "$out/pradomi" print-entry ex_imprime_nota_entrada_pradomi 135 --carrier 2
mostra "$out/pradomi"
echo "Pradomi, invoice 135 (what was shown: $(cat "$out/pradomi/135-1/messages.txt")):"
cat "$out/pradomi/135-1/page-001.txt"
"$HOST_STANDIN" --db "$DEMO_DB" --out "$out/quibra" print-entry ex_imprime_nota_entrada_quibra 124
mostra "$out/quibra"
echo "Quibra, invoice 124:"
cat "$out/quibra/124-1/page-001.txt"
"$HOST_STANDIN" --db "$DEMO_DB" --out "$out/tavelmo" print-entry ex_imprime_nota_entrada_tavelmo 133 --carrier 2
mostra "$out/tavelmo"
echo "Tavelmo, invoice 133, page 2:"
cat "$out/tavelmo/133-1/page-002.txt"
for r in dramencp/134-1 dramencp/134-2 pradomi/135-1 quibra/124-1 tavelmo/133-1; do
  [[ $(cat "$out/$r/result.txt") == ok ]]
done
