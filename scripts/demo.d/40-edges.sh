#!/usr/bin/env bash
# Edges of the SQL tool and the host stand-in, on a copy of the demo
# database (its three files) so the demo's own is left as the earlier steps
# made it: ROLLBACK refused, a long-lived oradb-sql session following
# another process's DDL, a long sum added as read and a long AND chain,
# row generators (CONNECT BY without PRIOR), a hierarchy's row numbers,
# dates in whole seconds, a run with its standard output closed,
# a person's file beside a new database kept, an XLS whose cells are
# formulas imported by their cached values, and an XLSX whose formulas
# hold no result refused naming the cell.
set -euo pipefail
out="$DEMO_OUT/40_edges"
rm -rf "$out"
mkdir -p "$out"
source "$ROOT/scripts/demo.d/ordem-recebimento.bash"
oradb_sql="$(dirname "$HOST_STANDIN")/../schema/oradb-sql"

copia="$out/copia.db"
for sufixo in "" -integracao -sequencias; do cp "$DEMO_DB$sufixo" "$copia$sufixo"; done
DEMO_DB="$copia"  # the sql and valor helpers work on the copy from here on

# ROLLBACK: refused, and the row inserted before it stays.
saida=$("$oradb_sql" --db "$copia" <<'SQL'
CREATE TABLE KAVRO.DEMO_DESFAZ (N NUMBER);
INSERT INTO KAVRO.DEMO_DESFAZ (N) VALUES (1);
ROLLBACK;
SELECT COUNT(*) FROM KAVRO.DEMO_DESFAZ;
SQL
)
recusa=$(grep -m1 '^ERROR:' <<<"$saida" || true)
linhas=$(tail -n 1 <<<"$saida")
echo "oradb-sql on ROLLBACK: $recusa; rows after it: $linhas"
[[ "$recusa" == "ERROR: ROLLBACK refused: oradb-sql commits every statement as it ends" && $linhas == 1 ]]

# A long-lived session, fed through a FIFO, and another process that makes
# a table with a trigger meanwhile: the session's next insert fires it.
mkfifo "$out/entrada" "$out/saida"
"$oradb_sql" --db "$copia" <"$out/entrada" >"$out/saida" 2>&1 &
longa=$!
exec 3>"$out/entrada" 4<"$out/saida"
# linha: the next line the long-lived session prints (30 s at most).
linha() {
  local l
  if ! IFS= read -r -t 30 -u 4 l; then
    echo "the long-lived session printed nothing" >&2
    return 1
  fi
  printf '%s\n' "$l"
}
echo "SELECT 'open' FROM DUAL;" >&3
primeira=$(linha)
"$oradb_sql" --db "$copia" <<'SQL' | tee "$out/ddl.txt"
CREATE TABLE KAVRO.DEMO_GATILHO (N NUMBER, D NUMBER);
CREATE TRIGGER KAVRO.TBI_DEMO_GATILHO BEFORE INSERT ON KAVRO.DEMO_GATILHO FOR EACH ROW
BEGIN
  :NEW.D := 99;
END;
/
SQL
if grep -q '^ERROR' "$out/ddl.txt"; then exit 1; fi
printf '%s\n' "INSERT INTO KAVRO.DEMO_GATILHO (N, D) VALUES (1, 1);" "SELECT D FROM KAVRO.DEMO_GATILHO WHERE N = 1;" >&3
d=$(linha)
exec 3>&-
wait "$longa"
exec 4<&-
echo "a long-lived oradb-sql session (already $primeira before the other process's DDL) inserts D = 1 under the new trigger: D is $d"
[[ $primeira == open && $d == 99 ]]

# A long sum adds left to right as read: 2^54 + 0.5 is 2^54 as a double,
# so X - X is 0 and each of the sixteen 1s counts.
soma="SELECT (POWER(2, 54) + 0.5) - (POWER(2, 54) + 0.5)"
for ((i = 0; i < 16; i++)); do soma+=" + 1"; done
total=$(echo "$soma FROM DUAL;" | "$oradb_sql" --db "$copia")
echo "(2^54 + 0.5) - (2^54 + 0.5) followed by sixteen + 1: $total"
[[ $total == 16 ]]

# A condition of 10,000 ANDs counts the rows the plain query counts.
{
  printf 'SELECT COUNT(*) FROM KAVRO_FIS.EMPRESA WHERE CODIGO_EMPRESA IS NOT NULL'
  for ((i = 1; i < 10000; i++)); do printf ' AND %d = %d' "$i" "$i"; done
  echo ';'
} >"$out/ands.sql"
longas=$("$oradb_sql" --db "$copia" <"$out/ands.sql")
todas=$(echo "SELECT COUNT(*) FROM KAVRO_FIS.EMPRESA WHERE CODIGO_EMPRESA IS NOT NULL;" | "$oradb_sql" --db "$copia")
echo "companies under a 10,000-term AND chain: $longas (without it: $todas)"
[[ $longas == "$todas" && $todas -gt 0 ]]

