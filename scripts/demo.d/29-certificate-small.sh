#!/usr/bin/env bash
# Small, form-method and walk-in certificate and guide templates, printed
# headless as the host's certificate screen does: the Pelmaro sanitary
# certificate (rows, observation slices, "*" fill lines and its data block),
# the Quibra transit guide (the form's guide block, the closing line and the
# memo lines), the Sorvela sanitary certificate (the form's certificate
# block, "FINALIZADO" and the memo slices) and the Calvindo walk-in guide
# (the walk-in form's typed values and product list). Each print writes
# <export>.txt and <export>.pdf; the pages and the entry lots each stamped are
# listed (the walk-in guide stamps none).
set -euo pipefail
out="$DEMO_OUT/29_certificate_small"
mkdir -p "$out"
source "$ROOT/scripts/demo.d/certificado.bash"

cat > "$out/pelmaro.txt" <<'FORM'
PelquinRadioGroup1=1
numeroDocumento=9201
edGrau1=-18
edVias=2
PelquinDateTimeEdit3=18:45
edObsGeral=Carga inspecionada
Memo1=Produtos mantidos congelados\nem toda a viagem.
FORM
tela_guia_lacre 9202 > "$out/quibra.txt"
cat > "$out/sorvela.txt" <<'FORM'
PelquinRadioGroup1=1
numeroDocumento=9203
colunaInicial=2
Memo1=Certificamos que os produtos acima foram inspecionados e considerados aptos para o consumo humano.
FORM
cat > "$out/avulso.txt" <<'FORM'
Edit2=MERCADO CENTRAL LTDA
Edit3=RODOVIARIO - MKX4B21
Edit4=LAGES - SC
Edit5=18:40
Edit6=004512
Edit7=02
Edit8=1501
Edit9=1
Edit10=-18
Edit11=GRAUS
Edit12=CHAPECO - SC
Edit13=FRIGORIFICO VALE VERDE
Edit14=VALE VERDE - S.I.F 1234
Edit15=TRANSPORTES SUL
Memo1=Documento emitido para carga avulsa.
FORM

print() {  # print EXPORT FORM FOLDER
  imprime_certificado "$1" 2701,2702 "$out/$2" "$3"
  echo "== $1: $(cat "$out/$3/result.txt")"
  resumo_certificado "$1" "$3" "pages|lots stamped|  lot"
  [[ $(cat "$out/$3/result.txt") == ok ]]
}
print ex_impressao_certificado_sanitario_pelmaro pelmaro.txt pelmaro
print ex_ImpressaoGuiaTransitoQuibra quibra.txt quibra
print ex_impressao_certificado_sanitario_sorvela sorvela.txt sorvela
print ex_impressao_guia_transito_avulso_calvindo avulso.txt avulso

echo "Pelmaro certificate, page 1:"
cat "$out/pelmaro/page-001.txt"
echo "walk-in guide, page 1:"
cat "$out/avulso/page-001.txt"
grep -q "^lots stamped: 0$" "$out/avulso/summary.txt"

echo "entry lots after the prints (the last stamping print, Sorvela's certificate, wins):"
lotes_entrada 2701 2799 lots | tee "$out/lots.txt"
grep -qP "^2701\t1234\tC\t9203$" "$out/lots.txt"
grep -qP "^2704\t4321\t-\t-$" "$out/lots.txt"
