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
lots="SELECT ID_LOTE_ENTRADA, CODIGO_SIF, NVL(TIPO_DOCUMENTO, '-') TIPO, NVL(TO_CHAR(NUMERO_DOCUMENTO), '-') NUMERO FROM KAVRO_PCP.LOTE_ENTRADA WHERE ID_LOTE_ENTRADA BETWEEN 2801 AND 2899 ORDER BY 1;"
echo "entry lots before:"
echo "$lots" | "$HOST_STANDIN" --db "$DEMO_DB" --out "$out/lots-before" sql --header

cat > "$out/certificado.txt" <<'FORM'
# The certificate screen as the user left it.
PelquinRadioGroup1=1
numeroDocumento=9101
edGrau1=0 a 4
edVias=2
PelquinDateTimeEdit3=06:15
Memo1=Certificamos que os produtos foram inspecionados\ne considerados aptos para o consumo humano.
FORM
cat > "$out/guia.txt" <<'FORM'
PelquinRadioGroup1=0
numeroDocumento=9102
edVias=1
FORM

print() {  # print EXPORT ORDERS FORM FOLDER
  "$HOST_STANDIN" --db "$DEMO_DB" --out "$out/$4" --now "16/12/2026 10:30:00" \
    print-cert "$1" --orders "$2" --form "$out/$3" > "$out/$4.log"
  echo "== $1, orders $2: $(cat "$out/$4/result.txt")"
  grep -E "^(pages|lots stamped|  lot)" "$out/$4/summary.txt"
  ls "$out/$4" | grep -E "^$1\.(txt|pdf)$"
}
print ex_impressao_certificado_sanitario_vastori 2801 certificado.txt certificado
print ex_impressao_guia_transito_vastori 2802 guia.txt guia

echo "certificate, page 2 (the last rows, filler lines, the observation and the data block):"
cat "$out/certificado/page-002.txt"
echo "guide (inedible geometry: 17 item lines from line 17, the block from line 35):"
cat "$out/guia/page-001.txt"

echo "entry lots after (committed):"
echo "$lots" | "$HOST_STANDIN" --db "$DEMO_DB" --out "$out/lots-after" sql --header | tee "$out/lots-after.txt"
[[ $(cat "$out/certificado/result.txt") == ok && $(cat "$out/guia/result.txt") == ok ]]
grep -qP "^2810\t4321\t-\t-$" "$out/lots-after.txt"
