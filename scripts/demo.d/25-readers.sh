#!/usr/bin/env bash
# Supplier file readers: supplier 2501 sends a small file in each format its
# layout may take (the built-in TXT 218, TXT 251 and CSV files, and layouts of
# formats "P", "E", "T", "F" and "J", db/demo/25_filereaders.sql), each
# imported into a receiving order of its own and printed with its boxes; then
# one faulty file per reader family, refused with its inconsistency rows and
# nothing stored.
set -euo pipefail
out="$DEMO_OUT/25_readers"
mkdir -p "$out"

# shown FOLDER: the boxes an import stored, else the inconsistency rows it wrote.
shown() {
  if [[ -s "$1/boxes.txt" ]]; then echo "boxes.txt:"; cat "$1/boxes.txt"
  else echo "inconsistencies.txt:"; cat "$1/inconsistencies.txt"; fi
}
sql() { echo "$1" | "$HOST_STANDIN" --db "$DEMO_DB" --out "$out/sql" sql; }
# import ORDER LAYOUT FILE: the supplier's layout set to LAYOUT, then the file imported.
import() {
  sql "UPDATE KAVRO_MAT.FORNECEDOR SET ID_LAYOUT_ARQUIVO_EXP_REC = $2 WHERE CODIGO_FORNECEDOR = 2501;" >/dev/null
  local rc=0
  "$HOST_STANDIN" --db "$DEMO_DB" --out "$out/import-$1" import "$1" "$3" || rc=$?
  shown "$out/import-$1"
  return $rc
}
# refused ORDER LAYOUT FILE: the same, expecting the refusal.
refused() {
  set +e
  import "$@"
  local rc=$?
  set -e
  [[ $rc == 1 ]]
}
put() { local l="$1" c=$2 t="$3"; printf '%s' "${l:0:c-1}$t${l:c-1+${#t}}"; }
blank() { printf '%*s' "$1" ''; }
# line218 BOX NET GROSS [LENGTH]
line218() {
  local l
  l=$(blank "${4:-218}")
  l=$(put "$l" 5 "$1"); l=$(put "$l" 48 "TR100"); l=$(put "$l" 158 "$2"); l=$(put "$l" 168 "$3")
  l=$(put "$l" 173 "01122026"); l=$(put "$l" 181 "01032027")
  printf '%s\r\n' "$l"
}
# line251 BOX
line251() {
  local l
  l=$(blank 251)
  l=$(put "$l" 4 "002"); l=$(put "$l" 7 "006503"); l=$(put "$l" 34 "941"); l=$(put "$l" 50 "02122026")
  l=$(put "$l" 58 "02032027"); l=$(put "$l" 82 "031250"); l=$(put "$l" 88 "000200"); l=$(put "$l" 94 "000900")
  l=$(put "$l" 138 "004"); l=$(put "$l" 179 "$1")
  printf '%s\r\n' "$l"
}

echo "== TXT - 218 Posições: series and invoice from the order, the line number as weighing sequence"
{ line218 VV25000001 21000 21358 300; line218 VV25000002 20500 20900; } > "$out/vale-verde-218.txt"
import 2501 3 "$out/vale-verde-218.txt"

echo "== TXT - 251 Posições: leading zeros leave the box number"
line251 000000VV25000003 > "$out/vale-verde-251.txt"
import 2502 4 "$out/vale-verde-251.txt"

echo "== CSV: numbers as written with the decimal comma, lines counted from 0"
printf 'VV25000004;TR100;01122026;01032027;20,010;0,010;0,500;20,520;2;2501\r\n' > "$out/vale-verde.csv"
import 2503 2 "$out/vale-verde.csv"

echo "== ';' layout (format P): a dropped description, a weight whose last two digits are decimals"
printf 'VV25000005;TR100;Traseiro;01122026;01/03/2027;2001;20,520;1\r\nVV25000006;941;Dianteiro;02122026;02/03/2027;1875;19.100;1\r\n' \
  > "$out/vale-verde-pv.txt"
