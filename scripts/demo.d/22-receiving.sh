#!/usr/bin/env bash
# Receiving orders: the register opened modally through its export, driven as
# a person would: a new order, its NF-e access key typed (entity, document
# and series come from the key), saved; then the list's rows.
set -euo pipefail
out="$DEMO_OUT/22_receiving"
mkdir -p "$out"
cat > "$out/script.jsonl" <<'SCRIPT'
{"step": "lista", "form": "F_OrdemRecebimento", "do": [{"click": "B_Novo"}]}
{"step": "nova ordem", "form": "F_OrdemRecebimentoDetalhe", "do": [{"set": "DBEdt_ChaveAcessoNFe", "text": "42261284567890000108550010000022011220122019"}, {"click": "B_Grava"}]}
SCRIPT
"$HOST_STANDIN" --db "$DEMO_DB" --out "$out/open" --script "$out/script.jsonl" open Ex_F_OrdemRecebimento --modal
echo "transcript:"
cat "$out/open/transcript.txt"
echo "the list's rows (number, entity, document, series, situation):"
echo "SELECT R.ID_RECEPCAO_PRODUTO \"Número\", E.CODIGO_ENTIDADE \"Entidade\",
             NVL(R.NUMERO_NOTA_ENTRADA, R.NUMERO_ROMANEIO) \"Documento\", R.SERIE \"Série\",
             CASE WHEN R.DATA_ENCERRAMENTO IS NULL AND NVL(R.LIBERADA_RECEPCAO, 0) = 0 THEN 'Aberta'
                  WHEN R.DATA_ENCERRAMENTO IS NULL AND R.LIBERADA_RECEPCAO = 1 THEN 'Liberada'
                  WHEN R.DATA_FIM_PROCESSO IS NULL AND R.IMPRESSO = 0 THEN 'Encerrada'
                  ELSE 'Finalizada' END \"Situação\"
        FROM KAVRO_VEN.RECEPCAO_PRODUTO R
       INNER JOIN KAVRO_VEN.ENTIDADE E ON E.ID_ENTIDADE = R.ID_ENTIDADE
       ORDER BY R.DATA_RECEPCAO DESC, R.ID_RECEPCAO_PRODUTO DESC;" |
  "$HOST_STANDIN" --db "$DEMO_DB" --out "$out/lista" sql --header
[[ $(cat "$out/open/result.txt") == ok ]]
