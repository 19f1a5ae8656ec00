#!/usr/bin/env bash
# What the host stand-in does with files that are not whole databases of
# its own, with a signal in the middle of a long statement, with a long
# flat condition, and what the traceability import does with a date that
# names no real day (on order 3001, whose traced rows the traceability step
# imported: they are kept).
set -euo pipefail
out="$DEMO_OUT/35_files_and_signals"
mkdir -p "$out"
source "$ROOT/scripts/demo.d/ordem-recebimento.bash"

# A database copied without its side files: refused, nothing made beside it.
cp "$DEMO_DB" "$out/copia.db"
status=0
echo "SELECT 1 FROM DUAL;" | "$HOST_STANDIN" --db "$out/copia.db" --out "$out/copia" sql >/dev/null 2>&1 || status=$?
echo "a database without its side files: exit $status, result: $(cat "$out/copia/result.txt")"
echo "files beside it: $(cd "$out" && ls copia.db* | tr '\n' ' ')"
[[ $status == 1 && ! -e "$out/copia.db-integracao" ]]

# Another program's database with a -wal not yet folded in: refused, and
# neither file is changed.
python3 - "$out/outro.db" <<'PY'
import os, sqlite3, sys
c = sqlite3.connect(sys.argv[1])
c.execute("PRAGMA journal_mode=WAL")
c.execute("PRAGMA wal_autocheckpoint=0")
c.execute("CREATE TABLE t (x)")
c.execute("INSERT INTO t VALUES (1)")
c.commit()
os._exit(0)  # ends without the close that folds the -wal in
PY
antes=$(cd "$out" && sha256sum outro.db outro.db-wal)
status=0
echo "SELECT 1 FROM DUAL;" | "$HOST_STANDIN" --db "$out/outro.db" --out "$out/outro" sql >/dev/null 2>&1 || status=$?
depois=$(cd "$out" && sha256sum outro.db outro.db-wal)
echo "another program's database with its -wal: exit $status, result: $(cat "$out/outro/result.txt")"
echo "its files byte for byte as they were: $([[ "$antes" == "$depois" ]] && echo yes || echo no)"
[[ $status == 1 && "$antes" == "$depois" ]]

# SIGTERM in the middle of a six-way join: the statement stops at once.
# (A job started in the background of a script ignores SIGINT, as the
# shell sets it; Ctrl-C on a run in the foreground ends it the same way.)
echo "SELECT COUNT(*) FROM KAVRO_VEN.PRODUTO A, KAVRO_VEN.PRODUTO B, KAVRO_VEN.PRODUTO C, KAVRO_VEN.PRODUTO D,
             KAVRO_VEN.PRODUTO E, KAVRO_VEN.PRODUTO F;" >"$out/juncao.sql"
"$HOST_STANDIN" --db "$DEMO_DB" --out "$out/juncao" sql <"$out/juncao.sql" >/dev/null 2>&1 &
pid=$!
sleep 1
inicio=$(date +%s%N)
kill -TERM "$pid"
status=0
wait "$pid" || status=$?
ms=$((($(date +%s%N) - inicio) / 1000000))
echo "SIGTERM during a long join: exit $status after ${ms} ms, result: $(cat "$out/juncao/result.txt")"
[[ $status == 143 ]]

# A condition of a thousand ANDs reads as Oracle reads it.
{
  printf 'SELECT COUNT(*) FROM KAVRO_FIS.EMPRESA WHERE 1 = 1'
  for ((i = 1; i < 1000; i++)); do printf ' AND %d = %d' "$i" "$i"; done
  echo ';'
} >"$out/ands.sql"
echo "companies under a 1,000-term AND chain: $(valor ands <"$out/ands.sql")"

# A spreadsheet whose slaughter date is serial 60, the 29/02/1900 that no
# calendar has: refused, naming the cell; nothing imported.
python3 - <<'PY' | planilha_xlsx "$out/dia60.xlsx"
cab = ["SEQUENCIA", "BANDA", "PRODUTO", "SIF", "DATA ABATE", "Espécie", "IDADE", "PH", "Raça", "SEXO", "DIA",
       "Maturação", "Desclassificação Manual"]
def t(ref, v): return f'<c r="{ref}" t="inlineStr"><is><t>{v}</t></is></c>'
print('<row r="1">' + "".join(t(f"{chr(65 + i)}1", v) for i, v in enumerate(cab)) + "</row>")
print('<row r="2"><c r="A2"><v>901</v></c><c r="B2"><v>1</v></c><c r="C2"><v>3001</v></c><c r="D2"><v>4507</v></c>'
      '<c r="E2" s="1"><v>60</v></c></row>')
PY
antes=$(echo "SELECT COUNT(*) FROM KAVRO_PCP.RECEPCAO_ITEM_RASTREADO WHERE ID_RECEPCAO_PRODUTO = 3001;" | valor antes)
script_rastreados 3001 "$out/dia60.xlsx" Yes >"$out/dia60.jsonl"
status=0
"$HOST_STANDIN" --db "$DEMO_DB" --out "$out/dia60" --script "$out/dia60.jsonl" open Ex_F_OrdemRecebimento --modal ||
  status=$?
depois=$(echo "SELECT COUNT(*) FROM KAVRO_PCP.RECEPCAO_ITEM_RASTREADO WHERE ID_RECEPCAO_PRODUTO = 3001;" | valor depois)
echo "a slaughter date of serial 60: exit $status, result: $(cat "$out/dia60/result.txt"); traced rows $antes before, $depois after"
grep -m1 "29/02/1900" "$out/dia60/transcript.txt"
[[ "$antes" == "$depois" ]] && grep -q "E2" "$out/dia60/transcript.txt"