import 2504 2501 "$out/vale-verde-pv.txt"

echo "== spreadsheet layout (format E): the same fields in a .csv"
printf 'VV25000007;TR100;Traseiro;01122026;01/03/2027;2210;22,800;1\r\n' > "$out/vale-verde-planilha.csv"
import 2505 2502 "$out/vale-verde-planilha.csv"

echo "== ',' layout (format T)"
printf 'VV25000008,941,03122026,18.250,0.900,RST1\r\n' > "$out/vale-verde-virgula.txt"
import 2506 2503 "$out/vale-verde-virgula.txt"

echo "== fixed-width layout (format F): a weight with and without its separator"
printf 'VV25000009TR100   0112202602134501\r\nVV25000010941  xyz02122026019,87502\r\n' > "$out/vale-verde-fixo.txt"
import 2507 2504 "$out/vale-verde-fixo.txt"

echo "== JSON layout (format J), UTF-8 with its mark: members taken in file order, numbers as written"
printf '\xEF\xBB\xBF[{"codigo": "941", "descricao": "Dianteiro bovino", "caixa": "VV25000011", "producao": "25/11/2026",\n  "validade": "25/02/2027", "peso": 20.01, "tara": 0.5, "pecas": 1},\n {"CODIGO_PRODUTO": "TR100", "DESCRICAO": "Traseiro", "NUMERO_CAIXA": "VV25000012", "DATA_PRODUCAO": "26/11/2026",\n  "DATA_VALIDADE": "26/02/2027", "PESO": 19.5, "TARA_CAIXA": 0.45, "QTDE_PC_CX": 2}]\n' \
  > "$out/vale-verde.json"
import 2508 2505 "$out/vale-verde.json"

echo
echo "== refused: TXT 218 with a net weight above the gross and a box already imported"
{ line218 VV25000020 21358 21000; line218 VV25000001 20000 20500; } > "$out/recusado-218.txt"
refused 2511 3 "$out/recusado-218.txt"

echo "== refused: CSV whose line begins with ';' and whose product is not mapped"
printf ';TR100;01122026;01032027;20,0;0,1;0,5;20,6;1;2501\r\nVV25000021;XX9;01122026;01032027;20,0;0,1;0,5;20,6;1;2501\r\n' \
  > "$out/recusado.csv"
refused 2512 2 "$out/recusado.csv"

echo "== refused: ';' layout with an empty box and a weight of zeros"
printf ';TR100;x;01122026;01/03/2027;2001;20,520;1\r\nVV25000022;TR100;x;01122026;01/03/2027;000000;20,520;1\r\n' \
  > "$out/recusado-pv.txt"
refused 2513 2501 "$out/recusado-pv.txt"

echo "== refused: fixed-width layout with a blank box"
printf '          TR100   0112202602134501\r\n' > "$out/recusado-fixo.txt"
refused 2514 2504 "$out/recusado-fixo.txt"

echo "== refused: JSON with an empty box number"
printf '[{"a": "941", "b": "", "c": "", "d": "25/11/2026", "e": "25/02/2027", "f": 20.01, "g": 0.5, "h": 1}]\n' \
  > "$out/recusado.json"
refused 2515 2505 "$out/recusado.json"

echo "== boxes stored by the refused files' batches (none)"
sql "SELECT COUNT(*) FROM KAVRO_VEN.IMPORTACAO_PRODUTO_ITEM IPI, KAVRO_VEN.IMPORTACAO_PRODUTO_ARQUIVO IPA, KAVRO_VEN.RECEPCAO_PRODUTO R
      WHERE IPI.ID_IMPORTACAO_PRODUTO_ARQUIVO = IPA.ID_IMPORTACAO_PRODUTO_ARQUIVO
        AND IPA.ID_IMPORTACAO_PRODUTO = R.ID_IMPORTACAO_PRODUTO AND R.ID_RECEPCAO_PRODUTO BETWEEN 2511 AND 2515;"
