#!/usr/bin/env bash
# Certificate and guide prints: the demo load (two orders of one load for two
# clients, their invoices and entry lots), then the Sorvela transit guide
# printed headless: it stamps the lots of the two orders that carry the
# company's S.I.F. with the document kind chosen ("Certificado Adicional",
# so "C") and number 9001; the lot of another plant stays as it was.
set -euo pipefail
out="$DEMO_OUT/27_certprint"
mkdir -p "$out"
source "$ROOT/scripts/demo.d/certificado.bash"
{
  echo "SELECT P.SEQUENCIAL_PEDIDO, P.NOME_CLIENTE, P.CIDADE_CLIENTE, N.NOTA_SAIDA, N.SITUACAO FROM KAVRO_VEN.V_PEDIDO P, KAVRO_MAT.NOTA_SAIDA N WHERE N.SEQUENCIAL_PEDIDO = P.SEQUENCIAL_PEDIDO AND P.SEQUENCIAL_ROMANEIO = 2701 ORDER BY 1;"
  consulta_lotes 2701 2799
} | "$HOST_STANDIN" --db "$DEMO_DB" --out "$out/load" sql --header

cat > "$out/form.txt" <<'FORM'
# The certificate screen as the user left it.
PelquinRadioGroup1=2
numeroDocumento=9001
edSerie=1
edVias=3
PelquinDateTimeEdit3=18:45
Memo1=Carga lacrada na presença do\nagente de inspeção.
Memo1.largura=60
FORM
status=0
"$HOST_STANDIN" --db "$DEMO_DB" --out "$out/guia_sorvela" --now "16/12/2026 10:30:00" \
  print-cert ex_impressao_guia_transito_sorvela --orders 2701,2702 --form "$out/form.txt" || status=$?
echo "print-cert ex_impressao_guia_transito_sorvela: exit $status, result: $(cat "$out/guia_sorvela/result.txt")"
grep -E "^(pages|lots stamped|  lot)" "$out/guia_sorvela/summary.txt"
grep -q "^lots stamped: 3$" "$out/guia_sorvela/summary.txt"
lotes_entrada 2701 2799 lots
[[ $status == 0 ]]