# A row generator of 100,000 levels, and one whose condition always holds
# ended by its ROWNUM bound.
"$oradb_sql" --db "$copia" <<<"SELECT LEVEL FROM DUAL CONNECT BY LEVEL <= 100000;" >"$out/niveis.txt"
niveis=$(wc -l <"$out/niveis.txt")
ultimo=$(tail -n 1 "$out/niveis.txt")
primeiros=$("$oradb_sql" --db "$copia" <<<"SELECT LEVEL FROM DUAL WHERE ROWNUM <= 4 CONNECT BY 1 = 1;" | paste -sd' ')
echo "CONNECT BY LEVEL <= 100000: $niveis rows, the last $ultimo; CONNECT BY 1 = 1 under ROWNUM <= 4: $primeiros"
[[ $niveis == 100000 && $ultimo == 100000 && $primeiros == "1 2 3 4" ]]

# A person's file named like the making's temporary files, beside a
# database that does not exist yet: the new database is made, the file kept.
printf 'notas de 2024, guardadas à mão\n' >"$out/novo.db-novo2024"
antes=$(cd "$out" && sha256sum novo.db-novo2024)
echo "SELECT 1 FROM DUAL;" | "$HOST_STANDIN" --db "$out/novo.db" --out "$out/novo" sql >/dev/null
depois=$(cd "$out" && sha256sum novo.db-novo2024 2>/dev/null || true)
echo "a new database beside novo.db-novo2024: result $(cat "$out/novo/result.txt"), the file byte for byte as it was: $([[ "$antes" == "$depois" ]] && echo yes || echo no)"
[[ -f "$out/novo.db" && "$antes" == "$depois" ]]

# An XLS (Excel 97-2003) whose slaughter dates and species are formulas:
# the import takes the results the file keeps for them, as the spreadsheet
# shows them. Written here: the workbook stream in a compound file.
python3 - "$out/formulas.xls" <<'PY'
import struct, sys
cab = ["SEQUENCIA", "BANDA", "PRODUTO", "SIF", "DATA ABATE", "Espécie", "IDADE", "PH", "Raça", "SEXO", "DIA",
       "Maturação", "Desclassificação Manual"]
# Two sides, each with its own slaughter sequence; the date (serial 46361,
# 05/12/2026) and the species come from formulas.
linhas = [[701, 1, 3001, 4507, ("f", 46361.0), ("f", "Boi"), "Até 24 meses", 5.8, "Nelore", "M", "SEG", 1, None],
          [702, 2, 3001, 4507, ("f", 46361.0), ("f", "Boi"), "Até 24 meses", 5.9, "Nelore", "M", "SEG", 1, None]]
def reg(tipo, dados):
    return struct.pack("<HH", tipo, len(dados)) + dados
def bof(tipo):
    return reg(0x0809, struct.pack("<HHHHII", 0x0600, tipo, 0x0DBB, 0x07CC, 0, 6))
textos = []
def texto(t):
    if t not in textos:
        textos.append(t)
    return textos.index(t)
folha = [bof(0x0010), reg(0x0200, struct.pack("<IIHHH", 0, 1 + len(linhas), 0, len(cab), 0))]
for l, linha in enumerate([cab] + linhas):
    for c, v in enumerate(linha):
        celula = struct.pack("<HH", l, c)
        if v is None:
            continue
        if isinstance(v, tuple):  # a formula: its cached result, no formula bytes
            r = v[1]
            if isinstance(r, str):
                resultado = b"\x00\x00\x00\x00\x00\x00\xff\xff"
            else:
                resultado = struct.pack("<d", r)
            xf = 1 if c == 4 else 0
            folha.append(reg(0x0006, celula + struct.pack("<H", xf) + resultado + struct.pack("<HIH", 0, 0, 0)))
            if isinstance(r, str):
                b = r.encode("latin-1")
                folha.append(reg(0x0207, struct.pack("<HB", len(b), 0) + b))
        elif isinstance(v, str):
            folha.append(reg(0x00FD, celula + struct.pack("<HI", 0, texto(v))))
        else:
            folha.append(reg(0x0203, celula + struct.pack("<Hd", 0, float(v))))
folha.append(reg(0x000A, b""))
sst = struct.pack("<II", len(textos), len(textos)) + b"".join(
    struct.pack("<HB", len(t.encode("latin-1")), 0) + t.encode("latin-1") for t in textos)
