#!/usr/bin/env bash
# Closing from the office: the supplier of receiving rule 4 (Embalagens
# Planalto) sends its delivery file as the built-in ";" file. Order 3301 is
# opened in the register as a person would: the file is imported through the
# order's "Importar" button (the batch dialog driven by the script, the
# expected boxes generated there), the consistency view is read before and
# after, and the order is closed through "&Encerrar Recepção". A second run,
# on a session whose company is 2, undoes the closing through "&Desfazer
# Encerramento". Each run prints the session's company before and after and
# counts the order's received boxes, their entry lots and its label-reading
# log rows; the received boxes are listed with the destination each took.
set -euo pipefail
out="$DEMO_OUT/33_receiving_closing"
mkdir -p "$out"
sql() { "$HOST_STANDIN" --db "$DEMO_DB" --out "$out/$1" sql --header; }

arquivo="$out/planalto-3301.csv"
{
  printf 'PL33000001;PL-TR;15122026;15032027;21,350;0,150;0,600;22,100;1;2203\r\n'
  printf 'PL33000002;PL-TR;15122026;15032027;19,800;0,150;0,600;20,550;1;2203\r\n'
  printf 'PL33000003;PL-DI;15122026;15032027;24,100;0,150;0,600;24,850;2;2203\r\n'
} > "$arquivo"
echo "== the delivery file:"
cat "$arquivo"

# The list on company 1 (the session's company may be another), on the order's day.
lista='"form": "F_OrdemRecebimento", "do": [{"choose": "cbEmpresas", "index": 0}, {"set": "EdtDataInicio", "text": "21/12/2026"}, {"set": "EdtDataFinal", "text": "21/12/2026"}, {"click": "B_Localiza"}, {"row": "View_OrdemRecebimento", "index": 1}, {"click": "B_Altera"}]'
# transcript RUN: what the person saw in that run.
transcript() { echo "transcript:"; cat "$out/$1/transcript.txt"; }

cat > "$out/encerra.jsonl" <<SCRIPT
{"step": "lista", $lista}
{"step": "ordem", "form": "F_OrdemRecebimentoDetalhe", "do": [{"choose": "PageControl1", "item": "Consistência Leitura"}, {"click": "btn_importar"}, {"read": "View_ConsistenciaLeitura"}, {"click": "B_EncerrarRecepcao"}, {"read": "View_ConsistenciaLeitura"}]}
{"step": "lote", "form": "F_OrdemRecebimentoImportarProdutoDetalhe", "do": [{"set": "edtCaminhoArquivo", "text": "$arquivo"}, {"click": "btnAdicionaArquivo"}, {"click": "B_Importar"}]}
{"step": "importar?", "question": "Deseja importar o arquivo?", "answer": "Yes"}
{"step": "encerrar?", "question": "Confirma o Encerramento para da Recepção?", "answer": "Yes"}
SCRIPT
echo "== order 3301: the file imported through the order's button, the consistency view read, the order closed"
"$HOST_STANDIN" --db "$DEMO_DB" --out "$out/encerra" --now "21/12/2026 09:00:00" --script "$out/encerra.jsonl" closing 3301
transcript encerra
echo "the received boxes and the destination each took:"
echo "SELECT I.NUMERO_CAIXA, P.CODIGO_PRODUTO, I.PESO, I.QUANTIDADE, I.FORMA_ENTRADA, D.DESCRICAO DESTINO,
             TO_CHAR(I.DATA_PRODUCAO, 'DD/MM/YYYY') PRODUCAO, I.SIF, I.NUMERO_NOTA_ENTRADA
        FROM KAVRO_VEN.ITEM_RECEPCAO_PRODUTO I
       INNER JOIN KAVRO_VEN.PRODUTO P ON P.SEQUENCIAL_PRODUTO = I.SEQUENCIAL_PRODUTO
        LEFT JOIN KAVRO_VEN.DESTINO_RECEPCAO_PRODUTO D ON D.ID_DESTINO_RECEPCAO_PRODUTO = I.ID_DESTINO_RECEPCAO_PRODUTO
       WHERE I.ID_RECEPCAO_PRODUTO = 3301 ORDER BY I.NUMERO_CAIXA;
      SELECT LIBERADA_RECEPCAO, USUARIO_ENCERRAMENTO, CASE WHEN DATA_ENCERRAMENTO IS NULL THEN 'aberta' ELSE 'encerrada' END
        FROM KAVRO_VEN.RECEPCAO_PRODUTO WHERE ID_RECEPCAO_PRODUTO = 3301;" | sql caixas

cat > "$out/desfaz.jsonl" <<SCRIPT
{"step": "lista", $lista}
{"step": "ordem", "form": "F_OrdemRecebimentoDetalhe", "do": [{"click": "B_EncerrarRecepcao"}, {"choose": "PageControl1", "item": "Consistência Leitura"}, {"read": "View_ConsistenciaLeitura"}]}
{"step": "desfazer?", "question": "Deseja \"desfazer\" o Encerramento da Recepção?", "answer": "Yes"}
SCRIPT
echo "== the closing undone, on a session whose company is 2"
"$HOST_STANDIN" --db "$DEMO_DB" --out "$out/desfaz" --now "21/12/2026 10:00:00" --script "$out/desfaz.jsonl" closing 3301 --company 2
transcript desfaz
echo "SELECT LIBERADA_RECEPCAO, CASE WHEN DATA_ENCERRAMENTO IS NULL THEN 'aberta' ELSE 'encerrada' END
        FROM KAVRO_VEN.RECEPCAO_PRODUTO WHERE ID_RECEPCAO_PRODUTO = 3301;" | sql ordem
[[ $(cat "$out/encerra/result.txt") == ok && $(cat "$out/desfaz/result.txt") == ok ]]
