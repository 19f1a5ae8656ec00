#!/usr/bin/env bash
# The technical-sheet report: product 2001 gets what its sheet prints (a
# ministry description, piece and box figures, standards, four nutrition
# rows, a revision, packaging materials one and two component
# sheets down, a pending fiscal change), then host_standin technical-sheet
# writes its PDF in the five layouts through the report's gerarPDF and
# prints each file's path and size; the text of each layout's first lines
# follows. Last, a person prints it from the product's detail form
# ("&Imprimir"): the commercial and fiscal layouts, one preview each.
set -euo pipefail
out="$DEMO_OUT/21d_technical_sheet"
mkdir -p "$out"
sql() { "$HOST_STANDIN" --db "$DEMO_DB" --out "$out/$1" sql --header | { grep -v '^output folder: ' || true; }; }

{
  echo "INSERT INTO KAVRO_PCP.FICHA_TECNICA (ID_FICHA_TECNICA, CODIGO_FICHA_TECNICA, DESCRICAO) VALUES (2101, 2101, 'FICHA PICANHA');"
  echo "INSERT INTO KAVRO_PCP.FICHA_TECNICA (ID_FICHA_TECNICA, CODIGO_FICHA_TECNICA, TIPO, DESCRICAO) VALUES (2111, 2111, 'C', 'EMBALAGEM A VACUO');"
  echo "INSERT INTO KAVRO_PCP.FICHA_TECNICA (ID_FICHA_TECNICA, CODIGO_FICHA_TECNICA, TIPO, DESCRICAO) VALUES (2112, 2112, 'C', 'CAIXA MASTER');"
  echo "INSERT INTO KAVRO_MAT.MATERIAL (CODIGO_MATERIAL, DESCRICAO, NOME, TIPO_MATERIAL) VALUES (9101, 'SACO', 'SACO VACUO 30X40', 'M');"
  echo "INSERT INTO KAVRO_MAT.MATERIAL (CODIGO_MATERIAL, DESCRICAO, NOME, TIPO_MATERIAL) VALUES (9102, 'CAIXA', 'CAIXA PAPELAO 20KG', 'M');"
  echo "INSERT INTO KAVRO_PCP.FICHA_TECNICA_ITEM (ID_FICHA_TECNICA_ITEM, ID_FICHA_TECNICA, ID_FICHA_TECNICA_COMPONENTE, TIPO) VALUES (21001, 2101, 2111, 'C');"
  echo "INSERT INTO KAVRO_PCP.FICHA_TECNICA_ITEM (ID_FICHA_TECNICA_ITEM, ID_FICHA_TECNICA, CODIGO_MATERIAL, TIPO, ESPECIE, TIPO_EMBALAGEM) VALUES (21002, 2111, 9101, 'M', 'E', 'P');"
  echo "INSERT INTO KAVRO_PCP.FICHA_TECNICA_ITEM (ID_FICHA_TECNICA_ITEM, ID_FICHA_TECNICA, ID_FICHA_TECNICA_COMPONENTE, TIPO) VALUES (21003, 2111, 2112, 'C');"
  echo "INSERT INTO KAVRO_PCP.FICHA_TECNICA_ITEM (ID_FICHA_TECNICA_ITEM, ID_FICHA_TECNICA, CODIGO_MATERIAL, TIPO, ESPECIE, TIPO_EMBALAGEM) VALUES (21004, 2112, 9102, 'M', 'E', 'S');"
  echo "UPDATE KAVRO_VEN.PRODUTO SET ID_FICHA_TECNICA = 2101, DESCRICAO_MINISTERIO = 'PICANHA BOVINA', REGISTRO_ROTULO = '0456/2021', QUANTIDADE_MINIMA_PECAS = 8, QUANTIDADE_MAXIMA_PECAS = 12, PESO_PECA_MINIMO = 1.2, PESO_PECA_MAXIMO = 1.8, TEMPERATURA_CONSERVACAO = '0 A 4 °C', TIPO_EMBALAGEM_PRIMARIA = 'VA', CARACTERISTICA_PRODUTO = 'CORTE DA PARTE TRASEIRA, COM CAPA DE GORDURA.', DESCRITIVO_EMBALAGEM_PRIMARIA = 'SACO PLÁSTICO A VÁCUO.', DESCRITIVO_EMB_SECUNDARIA = 'CAIXA DE PAPELÃO COM 20 KG.', USUARIO_CRIACAO = 'KAVRO_DEMO', TIPO_FRETE = 'C', COMESTIVEL = 1 WHERE CODIGO_PRODUTO = 2001;"
  echo "INSERT INTO KAVRO_RH.FUNCIONARIO (CODIGO_FUNCIONARIO, NOME, USERNAME) VALUES (2101, 'ANA DA PESQUISA', 'KAVRO_DEMO');"
  for i in 1 2 3 4; do
    echo "INSERT INTO KAVRO_VEN.TABELA_NUTRICIONAL (ID_TABELA_NUTRICIONAL, SEQUENCIAL_PRODUTO, CODIGO, DESCRICAO, QUANTIDADE, PERCENTUAL_DIARIO) SELECT 2100 + $i, SEQUENCIAL_PRODUTO, $i, DECODE($i, 1, 'Valor energético', 2, 'Proteínas', 3, 'Gorduras totais', 'Sódio'), DECODE($i, 1, '220 kcal', 2, '20 g', 3, '15 g', '60 mg'), DECODE($i, 1, '11', 2, '27', 3, '27', '3') FROM KAVRO_VEN.PRODUTO WHERE CODIGO_PRODUTO = 2001;"
  done
  echo "INSERT INTO KAVRO_PCP.PADRAO_PRODUTO (ID_PADRAO_PRODUTO, SEQUENCIAL_PRODUTO, TIPO_PADRAO, DESCRICAO, REFERENCIA) SELECT 2101, SEQUENCIAL_PRODUTO, 'Q', 'PH', '5,5 A 6,2' FROM KAVRO_VEN.PRODUTO WHERE CODIGO_PRODUTO = 2001;"
  echo "INSERT INTO KAVRO_PCP.PADRAO_PRODUTO (ID_PADRAO_PRODUTO, SEQUENCIAL_PRODUTO, TIPO_PADRAO, DESCRICAO, REFERENCIA) SELECT 2102, SEQUENCIAL_PRODUTO, 'M', 'SALMONELLA SP.', 'AUSÊNCIA EM 25 G' FROM KAVRO_VEN.PRODUTO WHERE CODIGO_PRODUTO = 2001;"
  echo "INSERT INTO KAVRO_PCP.REVISAO_FICHA_TECNICA (ID_REVISAO_FICHA_TECNICA, SEQUENCIAL_PRODUTO, NUMERO_REVISAO, DATA_REVISAO, DESCRICAO, USUARIO) SELECT 2101, SEQUENCIAL_PRODUTO, 1, TO_DATE('15/03/2025', 'DD/MM/YYYY'), 'PESO DA PEÇA, QUANTIDADE POR CAIXA', 'KAVRO_DEMO' FROM KAVRO_VEN.PRODUTO WHERE CODIGO_PRODUTO = 2001;"
  echo "INSERT INTO KAVRO_VEN.LOG_PRODUTO_FISCAL (ID_LOG_PRODUTO_FISCAL, SEQUENCIAL_PRODUTO, DATA_ALTERACAO, USUARIO_ALTERACAO, DESCRITIVO, SITUACAO_APROVACAO) SELECT 2101, SEQUENCIAL_PRODUTO, TO_DATE('20/03/2025 09:15', 'DD/MM/YYYY HH24:MI'), 'KAVRO_DEMO', 'CRÉDITO PRESUMIDO ALTERADO', 'P' FROM KAVRO_VEN.PRODUTO WHERE CODIGO_PRODUTO = 2001;"
} | sql setup >/dev/null