xfs = b"".join(reg(0x00E0, b"\0\0" + struct.pack("<H", f) + b"\0" * 16) for f in (0, 14))
nome = b"Rastreados"
def globais(posicao):
    return (bof(0x0005) + reg(0x0042, struct.pack("<H", 1200)) + reg(0x0022, struct.pack("<H", 0)) + xfs +
            reg(0x0085, struct.pack("<IBBBB", posicao, 0, 0, len(nome), 0) + nome) + reg(0x00FC, sst) + reg(0x000A, b""))
fluxo = globais(len(globais(0))) + b"".join(folha)
fluxo = fluxo.ljust(max(4096, (len(fluxo) + 511) // 512 * 512), b"\0")
# The compound file: header, one sector of the allocation table, the
# directory, then the stream (4096 bytes or more: no mini stream).
setores = len(fluxo) // 512
fim, livre = 0xFFFFFFFE, 0xFFFFFFFF
fat = [0xFFFFFFFD, fim] + [3 + i if i + 1 < setores else fim for i in range(setores)]
fat += [livre] * (128 - len(fat))
cabeca = (bytes.fromhex("D0CF11E0A1B11AE1") + b"\0" * 16 + struct.pack("<HHHHH", 0x3E, 3, 0xFFFE, 9, 6) + b"\0" * 6 +
          struct.pack("<IIIIIIIII", 0, 1, 1, 0, 4096, fim, 0, fim, 0) + struct.pack("<I", 0) +
          struct.pack("<I", livre) * 108)
def entrada(nome, tipo, filho, setor, tamanho):
    n = nome.encode("utf-16-le") + b"\0\0"
    return (n.ljust(64, b"\0") + struct.pack("<HBBIII", len(n) if nome else 0, tipo, 1, livre, livre, filho)).ljust(116, b"\0") + \
        struct.pack("<III", setor, tamanho, 0)
diretorio = (entrada("Root Entry", 5, 1, fim, 0) + entrada("Workbook", 2, livre, 2, len(fluxo)) +
             entrada("", 0, livre, 0, 0) * 2)
with open(sys.argv[1], "wb") as f:
    f.write(cabeca + struct.pack("<128I", *fat) + diretorio + fluxo)
PY
script_rastreados 3001 "$out/formulas.xls" Yes >"$out/formulas.jsonl"
status=0
"$HOST_STANDIN" --db "$copia" --out "$out/formulas" --script "$out/formulas.jsonl" open Ex_F_OrdemRecebimento --modal ||
  status=$?
lidas=$(echo "SELECT R.SEQUENCIA_ABATE || '/' || R.BANDA || ' ' || TO_CHAR(R.DATA_ABATE, 'DD/MM/YYYY') || ' ' || E.DESCRICAO
        FROM KAVRO_PCP.RECEPCAO_ITEM_RASTREADO R
        LEFT JOIN KAVRO_PEC.ESPECIE_GADO E ON E.ID_ESPECIE_GADO = R.ID_ESPECIE
       WHERE R.ID_RECEPCAO_PRODUTO = 3001 AND R.SEQUENCIA_ABATE IN (701, 702) ORDER BY R.SEQUENCIA_ABATE;" |
  "$HOST_STANDIN" --db "$copia" --out "$out/lidas" sql | grep -v '^output folder:' | paste -sd ';' | sed 's/;/; /g')
echo "an XLS whose date and species are formulas: exit $status, result: $(cat "$out/formulas/result.txt"); rows: $lidas"
[[ $status == 0 && "$lidas" == "701/1 05/12/2026 Boi; 702/2 05/12/2026 Boi" ]]

# A hierarchy numbers its rows in the order it returns them, ROWNUM bounds a
# generator, and what the stand-in does not have is refused by its name.
hierarquia=$("$oradb_sql" --db "$copia" <<'SQL'
CREATE TABLE KAVRO.DEMO_ARVORE (ID NUMBER, PAI NUMBER, NOME VARCHAR2(10));
INSERT INTO KAVRO.DEMO_ARVORE VALUES (1, NULL, 'raiz');
INSERT INTO KAVRO.DEMO_ARVORE VALUES (2, 1, 'zebu');
INSERT INTO KAVRO.DEMO_ARVORE VALUES (3, 1, 'boi');
INSERT INTO KAVRO.DEMO_ARVORE VALUES (4, 3, 'carne');
SELECT ID || ':' || ROWNUM FROM KAVRO.DEMO_ARVORE START WITH PAI IS NULL CONNECT BY PRIOR ID = PAI ORDER SIBLINGS BY NOME;
SQL
)
hierarquia=$(grep -v '^ERROR' <<<"$hierarquia" | paste -sd' ')
gerador=$("$oradb_sql" --db "$copia" <<<"SELECT ROWNUM FROM DUAL CONNECT BY ROWNUM <= 5;" | paste -sd' ')
caminho=$("$oradb_sql" --db "$copia" <<<"SELECT SYS_CONNECT_BY_PATH(NOME, '/') FROM KAVRO.DEMO_ARVORE START WITH PAI IS NULL CONNECT BY PRIOR ID = PAI;" 2>&1 || true)
echo "a tree by sibling name, ID:ROWNUM: $hierarquia; CONNECT BY ROWNUM <= 5: $gerador; $caminho"
[[ $hierarquia == "1:1 3:2 4:3 2:4" && $gerador == "1 2 3 4 5" && $caminho == *ORA-00904*SYS_CONNECT_BY_PATH* ]]

# A tenth of a day added ten times is the next midnight, shown, TO_CHAR'd,
# truncated and compared alike; SYSDATE stored equals its own text read back.
dez="DATE '2026-01-01'"
for ((i = 0; i < 10; i++)); do dez+=" + 0.1"; done
datas=$("$oradb_sql" --db "$copia" <<SQL
SELECT D || ' ' || TO_CHAR(D, 'DD/MM/YYYY HH24:MI:SS') || ' ' || TRUNC(D) || ' ' || CASE WHEN D = DATE '2026-01-02' THEN 'equal' ELSE 'not equal' END FROM (SELECT $dez AS D FROM DUAL);
CREATE TABLE KAVRO.DEMO_AGORA (D DATE);
INSERT INTO KAVRO.DEMO_AGORA VALUES (SYSDATE);
SELECT COUNT(*) FROM KAVRO.DEMO_AGORA WHERE D = TO_DATE(TO_CHAR(D, 'DD/MM/YYYY HH24:MI:SS'), 'DD/MM/YYYY HH24:MI:SS');
SQL
)
echo "01/01/2026 plus 0.1 ten times: $(head -n 1 <<<"$datas"); a stored SYSDATE equal to its text read back: $(tail -n 1 <<<"$datas") of 1"
[[ $(head -n 1 <<<"$datas") == "02/01/2026 02/01/2026 00:00:00 02/01/2026 equal" && $(tail -n 1 <<<"$datas") == 1 ]]

# A run whose standard output is closed, as a scheduler may start it: it
# works as with /dev/null; with standard input closed, sql says so.
status=0
echo "SELECT 1 FROM DUAL;" | "$HOST_STANDIN" --db "$copia" --out "$out/fechada" sql >&- || status=$?
fechada=$(cat "$out/fechada/result.txt")
status_entrada=0
"$HOST_STANDIN" --db "$copia" --out "$out/sem-entrada" sql <&- >/dev/null 2>&1 || status_entrada=$?
echo "sql with standard output closed: exit $status, result: $fechada; with standard input closed: exit $status_entrada, result: $(cat "$out/sem-entrada/result.txt")"
[[ $status == 0 && $fechada == ok && $status_entrada == 2 ]]

# An XLSX whose slaughter sequence is a formula its writer left without a
# result (to be worked out on opening): refused naming the cell.
python3 - <<'PY' | planilha_xlsx "$out/sem-resultado.xlsx"
cab = ["SEQUENCIA", "BANDA", "PRODUTO", "SIF", "DATA ABATE", "Espécie", "IDADE", "PH", "Raça", "SEXO", "DIA",
       "Maturação", "Desclassificação Manual"]
def t(ref, v): return f'<c r="{ref}" t="inlineStr"><is><t>{v}</t></is></c>'
print('<row r="1">' + "".join(t(f"{chr(65 + i)}1", v) for i, v in enumerate(cab)) + "</row>")
print('<row r="2"><c r="A2"><f>700+3</f></c><c r="B2"><v>1</v></c><c r="C2"><v>3001</v></c><c r="D2"><v>4507</v></c>'
      '<c r="E2" s="1"><v>46361</v></c></row>')
PY
script_rastreados 3001 "$out/sem-resultado.xlsx" Yes >"$out/sem-resultado.jsonl"
status=0
"$HOST_STANDIN" --db "$copia" --out "$out/sem-resultado" --script "$out/sem-resultado.jsonl" open Ex_F_OrdemRecebimento --modal \
  >/dev/null 2>&1 || status=$?
echo "an XLSX whose A2 is a formula without a stored result: exit $status, result: $(cat "$out/sem-resultado/result.txt")"
[[ $status != 0 ]] && grep -q "a célula A2 tem uma fórmula sem resultado guardado" "$out/sem-resultado/result.txt"
