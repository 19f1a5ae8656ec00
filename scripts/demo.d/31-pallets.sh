#!/usr/bin/env bash
# Pallets and their ZPL labels, driven through the register as a person
# would: order 3101 is found by its date, "G&erar Pallets" opens the dialog,
# which lists the order's product with the NF-e's quantity and the pallets
# its model suggests (1,500 kg / 20 kg = 75 boxes; 40 a pallet: 2); the
# product is marked, two pallets asked for on the spool printer "Zebra", and
# generated. The pallet rows, the label jobs and the first label are printed.
set -euo pipefail
out="$DEMO_OUT/31_pallets"
mkdir -p "$out/spool/Laser" "$out/spool/Zebra"
export PATCHES_PRINTER_SPOOL="$out/spool"
export PATCHES_PRINTER_DEFAULT=Laser
source "$ROOT/scripts/demo.d/ordem-recebimento.bash"

lista=$(passo_lista 3101)
cat > "$out/pallets.jsonl" <<SCRIPT
$lista
{"step": "ordem", "form": "F_OrdemRecebimentoDetalhe", "do": [{"click": "btnGerarPallets"}]}
{"step": "pallets", "form": "F_OrdemRecebimentoDetalhePallet", "do": [{"read": "grdProdutosPallet"}, {"choose": "cmbImpressora", "item": "Zebra"}, {"row": "grdProdutosPallet", "index": 1}, {"cell": "grdProdutosPallet", "column": "Gerar", "text": "1"}, {"cell": "grdProdutosPallet", "column": "Gerar Pallets", "text": "2"}, {"click": "btnGerar"}]}
{"step": "gerar", "question": "Deseja gerar os pallets para os produtos selecionados?", "answer": "Yes"}
{"step": "gerados", "message": "Pallets gerado com Sucesso!"}
SCRIPT
status=0
"$HOST_STANDIN" --db "$DEMO_DB" --out "$out/gera" --script "$out/pallets.jsonl" open Ex_F_OrdemRecebimento --modal ||
  status=$?
echo "pallets of order 3101: exit $status, result: $(cat "$out/gera/result.txt")"
cat "$out/gera/transcript.txt"
echo "the pallets made:"
echo "SELECT PA.ID_PALLET, PR.CODIGO_PRODUTO, PA.SITUACAO, PA.TIPO, PA.ORIGEM, PA.QUANTIDADE_PADRAO,
             PA.QUANTIDADE_MINIMA, PA.QUANTIDADE_MAXIMA, PA.TARA_PALLET, PA.ID_LAYOUT_EXP_PALLET,
             PA.CODIGO_ALMOXARIFADO, PA.USUARIO_ABERTURA
        FROM KAVRO_PCP.PALLET PA
       INNER JOIN KAVRO_VEN.PRODUTO PR ON PR.SEQUENCIAL_PRODUTO = PA.SEQUENCIAL_PRODUTO
       WHERE PR.CODIGO_PRODUTO = 3101 ORDER BY PA.ID_PALLET;" | sql pallets
echo "the label jobs on the printer Zebra:"
ls "$out/spool/Zebra"
primeira=$(ls "$out"/spool/Zebra/*.prn 2>/dev/null | head -1 || true)
if [[ -n "$primeira" ]]; then
  echo "the first label ($(basename "$primeira"), Windows-1252):"
  iconv -f WINDOWS-1252 -t UTF-8 "$primeira"
fi
jobs=$(ls "$out"/spool/Zebra/*.prn 2>/dev/null | wc -l)
pallets=$(echo "SELECT COUNT(*) FROM KAVRO_PCP.PALLET WHERE SEQUENCIAL_PRODUTO = 3101;" | valor conta)
[[ $status == 0 && $jobs == 2 && $pallets == 2 ]]
