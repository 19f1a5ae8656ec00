# Sourced by the certificate demo steps (27 to 29b; not a step of its
# own): a print through the host stand-in's print-cert as the host's
# certificate screen does it, at the demo's clock; what a print left; the
# entry lots with the document each carries; and the screens that several
# steps print with. Needs out (the step's folder), HOST_STANDIN and DEMO_DB.

# imprime_certificado EXPORT ORDERS FORM FOLDER: prints EXPORT for the orders
# (comma-separated) with the screen settings of the file FORM into
# $out/FOLDER, its output in $out/FOLDER.log.
imprime_certificado() {
  "$HOST_STANDIN" --db "$DEMO_DB" --out "$out/$4" --now "16/12/2026 10:30:00" \
    print-cert "$1" --orders "$2" --form "$3" > "$out/$4.log"
}

# resumo_certificado EXPORT FOLDER LINES: the summary lines of the print in
# $out/FOLDER that begin with one of LINES ("pages|lots stamped"), then the
# export's text and PDF files.
resumo_certificado() {
  grep -E "^($3)" "$out/$2/summary.txt"
  ls "$out/$2" | grep -E "^$1\.(txt|pdf)$"
}

# consulta_lotes FIRST LAST: the statement that reads the entry lots FIRST to
# LAST with their S.I.F. and the document each carries ("-" for none).
consulta_lotes() {
  echo "SELECT ID_LOTE_ENTRADA, CODIGO_SIF, NVL(TIPO_DOCUMENTO, '-') TIPO, NVL(TO_CHAR(NUMERO_DOCUMENTO), '-') NUMERO FROM KAVRO_PCP.LOTE_ENTRADA WHERE ID_LOTE_ENTRADA BETWEEN $1 AND $2 ORDER BY 1;"
}

# lotes_entrada FIRST LAST FOLDER: those lots, with a header line.
lotes_entrada() {
  consulta_lotes "$1" "$2" | "$HOST_STANDIN" --db "$DEMO_DB" --out "$out/$3" sql --header
}

# tela_certificado_completo [NUMBER], tela_guia_completo [NUMBER]: the full
# template's certificate and guide screens as the user left them, with the
# document number when given.
tela_certificado_completo() {
  printf '# The certificate screen as the user left it.\nPelquinRadioGroup1=1\n'
  [[ -z ${1:-} ]] || echo "numeroDocumento=$1"
  cat <<'FORM'
edGrau1=0 a 4
edVias=2
PelquinDateTimeEdit3=06:15
Memo1=Certificamos que os produtos foram inspecionados\ne considerados aptos para o consumo humano.
FORM
}
tela_guia_completo() {
  echo "PelquinRadioGroup1=0"
  [[ -z ${1:-} ]] || echo "numeroDocumento=$1"
  echo "edVias=1"
}

# tela_guia_lacre NUMBER: a guide screen whose memo tells of the seal and
# the temperature, in two lines of a 60-column memo.
tela_guia_lacre() {
  cat <<FORM
PelquinRadioGroup1=0
numeroDocumento=$1
edVias=1
Memo1=Lacre conferido na saída.\nTemperatura do baú: -18 graus.
Memo1.largura=60
FORM
}
