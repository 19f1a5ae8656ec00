#!/usr/bin/env bash
# Block, unblock request and copy of a product from the product list:
# 21e-block-copy.script blocks product 2008 (history row, revision, the
# research-and-development and fiscal sheets as PDF attachments, all in one
# transaction) and copies it under code 2099; with the company's approval
# workflow switched on, 21e-unblock-request.script asks for its unblock
# (pending, for the sector of its pending fiscal change) and is refused a
# second request. Then the history rows, the attachments' sizes and the
# copied rows per table. The workflow is switched off again at the end.
set -euo pipefail
out="$DEMO_OUT/21e_block_copy"
mkdir -p "$out"
sql() { "$HOST_STANDIN" --db "$DEMO_DB" --out "$out/$1" sql --header | { grep -v '^output folder: ' || true; }; }
abre() {
  local status=0
  "$HOST_STANDIN" --db "$DEMO_DB" --out "$out/$1" --script "$ROOT/scripts/demo.d/$2" \
    open Ex_F_Produtos --modal >/dev/null || status=$?
  cat "$out/$1/transcript.txt"
  echo "exit $status, result: $(cat "$out/$1/result.txt")"
  return $status
}

echo "-- host_standin open Ex_F_Produtos --modal: block product 2008, copy it as 2099"
abre block 21e-block-copy.script

echo
echo "-- workflow on; a pending fiscal change of product 2008"
{
  echo "UPDATE KAVRO_MAT.PARAMETRO_MATERIAIS SET UTILIZA_WORKFLOW_PRODUTOS = 1 WHERE CODIGO_EMPRESA = 1;"
  echo "INSERT INTO KAVRO_VEN.LOG_PRODUTO_FISCAL (ID_LOG_PRODUTO_FISCAL, SEQUENCIAL_PRODUTO, DATA_ALTERACAO, USUARIO_ALTERACAO, DESCRITIVO, SITUACAO_APROVACAO) SELECT 2103, SEQUENCIAL_PRODUTO, SYSDATE, 'KAVRO_DEMO', 'NCM ALTERADO', 'P' FROM KAVRO_VEN.PRODUTO WHERE CODIGO_PRODUTO = 2008;"
} | sql workflow >/dev/null
status=0
abre request 21e-unblock-request.script || status=$?
echo "UPDATE KAVRO_MAT.PARAMETRO_MATERIAIS SET UTILIZA_WORKFLOW_PRODUTOS = 0 WHERE CODIGO_EMPRESA = 1;" | sql workflow-off >/dev/null

echo
echo "-- history rows of product 2008 and their attachments"
{
  echo "SELECT H.ID_HISTORICO_BLOQUEIO_MATERIAL ID, H.CODIGO_MATERIAL, H.MOTIVO, H.TIPO, H.USUARIO, H.ID_MOTIVO_BLOQUEIO_MATERIAL MOTIVO_ID, H.SITUACAO_APROVACAO SIT, H.SETOR_APROVACAO SETOR, H.CODIGO_EMPRESA EMPRESA FROM KAVRO_MAT.HISTORICO_BLOQUEIO_MATERIAL H WHERE H.CODIGO_MATERIAL = 2008 ORDER BY 1;"
  echo "SELECT A.ID_HISTORICO_BLOQUEIO_MATERIAL ID, A.SETOR_APROVACAO SETOR, LENGTH(A.ARQUIVO) BYTES, SUBSTR(A.ARQUIVO, 1, 5) INICIO FROM KAVRO_MAT.HIST_BLOQUEIO_MATERIAL_ANEXOS A, KAVRO_MAT.HISTORICO_BLOQUEIO_MATERIAL H WHERE H.ID_HISTORICO_BLOQUEIO_MATERIAL = A.ID_HISTORICO_BLOQUEIO_MATERIAL AND H.CODIGO_MATERIAL = 2008 ORDER BY A.ID_HIST_BLOQUEIO_MAT_ANEXOS;"
  echo "SELECT CODIGO_PRODUTO, ATIVO, SITUACAO_APROVACAO_HISTORICO, NUMERO_REVISAO FROM KAVRO_VEN.V_PRODUTO WHERE CODIGO_PRODUTO IN (2008, 2099) ORDER BY 1;"
} | sql history

echo
echo "-- the copy: product 2099 beside 2008, and the rows per table of each"
origem="(SELECT SEQUENCIAL_PRODUTO FROM KAVRO_VEN.PRODUTO WHERE CODIGO_PRODUTO = 2008)"
copia="(SELECT SEQUENCIAL_PRODUTO FROM KAVRO_VEN.PRODUTO WHERE CODIGO_PRODUTO = 2099)"
{
  echo "SELECT CODIGO_PRODUTO, CODIGO_MATERIAL, CODIGO_BARRA, DESCRICAO, CODIGO_FAMILIA, CODIGO_GRUPO, PESO_BRUTO FROM KAVRO_VEN.PRODUTO WHERE CODIGO_PRODUTO IN (2008, 2099) ORDER BY 1;"
  sel=""
  for t in COMPOSICAO COMPOSICAO_RASTREABILIDADE GRUPO_PRODUTO PRODUTO_PCP COMPOSICAO_CERTIFICADO TABELA_NUTRICIONAL PRODUTO_SIMILAR_PALLET COTA_VENDA_PRODUTO; do
    sel="$sel SELECT 'KAVRO_VEN.$t' TABELA, (SELECT COUNT(*) FROM KAVRO_VEN.$t WHERE SEQUENCIAL_PRODUTO = $origem) ORIGEM, (SELECT COUNT(*) FROM KAVRO_VEN.$t WHERE SEQUENCIAL_PRODUTO = $copia) COPIA FROM DUAL UNION ALL"
  done
  for t in MATERIAL MATERIAL_FORNECEDOR ESTOQUE CONVERSAO_UNIDADE; do
    sel="$sel SELECT 'KAVRO_MAT.$t' TABELA, (SELECT COUNT(*) FROM KAVRO_MAT.$t WHERE CODIGO_MATERIAL = 2008) ORIGEM, (SELECT COUNT(*) FROM KAVRO_MAT.$t WHERE CODIGO_MATERIAL = 2099) COPIA FROM DUAL UNION ALL"
  done
  echo "${sel% UNION ALL};"
} | sql copy
[[ $status == 0 ]]
