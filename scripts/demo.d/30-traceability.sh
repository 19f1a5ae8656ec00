#!/usr/bin/env bash
# Slaughter traceability: a spreadsheet of 20 carcass sides (XLSX, written
# here) imported into order 3001 through the register as a person would:
# the order found by its date, the "Rastreabilidade" tab's import button,
# the question, the file chosen. Empty cells carry the row above; the
# traced rows and the file's stamp on the order are printed.
set -euo pipefail
out="$DEMO_OUT/30_traceability"
mkdir -p "$out"
source "$ROOT/scripts/demo.d/ordem-recebimento.bash"

# The spreadsheet: inline texts, numbers and a date style, as a spreadsheet
# program saves them. Sides alternate between bands 1 and 2, each with its
# own slaughter sequence (a sequence is never repeated in an import);
# blank cells take the value of the row above.
python3 - <<'PY' | planilha_xlsx "$out/rastreados.xlsx"
from xml.sax.saxutils import escape
cab = ["SEQUENCIA", "BANDA", "PRODUTO", "SIF", "DATA ABATE", "Espécie", "IDADE", "PH", "Raça", "SEXO", "DIA",
       "Maturação", "Desclassificação Manual"]
especies = [("Boi", "M"), ("Vaca", "F"), ("Novilha", "F")]
linhas = []
for n in range(20):
    seq, banda = 101 + n, 1 + n % 2
    esp, sexo = especies[(n // 2) % 3]
    primeira = banda == 1
    linhas.append([seq, banda, 3001, 4507 if n == 0 else None, 46360 + (n // 10) if n % 10 == 0 else None,
                   esp if primeira else None, ("Até 24 meses" if n < 12 else "De 25 a 36 meses") if primeira else None,
                   round(5.5 + (n % 7) / 10, 2), ("Nelore" if n % 4 < 2 else "Angus") if primeira else None,
                   sexo if primeira else None, "SEG" if n == 0 else None, 1 + n % 3,
                   "Hematoma" if n in (5, 6) else ("Contusão" if n == 13 else None)])
def col(i):
    return chr(ord("A") + i)
def celula(l, c, v):
    ref = f"{col(c)}{l}"
    if v is None:
        return ""
    if isinstance(v, str):
        return f'<c r="{ref}" t="inlineStr"><is><t>{escape(v)}</t></is></c>'
    estilo = ' s="1"' if c == 4 else ""
    return f'<c r="{ref}"{estilo}><v>{v}</v></c>'
for l, linha in enumerate([cab] + linhas, start=1):
    print(f'<row r="{l}">' + "".join(celula(l, c, v) for c, v in enumerate(linha)) + "</row>")
PY

script_rastreados 3001 "$out/rastreados.xlsx" "" ViewRastreabilidade >"$out/importa.jsonl"
status=0
"$HOST_STANDIN" --db "$DEMO_DB" --out "$out/importa" --script "$out/importa.jsonl" open Ex_F_OrdemRecebimento --modal ||
  status=$?
echo "import of rastreados.xlsx into order 3001: exit $status, result: $(cat "$out/importa/result.txt")"
cat "$out/importa/transcript.txt"
echo "the order's traced rows:"
echo "SELECT R.SEQUENCIA_ABATE SEQ, R.BANDA, P.CODIGO_PRODUTO, R.SIF, TO_CHAR(R.DATA_ABATE, 'DD/MM/YYYY') DATA_ABATE,
             E.DESCRICAO ESPECIE, I.DESCRICAO IDADE, R.VALOR_PH, RA.DESCRICAO RACA, R.SEXO, R.DIA,
             R.MATURACAO_SANITARIA MAT, R.MOTIVO_DESCLASSIFICACAO MOTIVO, R.ORIGEM
        FROM KAVRO_PCP.RECEPCAO_ITEM_RASTREADO R
        LEFT JOIN KAVRO_VEN.PRODUTO P ON P.SEQUENCIAL_PRODUTO = R.SEQUENCIAL_PRODUTO
        LEFT JOIN KAVRO_PEC.ESPECIE_GADO E ON E.ID_ESPECIE_GADO = R.ID_ESPECIE
        LEFT JOIN KAVRO_PEC.IDADE I ON I.ID_IDADE = R.ID_IDADE
        LEFT JOIN KAVRO_PEC.RACA RA ON RA.ID_RACA = R.ID_RACA
       WHERE R.ID_RECEPCAO_PRODUTO = 3001 ORDER BY R.SEQUENCIA_ABATE, R.BANDA;" | sql rastreados
echo "the file's stamp on the order:"
echo "SELECT LENGTH(ARQUIVO_RASTREADOS) BYTES, USUARIO_IMPORTACAO_RASTREADOS USUARIO,
             TO_CHAR(DATA_IMPORTACAO_RASTREADOS, 'DD/MM/YYYY') DATA
        FROM KAVRO_VEN.RECEPCAO_PRODUTO WHERE ID_RECEPCAO_PRODUTO = 3001;" | sql carimbo
rows=$(echo "SELECT COUNT(*) FROM KAVRO_PCP.RECEPCAO_ITEM_RASTREADO WHERE ID_RECEPCAO_PRODUTO = 3001 AND ORIGEM = 'I';" |
  valor conta)
[[ $status == 0 && $rows == 20 ]]
