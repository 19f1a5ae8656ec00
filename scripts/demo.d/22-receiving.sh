#!/usr/bin/env bash
# Receiving orders: the register opened modally through its export, driven as
# a person would: a new order, its NF-e access key typed (entity, document
# and series come from the key), saved; then the list's rows as the list form
# computes and shows them.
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
# The list as its form computes it (situation included), read off its grid.
cat > "$out/lista.jsonl" <<'SCRIPT'
{"step": "lê a lista", "form": "F_OrdemRecebimento", "do": [{"read": "View_OrdemRecebimento"}, {"close": true}]}
SCRIPT
"$HOST_STANDIN" --db "$DEMO_DB" --out "$out/lista" --script "$out/lista.jsonl" open Ex_F_OrdemRecebimento --modal
echo "the list's rows, as the list form shows them:"
sed -n '/read View_OrdemRecebimento/,/^  [a-z-]/p' "$out/lista/transcript.txt" | sed '1d;$d'
[[ $(cat "$out/open/result.txt") == ok && $(cat "$out/lista/result.txt") == ok ]]
