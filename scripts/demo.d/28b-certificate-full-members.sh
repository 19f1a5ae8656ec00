#!/usr/bin/env bash
# Members of the full certificate and guide template: the Vivuzezo and
# Nerbasco certificates and guides, the Zuvezoze certificate, the Tesqual
# guide and the Solmeca and Pirandel certificates, each printed headless on
# the demo load (edible order 2801 of 22 lines with an observation, inedible
# order 2802) as the host's certificate screen does. Each print writes
# <export>.txt and <export>.pdf and commits; RDprint1's page format is shown
# after the Tesqual guide and the Pirandel certificate (both set it), and the
# entry lots the prints stamped are listed at the end.
set -euo pipefail
out="$DEMO_OUT/28b_certificate_full_members"
mkdir -p "$out"
source "$ROOT/scripts/demo.d/certificado.bash"
tela_certificado_completo > "$out/certificado.txt"
tela_guia_completo > "$out/guia.txt"

numero=9200
print() {  # print EXPORT ORDERS FORM FOLDER
  numero=$((numero + 1))
  { cat "$out/$3"; echo "numeroDocumento=$numero"; } > "$out/$4.form"
  imprime_certificado "$1" "$2" "$out/$4.form" "$4"
  echo "== $1, orders $2, document $numero: $(cat "$out/$4/result.txt")"
  resumo_certificado "$1" "$4" "pages|lots stamped"
  [[ $(cat "$out/$4/result.txt") == ok ]]
}
print ex_impressao_certificado_sanitario_vastori_vivuzezo 2801 certificado.txt vivuzezo-certificado
print ex_impressao_guia_transito_vastori_vivuzezo 2802 guia.txt vivuzezo-guia
print ex_ImpressaoCertificadoSanitarioVastoriNerbasco 2802 certificado.txt nerbasco-certificado
print ex_ImpressaoGuiaTransitoVastoriNerbasco 2801 guia.txt nerbasco-guia
print ex_impressao_certificado_sanitario_vastori_zuvezoze 2801 certificado.txt zuvezoze
print ex_impressao_guia_transito_tesqual 2802 guia.txt tesqual
grep "^RDprint1" "$out/tesqual/summary.txt"
print ex_impressao_certificado_sanitario_solmeca 2802 certificado.txt solmeca
print ex_impressao_certificado_sanitario_pirandel 2801 certificado.txt pirandel
grep "^RDprint1" "$out/pirandel/summary.txt"

echo "Vivuzezo certificate, page 2 (12 lines from line 17, the block from line 29):"
cat "$out/vivuzezo-certificado/page-002.txt"
echo "Tesqual guide (columns from 1, 131-character filler lines, the block to line 49):"
cat "$out/tesqual/page-001.txt"

echo "entry lots after (committed):"
lotes_entrada 2801 2899 lots-after | tee "$out/lots-after.txt"
grep -q "^RDprint1: 48 lines, 136 columns, 8 lpi, 17 cpi$" "$out/tesqual/summary.txt"
grep -q "^RDprint1: 57 lines, 155 columns, 8 lpi, 20 cpi$" "$out/pirandel/summary.txt"
grep -qP "^2810\t4321\t-\t-$" "$out/lots-after.txt"
