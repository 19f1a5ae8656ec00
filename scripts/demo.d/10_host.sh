#!/usr/bin/env bash
# The host stand-in's own commands: a statement through the host's session,
# and a register export that no library has (refused, naming it).
set -euo pipefail
echo "SELECT CODIGO_EMPRESA, RAZAO_SOCIAL FROM KAVRO_FIS.EMPRESA ORDER BY 1;" |
  "$HOST_STANDIN" --db "$DEMO_DB" --out "$DEMO_OUT/10_sql" sql --header
status=0
"$HOST_STANDIN" --db "$DEMO_DB" --out "$DEMO_OUT/10_open" open Ex_F_NaoExiste 2>/dev/null || status=$?
echo "open Ex_F_NaoExiste: exit $status, result: $(cat "$DEMO_OUT/10_open/result.txt")"
[[ $status == 1 ]]
