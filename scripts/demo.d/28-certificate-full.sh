#!/usr/bin/env bash
# Full certificate and guide template: the Vastori sanitary certificate of an
# edible order (22 product lines over two pages, an observation from the
# form and the order) and the Vastori transit guide of an inedible order,
# printed headless as the host's certificate screen does. Each print writes
# <export>.txt (its text pages) and <export>.pdf, commits, and the entry lots
# it stamped are listed afterwards (the lot from another plant stays as it was).
set -euo pipefail
out="$DEMO_OUT/28_certificate_full"
mkdir -p "$out"
source "$ROOT/scripts/demo.d/certificado.bash"
echo "entry lots before:"
lotes_entrada 2801 2899 lots-before

tela_certificado_completo 9101 > "$out/certificado.txt"
tela_guia_completo 9102 > "$out/guia.txt"

print() {  # print EXPORT ORDERS FORM FOLDER
  imprime_certificado "$1" "$2" "$out/$3" "$4"
  echo "== $1, orders $2: $(cat "$out/$4/result.txt")"
  resumo_certificado "$1" "$4" "pages|lots stamped|  lot"
}
print ex_impressao_certificado_sanitario_vastori 2801 certificado.txt certificado
print ex_impressao_guia_transito_vastori 2802 guia.txt guia

echo "certificate, page 2 (the last rows, filler lines, the observation and the data block):"
cat "$out/certificado/page-002.txt"
echo "guide (inedible geometry: 17 item lines from line 17, the block from line 35):"
cat "$out/guia/page-001.txt"

echo "entry lots after (committed):"
lotes_entrada 2801 2899 lots-after | tee "$out/lots-after.txt"
[[ $(cat "$out/certificado/result.txt") == ok && $(cat "$out/guia/result.txt") == ok ]]
grep -qP "^2810\t4321\t-\t-$" "$out/lots-after.txt"
