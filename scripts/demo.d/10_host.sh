#!/usr/bin/env bash
# The host stand-in's own commands: a statement through the host's session,
# the product register opened as the host's menu does and driven by an
# Interaction script (docs/interaction-script.md), and a register export that
# no library has (refused, naming it).
set -euo pipefail
echo "SELECT CODIGO_EMPRESA, RAZAO_SOCIAL FROM KAVRO_FIS.EMPRESA ORDER BY 1;" |
  "$HOST_STANDIN" --db "$DEMO_DB" --out "$DEMO_OUT/10_sql" sql --header
script="$DEMO_OUT/10_produtos.jsonl"
printf '%s\n' '# the list of products opens and is closed' \
  '{"step": "fecha a lista", "form": "F_Produtos", "do": [{"close": true}]}' >"$script"
"$HOST_STANDIN" --db "$DEMO_DB" --out "$DEMO_OUT/10_open_produtos" --script "$script" open Ex_F_Produtos --modal
echo "open Ex_F_Produtos: $(cat "$DEMO_OUT/10_open_produtos/result.txt"); transcript:"
cat "$DEMO_OUT/10_open_produtos/transcript.txt"
status=0
"$HOST_STANDIN" --db "$DEMO_DB" --out "$DEMO_OUT/10_open" open Ex_F_NaoExiste 2>/dev/null || status=$?
echo "open Ex_F_NaoExiste: exit $status, result: $(cat "$DEMO_OUT/10_open/result.txt")"
[[ $status == 1 ]]
