#!/usr/bin/env bash
# Medium certificate and guide template, printed headless as the host's
# certificate screen does, on the demo load (two orders, two invoices): the
# Orlosta sanitary certificate (rows, the closing line, the observation
# slices and the block with today's date), the Halvestro transit guide (its
# date is the company's billing date, which the demo sets first; the city on
# RDprint1) and the Calvindo transit guide (the orders of the grid become
# the order set, one page per invoice with the invoice's own block, the memo
# slices). Each print writes <export>.txt and <export>.pdf; none stamps an
# entry lot.
set -euo pipefail
out="$DEMO_OUT/29b_certificate_medium"
mkdir -p "$out"
source "$ROOT/scripts/demo.d/certificado.bash"

echo "UPDATE KAVRO_VEN.PARAMETROS SET DATA_FATURAMENTO = TO_DATE('15/12/2026', 'DD/MM/YYYY') WHERE CODIGO_EMPRESA = 1;" |
  "$HOST_STANDIN" --db "$DEMO_DB" --out "$out/billing-date" sql > /dev/null

cat > "$out/orlosta.txt" <<'FORM'
PelquinRadioGroup1=1
numeroDocumento=9301
edGrau1=-18
edVias=2
PelquinDateTimeEdit3=18:45
Memo1=Produtos mantidos congelados em toda a viagem.
FORM
tela_guia_lacre 9302 > "$out/halvestro.txt"
cat > "$out/calvindo.txt" <<'FORM'
PelquinRadioGroup1=0
numeroDocumento=9303
edVias=3
Memo1=Carga conferida pelo agente de inspeção.
Memo1.largura=60
FORM

print() {  # print EXPORT FORM FOLDER
  imprime_certificado "$1" 2701,2702 "$out/$2" "$3"
  echo "== $1: $(cat "$out/$3/result.txt")"
  resumo_certificado "$1" "$3" "pages|lots stamped"
}
print ex_impressao_certificado_sanitario_orlosta orlosta.txt orlosta
print ex_impressao_guia_transito_halvestro halvestro.txt halvestro
print ex_impressao_guia_transito_calvindovindo calvindo.txt calvindo

echo "Orlosta certificate:"
cat "$out/orlosta/page-001.txt"
echo "Halvestro guide (billing date 15/12/2026 on line 35):"
cat "$out/halvestro/page-001.txt"
echo "Calvindo guide, page 1 (invoice 1501 and its block) and page 2 (invoice 1502, the memo slices, the page block):"
cat "$out/calvindo/page-001.txt" "$out/calvindo/page-002.txt"

for d in orlosta halvestro calvindo; do [[ $(cat "$out/$d/result.txt") == ok ]]; done
grep -q "^lots stamped: 0$" "$out/orlosta/summary.txt"
grep -q "Dezembro" "$out/halvestro/page-001.txt"
grep -q "15" "$out/halvestro/page-001.txt"
grep -q "1501" "$out/calvindo/page-001.txt" && grep -q "CARIMBO OFICIAL" "$out/calvindo/page-002.txt"