echo "-- host_standin technical-sheet 2001 (gerarPDF, one layout after the other)"
status=0
# The private temporary folder, as the libraries find it.
tmp="${TMPDIR:-/tmp}"
[[ $tmp == /* ]] || tmp=/tmp
tmp="${tmp%/}/patches-$(id -u)"
"$HOST_STANDIN" --db "$DEMO_DB" --out "$out/pdf" technical-sheet 2001 >"$out/pdf.txt" || status=$?
grep -v '^output folder: ' "$out/pdf.txt" | sed "s|$tmp|<temporary folder>|"
echo "exit $status, result: $(cat "$out/pdf/result.txt")"

for layout in comercial exportacao fabrica pd fiscal; do
  echo
  echo "-- $layout: $(ls "$out/pdf"/Produto*-$layout.pdf | sed "s|$out|<out>|")"
  sed -n '2,200p' "$out/pdf"/Produto*-$layout.txt | grep -E 'FICHA|Fiscal|NÚMERO|Descrição|Código Produto|GTIN|INFORMAÇÃO|CÓDIGO|9101|9102|REVISÃO|^0|ALTERAÇÕES|CRÉDITO|Elaboração' || true
done

echo
echo "-- host_standin open Ex_F_Produtos --modal: the detail form's \"&Imprimir\", commercial and fiscal ticked"
cat >"$out/imprimir.script" <<'SCRIPT'
{"step": "lista", "form": "F_Produtos", "do": [{"set": "Word_Search", "text": "PICANHA BOVINA"}, {"click": "btnLocalizar"}, {"click": "B_Altera"}], "result": "Cancel"}
{"step": "detalhe", "form": "F_ProdutosDetalhe", "do": [{"click": "B_ImprimirFichaTecnica"}]}
{"step": "ficha técnica", "form": "F_RFichaTecnica", "do": [{"check": "ckbLayoutFiscal"}, {"click": "B_Visualiza"}]}
{"step": "layout comercial", "form": "F_Preview", "do": []}
{"step": "layout fiscal", "form": "F_Preview", "do": []}
SCRIPT
"$HOST_STANDIN" --db "$DEMO_DB" --out "$out/open" --script "$out/imprimir.script" open Ex_F_Produtos --modal >/dev/null ||
  status=$?
cat "$out/open/transcript.txt"
echo "exit $status, result: $(cat "$out/open/result.txt")"
[[ $status == 0 ]]
