#!/usr/bin/env bash
# File layouts: the layout list driven as a person would (a new fixed-text
# layout for receiving with eight catalogue fields, one moved up; then a
# copy of it as a spreadsheet file), the two layouts' fields, the report of
# each written as a PDF, and the receiving order of a supplier with a layout
# of its own previewing that layout from its "Layout" button.
set -euo pipefail
out="$DEMO_OUT/24b_layouts"
mkdir -p "$out"
sql() { "$HOST_STANDIN" --db "$DEMO_DB" --out "$out/sql" sql "$@"; }

# Catalogue rows (from 1, by caption): 23 Número da Caixa, 10 Código do
# Produto, 26 Peso Bruto, 27 Peso Líquido, 43 Tara da Caixa, 14 Data de
# Produção, 15 Data de Validade, 5 Código SIF.
cat > "$out/novo.jsonl" <<'SCRIPT'
{"step": "lista", "form": "F_LayoutArquivoExpedicaoRecepcao", "do": [{"click": "B_Novo"}]}
{"step": "novo layout", "form": "F_LayoutArquivoExpedicaoRecepcaoDetalhe", "do": [{"set": "DBEDT_DESCRICAO", "text": "Frigorífico Serra Azul - Texto Fixo"}, {"check": "DBCHK_Recepcao"}, {"choose": "DBCBX_TIPO", "item": "Texto Fixo"}, {"row": "cxGrid_CampoDBTableView", "index": 23}, {"click": "BTN_MoverDireita"}, {"row": "cxGrid_CampoDBTableView", "index": 10}, {"click": "BTN_MoverDireita"}, {"row": "cxGrid_CampoDBTableView", "index": 26}, {"click": "BTN_MoverDireita"}, {"row": "cxGrid_CampoDBTableView", "index": 27}, {"click": "BTN_MoverDireita"}, {"row": "cxGrid_CampoDBTableView", "index": 43}, {"click": "BTN_MoverDireita"}, {"row": "cxGrid_CampoDBTableView", "index": 14}, {"click": "BTN_MoverDireita"}, {"row": "cxGrid_CampoDBTableView", "index": 15}, {"click": "BTN_MoverDireita"}, {"row": "cxGrid_CampoDBTableView", "index": 5}, {"click": "BTN_MoverDireita"}, {"row": "cxGridDBTableViewSelecionado", "index": 8}, {"click": "BTN_Acima"}, {"click": "B_Grava"}]}
SCRIPT
"$HOST_STANDIN" --db "$DEMO_DB" --out "$out/novo" --script "$out/novo.jsonl" layouts
novo=$(echo "SELECT ID_LAYOUT_ARQUIVO_EXP_REC FROM KAVRO_VEN.LAYOUT_ARQUIVO_EXP_REC WHERE DESCRICAO = 'Frigorífico Serra Azul - Texto Fixo';" | sql | tail -n 1)
echo "new layout: $novo"

cat > "$out/copia.jsonl" <<SCRIPT
{"step": "lista", "form": "F_LayoutArquivoExpedicaoRecepcao", "do": [{"click": "B_Pesquisa_Principal"}]}
{"step": "copia", "form": "F_LayoutArquivoExpedicaoRecepcaoCopiar", "do": [{"set": "edtLayoutOrigem", "text": "$novo"}, {"set": "DBEDT_DESCRICAO", "text": "Frigorífico Serra Azul - Planilha"}, {"choose": "DBCBX_TIPO", "item": "Excel"}, {"click": "B_Grava"}]}
{"step": "copiado", "message": "Procedimento de cópia do Layout Arquivo Expedição/Recepção Nº $novo, Concluído com sucesso!", "answer": "OK"}
SCRIPT
"$HOST_STANDIN" --db "$DEMO_DB" --out "$out/copia" --script "$out/copia.jsonl" layouts
echo "transcripts:"
cat "$out/novo/transcript.txt" "$out/copia/transcript.txt"

echo "the layouts and their fields:"
echo "SELECT L.ID_LAYOUT_ARQUIVO_EXP_REC \"Layout\", L.DESCRICAO \"Descrição\", L.FORMATO \"Formato\",
             L.EXPEDICAO \"Exp\", L.RECEPCAO \"Rec\", C.ORDEM \"Ordem\", C.CAMPO \"Campo\", C.FORMATO \"Máscara\"
        FROM KAVRO_VEN.LAYOUT_ARQUIVO_EXP_REC L, KAVRO_VEN.LAYOUT_EXP_REC_CAMPOS C
       WHERE C.ID_LAYOUT_ARQUIVO_EXP_REC = L.ID_LAYOUT_ARQUIVO_EXP_REC AND L.ID_LAYOUT_ARQUIVO_EXP_REC >= $novo
       ORDER BY 1, 6;" | sql --header
copia=$(echo "SELECT ID_LAYOUT_ARQUIVO_EXP_REC FROM KAVRO_VEN.LAYOUT_ARQUIVO_EXP_REC WHERE DESCRICAO = 'Frigorífico Serra Azul - Planilha';" | sql | tail -n 1)
for id in "$novo" "$copia"; do
  "$HOST_STANDIN" --db "$DEMO_DB" --out "$out/relatorio" layout-report "$id"
done

# The receiving order 2400 (db/demo/24b_layouts.sql), second in the list
# after the import demo's order 2401, and its "Layout" button: the report of
# its supplier's layout in the preview.
cat > "$out/ordem.jsonl" <<'SCRIPT'
{"step": "ordens", "form": "F_OrdemRecebimento", "do": [{"row": "View_OrdemRecebimento", "index": 2}, {"click": "B_Altera"}]}
{"step": "ordem 2400", "form": "F_OrdemRecebimentoDetalhe", "do": [{"choose": "PageControl1", "item": "Consistência Leitura"}, {"click": "btn_layoutExp"}]}
{"step": "layout do fornecedor", "form": "F_Preview", "do": []}
SCRIPT
"$HOST_STANDIN" --db "$DEMO_DB" --out "$out/ordem" --script "$out/ordem.jsonl" open Ex_F_OrdemRecebimento --modal
cat "$out/ordem/transcript.txt"
ls "$out/relatorio"/*.pdf
