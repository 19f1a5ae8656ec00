# Sourced by the demo steps that open a receiving order in the register as a
# person would (30, 31, 35, 40; not a step of its own): statements through the
# host stand-in's sql command, the script step that finds an open order in
# the register's list, and a traceability spreadsheet written as XLSX. Needs
# out (the step's folder), HOST_STANDIN and DEMO_DB.

# sql FOLDER: what the statements on stdin select, with a header line.
sql() { "$HOST_STANDIN" --db "$DEMO_DB" --out "$out/$1" sql --header; }
# valor FOLDER: the one value the statement on stdin selects.
valor() { "$HOST_STANDIN" --db "$DEMO_DB" --out "$out/$1" sql | tail -n 1; }

# passo_lista ORDER: the list's script step that opens the open order ORDER
# of company 1: the order's reception date as both ends of the period, then
# its row among that date's open orders (the highest number first), edited.
passo_lista() {
  local data linha
  data=$(echo "SELECT TO_CHAR(DATA_RECEPCAO, 'DD/MM/YYYY') FROM KAVRO_VEN.RECEPCAO_PRODUTO WHERE ID_RECEPCAO_PRODUTO = $1;" |
    valor data)
  linha=$(echo "SELECT COUNT(*) + 1 FROM KAVRO_VEN.RECEPCAO_PRODUTO WHERE CODIGO_EMPRESA = 1
    AND DATA_RECEPCAO = TO_DATE('$data', 'DD/MM/YYYY') AND ID_RECEPCAO_PRODUTO > $1
    AND NVL(LIBERADA_RECEPCAO, 0) = 0 AND DATA_ENCERRAMENTO IS NULL;" | valor linha)
  echo "{\"step\": \"lista\", \"form\": \"F_OrdemRecebimento\", \"do\": [{\"set\": \"EdtDataInicio\", \"text\": \"$data\"}, {\"set\": \"EdtDataFinal\", \"text\": \"$data\"}, {\"click\": \"B_Localiza\"}, {\"row\": \"View_OrdemRecebimento\", \"index\": $linha}, {\"click\": \"B_Altera\"}]}"
}

# planilha_xlsx FILE: an XLSX workbook of one sheet, "Rastreados", as a
# spreadsheet program saves it: the sheet's rows (its <row> elements, texts
# inline, style 1 a date) come on stdin.
planilha_xlsx() {
  python3 -c '
import sys, zipfile
ns = "xmlns=\"http://schemas.openxmlformats.org/spreadsheetml/2006/main\""
rel = "http://schemas.openxmlformats.org/officeDocument/2006/relationships"
pkg = "http://schemas.openxmlformats.org/package/2006"
tipo = "application/vnd.openxmlformats-officedocument.spreadsheetml"
cabeca = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>"
linhas = "".join(sys.stdin.read().splitlines())
partes = {
    "[Content_Types].xml": f"{cabeca}<Types xmlns=\"{pkg}/content-types\"><Default Extension=\"rels\" ContentType=\"application/vnd.openxmlformats-package.relationships+xml\"/><Default Extension=\"xml\" ContentType=\"application/xml\"/><Override PartName=\"/xl/workbook.xml\" ContentType=\"{tipo}.sheet.main+xml\"/><Override PartName=\"/xl/worksheets/sheet1.xml\" ContentType=\"{tipo}.worksheet+xml\"/><Override PartName=\"/xl/styles.xml\" ContentType=\"{tipo}.styles+xml\"/></Types>",
    "_rels/.rels": f"{cabeca}<Relationships xmlns=\"{pkg}/relationships\"><Relationship Id=\"rId1\" Type=\"{rel}/officeDocument\" Target=\"xl/workbook.xml\"/></Relationships>",
    "xl/workbook.xml": f"{cabeca}<workbook {ns} xmlns:r=\"{rel}\"><sheets><sheet name=\"Rastreados\" sheetId=\"1\" r:id=\"rId1\"/></sheets></workbook>",
    "xl/_rels/workbook.xml.rels": f"{cabeca}<Relationships xmlns=\"{pkg}/relationships\"><Relationship Id=\"rId1\" Type=\"{rel}/worksheet\" Target=\"worksheets/sheet1.xml\"/><Relationship Id=\"rId2\" Type=\"{rel}/styles\" Target=\"styles.xml\"/></Relationships>",
    "xl/styles.xml": f"{cabeca}<styleSheet {ns}><cellXfs count=\"2\"><xf numFmtId=\"0\"/><xf numFmtId=\"14\" applyNumberFormat=\"1\"/></cellXfs></styleSheet>",
    "xl/worksheets/sheet1.xml": f"{cabeca}<worksheet {ns}><sheetData>{linhas}</sheetData></worksheet>",
}
with zipfile.ZipFile(sys.argv[1], "w", zipfile.ZIP_DEFLATED) as z:
    for nome, texto in partes.items():
        z.writestr(nome, texto)
' "$1"
}

# script_rastreados ORDER FILE [ANSWER [CONTROL]]: the Interaction script
# that opens ORDER from the list, clicks the traceability import on its
# detail (then reads CONTROL, when named), says Yes and picks FILE; with
# ANSWER (Yes or No), the answer to overwriting the rows the grid has.
script_rastreados() {
  local ler=""
  if [[ -n ${4:-} ]]; then ler=", {\"read\": \"$4\"}"; fi
  passo_lista "$1"
  echo "{\"step\": \"ordem\", \"form\": \"F_OrdemRecebimentoDetalhe\", \"do\": [{\"choose\": \"PageControl1\", \"item\": \"Rastreabilidade\"}, {\"click\": \"Btn_ImportaExcel\"}$ler]}"
  echo '{"step": "importar", "question": "Deseja fazer a Importação dos Itens de Rastreabilidade de Abate?", "answer": "Yes"}'
  echo "{\"step\": \"arquivo\", \"open\": \"\", \"answer\": \"$2\"}"
  if [[ -n ${3:-} ]]; then
    echo "{\"step\": \"sobrepor\", \"question\": \"Deseja sobrepor informações do Grid?\", \"answer\": \"$3\"}"
  fi
}
