# Sourced by the demo steps that open a receiving order in the register as a
# person would (30, 31; not a step of its own): statements through the host
# stand-in's sql command, and the script step that finds an open order in
# the register's list. Needs out (the step's folder), HOST_STANDIN and DEMO_DB.

# sql FOLDER: what the statements on stdin select, with a header line.
sql() { "$HOST_STANDIN" --db "$DEMO_DB" --out "$out/$1" sql --header; }
# valor FOLDER: the one value the statement on stdin selects.
valor() { "$HOST_STANDIN" --db "$DEMO_DB" --out "$out/$1" sql | tail -n 1; }

# passo_lista ORDER: the list's script step that opens the open order ORDER
# of company 1: the order's reception date as both ends of the period, then
# its row among that date's open orders (the highest number first), edited.
passo_lista() {
  local data linha
  data=$(echo "SELECT TO_CHAR(DATA_RECEPCAO, 'DD/MM/YYYY') FROM KAVRO_VEN.RECEPCAO_PRODUTO WHERE ID_RECEPCAO_PRODUTO = $1;" |
    valor data)
  linha=$(echo "SELECT COUNT(*) + 1 FROM KAVRO_VEN.RECEPCAO_PRODUTO WHERE CODIGO_EMPRESA = 1
    AND DATA_RECEPCAO = TO_DATE('$data', 'DD/MM/YYYY') AND ID_RECEPCAO_PRODUTO > $1
    AND NVL(LIBERADA_RECEPCAO, 0) = 0 AND DATA_ENCERRAMENTO IS NULL;" | valor linha)
  echo "{\"step\": \"lista\", \"form\": \"F_OrdemRecebimento\", \"do\": [{\"set\": \"EdtDataInicio\", \"text\": \"$data\"}, {\"set\": \"EdtDataFinal\", \"text\": \"$data\"}, {\"click\": \"B_Localiza\"}, {\"row\": \"View_OrdemRecebimento\", \"index\": $linha}, {\"click\": \"B_Altera\"}]}"
}
