#!/usr/bin/env bash
# Receiving-order items, release and pre-receiving sheet, driven through the
# register as a person would. Devolution 2302 gains an entry mode in its
# dialog. Order 2301 is found by its date, its items are
# generated from its NF-e ("&Importar Itens"), the first item is changed in
# its dialog (by scale, on hooks of 40), the order is released and its
# pre-receiving sheet previewed and printed (a PDF job on the spool printer
# "PDF", copied to pre-recebimento.pdf); a second run takes the release back.
# The rows, the stamps and the sheet's text are printed.
set -euo pipefail
out="$DEMO_OUT/23_receiving_items"
mkdir -p "$out/spool/PDF"
export PATCHES_PRINTER_SPOOL="$out/spool"
sql() { "$HOST_STANDIN" --db "$DEMO_DB" --out "$out/$1" sql --header; }
# One value (the command's first line names its output folder).
valor() { "$HOST_STANDIN" --db "$DEMO_DB" --out "$out/$1" sql | tail -n 1; }

# The orders' date, and an open order's row in the list of that date (newest
# first, then the highest number): the list step that opens it.
data=$(echo "SELECT TO_CHAR(DATA_RECEPCAO, 'DD/MM/YYYY') FROM KAVRO_VEN.RECEPCAO_PRODUTO WHERE ID_RECEPCAO_PRODUTO = 2301;" |
  valor data)
