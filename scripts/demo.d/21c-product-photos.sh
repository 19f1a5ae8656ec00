#!/usr/bin/env bash
# The product detail's photos, document and movement rules: a PNG picture
# and a small PDF are made for the run; product 2004 gets a technical sheet,
# then (through the host stand-in and the script written below) a photo
# whose picture is stored and opened, the PDF attached to its sheet and
# opened through the link, and automatic movement with barcode; then the
# rule fields, the photo row and the paths handed to the desktop's opener.
set -euo pipefail
out="$DEMO_OUT/21c_product_photos"
mkdir -p "$out/files"
sql() { "$HOST_STANDIN" --db "$DEMO_DB" --out "$out/$1" sql --header | { grep -v '^output folder: ' || true; }; }

# A 1x1 PNG and a one-page PDF.
printf '\x89PNG\r\n\x1a\n\x00\x00\x00\rIHDR\x00\x00\x00\x01\x00\x00\x00\x01\x08\x06\x00\x00\x00\x1f\x15\xc4\x89\x00\x00\x00\rIDATx\x9cc\xf8\x0f\x00\x00\x01\x01\x00\x05\x18\xd8N\x00\x00\x00\x00IEND\xaeB`\x82' \
  >"$out/files/fraldinha.png"
printf '%%PDF-1.4\n1 0 obj<</Type/Catalog/Pages 2 0 R>>endobj\n2 0 obj<</Type/Pages/Kids[3 0 R]/Count 1>>endobj\n3 0 obj<</Type/Page/Parent 2 0 R/MediaBox[0 0 200 200]>>endobj\ntrailer<</Root 1 0 R>>\n%%%%EOF\n' \
  >"$out/files/ficha fraldinha.pdf"

{
  echo "INSERT INTO KAVRO_PCP.FICHA_TECNICA (ID_FICHA_TECNICA, CODIGO_FICHA_TECNICA, DESCRICAO) VALUES (2104, 2104, 'FICHA FRALDINHA');"
  echo "UPDATE KAVRO_VEN.PRODUTO SET ID_FICHA_TECNICA = 2104, TIPO_CLASSIFICACAO = 'CSO', MOVIMENTACAO_PRODUCAO = 'M', FORMA_MOVIMENTACAO = 'S', FORMA_RECEBIMENTO = 'SE', REGRA_SAIDA = 'MA' WHERE CODIGO_PRODUTO = 2004;"
} | sql setup >/dev/null

cat >"$out/photos.script" <<SCRIPT
{"step": "lista", "form": "F_Produtos", "do": [{"set": "Word_Search", "text": "fraldinha"}, {"click": "btnLocalizar"}, {"click": "B_Altera"}], "result": "Cancel"}
{"step": "foto, documento e movimentação", "form": "F_ProdutosDetalhe", "do": [{"choose": "PageControl2", "item": "Ficha Técnica"}, {"choose": "pgFichaTecnica", "item": "Características Produto"}, {"click": "btnAdicionarFotoProduto"}, {"cell": "grdFotos", "column": "Descrição", "text": "FRALDINHA EM PEÇA"}, {"button": "grdFotos", "column": "Nome Arquivo"}, {"click": "btnAbrirFotoProduto"}, {"read": "grdFotos"}, {"choose": "pgFichaTecnica", "item": "Insumos"}, {"click": "btnAdicDocumento"}, {"click": "lblNomeDocumento"}, {"choose": "pgFichaTecnica", "item": "Geral"}, {"choose": "DBLookupComboBoxmoviment", "item": "Automático"}, {"choose": "grbMovimentacaoProduto", "item": "Com Código de Barras"}, {"click": "B_Grava"}]}
{"step": "a foto", "open": "", "answer": "$out/files/fraldinha.png"}
{"step": "abre a foto", "document": "fraldinha.png", "contains": true}
{"step": "o documento", "open": "", "answer": "$out/files/ficha fraldinha.pdf"}
{"step": "abre o documento", "document": "ficha fraldinha.pdf", "contains": true}
SCRIPT

status=0
"$HOST_STANDIN" --db "$DEMO_DB" --out "$out/open" --script "$out/photos.script" open Ex_F_Produtos --modal >/dev/null || status=$?
cat "$out/open/transcript.txt"
echo "open Ex_F_Produtos --modal: exit $status, result: $(cat "$out/open/result.txt")"

echo
echo "-- the rule fields, the photo and the document of product 2004"
{
  echo "SELECT CODIGO_PRODUTO, TIPO_CLASSIFICACAO, MOVIMENTACAO_PRODUCAO, FORMA_MOVIMENTACAO, FORMA_RECEBIMENTO, REGRA_SAIDA, PALETIZACAO_OBRIGATORIA, IMPRIMIR_ETIQUETA_PRODUTO, UTILIZA_ATUALIZACAO_ETQ_RECP FROM KAVRO_VEN.PRODUTO WHERE CODIGO_PRODUTO = 2004;"
  echo "SELECT I.TIPO_IMAGEM, I.DESCRICAO, I.NOME_ARQUIVO, CASE WHEN I.ARQUIVO IS NULL THEN 'não' ELSE 'sim' END IMAGEM_GRAVADA FROM KAVRO_PCP.IMAGENS_FICHA_TECNICA I, KAVRO_VEN.PRODUTO P WHERE I.SEQUENCIAL_PRODUTO = P.SEQUENCIAL_PRODUTO AND P.CODIGO_PRODUTO = 2004;"
  echo "SELECT CODIGO_FICHA_TECNICA, CAMINHO_DOCUMENTO FROM KAVRO_PCP.FICHA_TECNICA WHERE ID_FICHA_TECNICA = 2104;"
} | sql rows | sed "s|$out|<out>|g"
echo "(the desktop's opener received copies in the private temporary folder:)"
grep '\] document ' "$out/open/transcript.txt" | sed "s|$out|<out>|g" || true
[[ $status == 0 ]]