lista() {
  local linha
  linha=$(echo "SELECT COUNT(*) + 1 FROM KAVRO_VEN.RECEPCAO_PRODUTO WHERE CODIGO_EMPRESA = 1
    AND DATA_RECEPCAO = TO_DATE('$data', 'DD/MM/YYYY') AND ID_RECEPCAO_PRODUTO > $1
    AND NVL(LIBERADA_RECEPCAO, 0) = 0 AND DATA_ENCERRAMENTO IS NULL;" | valor "linha-$1")
  echo "\"form\": \"F_OrdemRecebimento\", \"do\": [{\"set\": \"EdtDataInicio\", \"text\": \"$data\"}, {\"set\": \"EdtDataFinal\", \"text\": \"$data\"}, {\"click\": \"B_Localiza\"}, {\"row\": \"View_OrdemRecebimento\", \"index\": $linha}$2]"
}

# The devolution 2302 receives products that were not programmed: an entry mode by scale.
cat > "$out/entrada.jsonl" <<SCRIPT
{"step": "lista", $(lista 2302 ', {"click": "B_Altera"}')}
{"step": "devolucao", "form": "F_OrdemRecebimentoDetalhe", "do": [{"click": "Btn_AdicionaItensNaoProgramadosDev"}, {"click": "B_Grava"}]}
{"step": "forma de entrada", "form": "F_OrdemRecebimentoDetalheFormaEntrada", "do": [{"choose": "rgFormaEntrada", "item": "Balança"}, {"set": "DBEdt_Destino", "text": "2301"}, {"key": "Tab"}, {"click": "B_Grava"}]}
SCRIPT
status=0
"$HOST_STANDIN" --db "$DEMO_DB" --out "$out/entrada" --script "$out/entrada.jsonl" open Ex_F_OrdemRecebimento --modal ||
  status=$?
echo "entry mode of devolution 2302: exit $status, result: $(cat "$out/entrada/result.txt")"
cat "$out/entrada/transcript.txt"
echo "the devolution's entry modes:"
echo "SELECT FE.ID_RECEPCAO_FORMA_ENTRADA, FE.FORMA_ENTRADA, D.CODIGO_DESTINO, D.DESCRICAO, FE.CODIGO_ALMOXARIFADO
        FROM KAVRO_VEN.RECEPCAO_FORMA_ENTRADA FE
       INNER JOIN KAVRO_VEN.DESTINO_RECEPCAO_PRODUTO D ON D.ID_DESTINO_RECEPCAO_PRODUTO = FE.ID_DESTINO_RECEPCAO_PRODUTO
       WHERE FE.ID_RECEPCAO_PRODUTO = 2302;" | sql formas
[[ $status == 0 ]]

cat > "$out/liberacao.jsonl" <<SCRIPT
{"step": "lista", $(lista 2301 ', {"click": "B_Altera"}, {"click": "B_Altera"}')}
{"step": "ordem", "form": "F_OrdemRecebimentoDetalhe", "do": [{"click": "btnImportarItens"}, {"click": "B_Grava"}]}
{"step": "gerar itens", "form": "F_OrdemRecebimentoDetalheGerarItens", "do": [{"set": "DBEdt_Destino", "text": "2301"}, {"key": "Tab"}, {"click": "btnGerar"}]}
{"step": "conforme a nota", "question": "Deseja gerar os itens programados conforme a Nota?", "answer": "Yes"}
{"step": "ordem com itens", "form": "F_OrdemRecebimentoDetalhe", "do": [{"row": "View_ItensProgramados", "index": 1}, {"click": "Btn_ModificaItensProgramados"}, {"click": "B_LiberarRecepcao"}, {"click": "B_PreRecebimento"}]}
{"step": "muda item", "form": "F_OrdemRecebimentoDetalheItemProgramado", "do": [{"choose": "rgFormaEntrada", "item": "Balança"}, {"check": "DBCkBGancheira"}, {"set": "DBEdt_QuantidadeGancheira", "text": "40"}, {"key": "Tab"}, {"click": "B_Grava"}]}
{"step": "libera", "question": "Confirma a Liberação para a Recepção?", "answer": "Yes"}
{"step": "pre-recebimento", "form": "F_Preview", "do": [{"click": "B_Imprime"}]}
{"step": "impressora", "printer": "", "answer": "PDF"}
SCRIPT
status=0
"$HOST_STANDIN" --db "$DEMO_DB" --out "$out/libera" --script "$out/liberacao.jsonl" open Ex_F_OrdemRecebimento --modal ||
  status=$?
echo "release and pre-receiving sheet: exit $status, result: $(cat "$out/libera/result.txt")"
echo "transcript:"
cat "$out/libera/transcript.txt"
pdf=$(ls "$out"/spool/PDF/*.pdf 2>/dev/null | head -1 || true)
if [[ -n "$pdf" ]]; then
  cp "$pdf" "$out/pre-recebimento.pdf"
  echo "pre-receiving sheet: $out/pre-recebimento.pdf"
  if command -v pdftotext >/dev/null; then pdftotext -layout "$out/pre-recebimento.pdf" - | sed 's/[[:space:]]*$//' | grep -v '^$'; fi
fi
echo "the order's items:"
echo "SELECT IP.ID_RECEPCAO_ITEM_PROGRAMADO, P.CODIGO_PRODUTO, P.DESCRICAO, IP.FORMA_ENTRADA, D.CODIGO_DESTINO,
             IP.CODIGO_ALMOXARIFADO, IP.GANCHEIRA, IP.QUANTIDADE_GANCHEIRA
        FROM KAVRO_VEN.RECEPCAO_ITEM_PROGRAMADO IP
       INNER JOIN KAVRO_VEN.PRODUTO P ON P.SEQUENCIAL_PRODUTO = IP.SEQUENCIAL_PRODUTO
       INNER JOIN KAVRO_VEN.DESTINO_RECEPCAO_PRODUTO D ON D.ID_DESTINO_RECEPCAO_PRODUTO = IP.ID_DESTINO_RECEPCAO_PRODUTO
       WHERE IP.ID_RECEPCAO_PRODUTO = 2301 ORDER BY P.DESCRICAO;" | sql itens
estampas="SELECT LIBERADA_RECEPCAO, TO_CHAR(DATA_LIBERACAO_RECEPCAO, 'DD/MM/YYYY HH24:MI:SS') DATA_LIBERACAO, USUARIO_LIBERACAO_RECEPCAO
        FROM KAVRO_VEN.RECEPCAO_PRODUTO WHERE ID_RECEPCAO_PRODUTO = 2301;"
echo "the release stamps:"
echo "$estampas" | sql liberada
[[ $status == 0 ]]

# Taken back: the released order is found among the released ones.
cat > "$out/desativacao.jsonl" <<SCRIPT
{"step": "lista", "form": "F_OrdemRecebimento", "do": [{"set": "EdtDataInicio", "text": "$data"}, {"set": "EdtDataFinal", "text": "$data"}, {"check": "cbLiberadas"}, {"uncheck": "CbAbertos"}, {"click": "B_Localiza"}, {"click": "B_Altera"}]}
{"step": "ordem", "form": "F_OrdemRecebimentoDetalhe", "do": [{"click": "B_LiberarRecepcao"}]}
{"step": "desativa", "question": "Confirma o cancelamento da Liberação para Recepção?", "answer": "Yes"}
SCRIPT
status=0
"$HOST_STANDIN" --db "$DEMO_DB" --out "$out/desativa" --script "$out/desativacao.jsonl" open Ex_F_OrdemRecebimento --modal ||
  status=$?
echo "release taken back: exit $status, result: $(cat "$out/desativa/result.txt")"
cat "$out/desativa/transcript.txt"
echo "the release stamps:"
echo "$estampas" | sql desativada
[[ $status == 0 ]]
