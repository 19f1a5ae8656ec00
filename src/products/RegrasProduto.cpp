/*
 * Supplies rules for the product record: the refusal message for a missing permission, the column
 * list, the check for a code already in use, the search for labels still in stock, the approval
 * status and the raising of the technical sheet's revision number. The lookups go through
 * ValorDaConsulta with named binds and read a clear Variant as "nothing found", which each turns
 * into its own answer: an empty text, false or "A". The revision part is the one that changes
 * data: it runs a database procedure, then copies the resulting number and date into the product
 * dataset. Apart from the constant column list, nothing is kept between calls.
 */
#include "products/RegrasProduto.h"

#include "platform/core/Format.h"
#include "platform/data/Database.h"
#include "platform/ui/Dialogs.h"
#include "products/U_ProdutosDialogo.h"
#include "services/U_KAVRO.h"

// The action is placed in the middle of the sentence, so acao must be a phrase that reads well
// after "permissão para", such as "excluir o produto". It only shows the message and returns
// normally, so the caller has to stop the refused operation itself.
void RecusaSemDireito(const std::string& acao) {
  ui::MessageDlg("Usuário (" + GetUsuarioBanco() + ") não possui permissão para " + acao +
                     ". Verifique o cadastro de Permissão Produto.",
                 ui::MsgType::Error, ui::mbOK);
}

// The columns of the product row, by name. NUMERO_REVISAO and DATA_REVISAO are not among them;
// atualizaNumeroRevisaoFichaTecnica takes those two from a view instead.
const std::vector<std::string>& ColunasProduto() {
  // Built on the first call and kept until the program ends, so the returned reference stays valid
  // and later calls cost nothing.
  static const std::vector<std::string> colunas = {
      "SEQUENCIAL_PRODUTO",
      "CODIGO_PRODUTO",
      "CODIGO_MATERIAL",
      "SEQUENCIAL_LINHA",
      "CLASSIFICACAO_FISCAL",
      "CODIGO_UNIDADE_MEDIDA",
      "ALIQUOTA_ICMS",
      "PESO_BRUTO",
      "PESO_LIQUIDO",
      "ESPECIE_VOLUME",
      "MARCA",
      "DESCRICAO",
      "SEQUENCIAL_GRUPO_ICMS",
      "DESCRICAO_FATURAMENTO",
      "CODIGO_SITUACAO_TRIBUTARIA",
      "TIPO",
      "DESCRICAO_EXPORTACAO",
      "SIF",
      "QUANTIDADE_CAIXA",
      "QUANTIDADE_CAIXA_PALLET",
      "SITUACAO",
      "USUARIO_APROVACAO",
      "DIAS_VALIDADE",
      "DIAS_INCUBACAO",
      "CODIGO_ALMOXARIFADO",
      "CODIGO_UNIDADE_PESO",
      "ROMANEIO_COMPOSICAO",
      "ID_TAMANHO",
      "EMBALAGEM",
      "VOLUME",
      "CODIGO_BARRA",
      "PADRAO_CODIGO_BARRA",
      "SUBSTITUICAO_PIS_COFINS",
      "METODO_CONVERSAO_UNIDADE",
      "ID_EMBALAGEM",
      "ID_CLASSIFICACAO_FISCAL",
      "SUBSTITUICAO_RETENCAO",
      "VALOR_UNITARIO_RETENCAO",
      "ALIQUOTA_RETENCAO",
      "DESCONTA_DIFERENCA_ICMS",
      "EMBALAGEM_INDIVIDUAL",
      "EMBALAGEM_COLETIVA",
      "REGISTRO_ROTULO",
      "DESCRICAO_MINISTERIO",
      "CONVERTE_CAIXA",
      "QUANTIDADE_EMBALAGEM",
      "TEMPO_INCUBACAO",
      "DESCRICAO_CERTIFICADO",
      "NBM",
      "TIPO_FRETE",
      "COMESTIVEL",
      "CREDITO_PRESUMIDO",
      "OBSERVACAO",
      "TIPO_CLASSIFICACAO",
      "DESCRICAO_ETIQUETA",
      "UTILIZA_PAGAMENTO_ICMS",
      "ID_TIPO_CONSERVACAO",
      "SEXO",
      "PERMITE_CARREGAR_PRODUCAO_DIA",
      "REGISTRO_MINISTERIO",
      "CODIGO_TIPO_EMBALAGEM",
      "ID_GRUPO",
      "TARA_PRODUCAO",
      "PRINCIPAL",
      "QUANTIDADE_MINIMA_PECAS",
      "QUANTIDADE_MAXIMA_PECAS",
      "NATUREZA",
      "CODIGO_INAC",
      "RENDIMENTO_PADRAO",
      "PERMITE_PESO_PADRAO",
      "HAM",
      "EMITIR_ETIQUETA",
      "UNIDADE_MEDIDA_INDEA",
      "CODIGO_EMBALAGEM_INDEA",
      "ID_FICHA_TECNICA",
      "ID_INSPECAO_FEDERAL",
      "DESTACA_IPI_BASE_CALCULO_ICMS",
      "PERMITE_PEDIDO_SEM_LEITOR",
      "MOVIMENTACAO_PRODUCAO",
      "TIPO_UNIDADE_EXPEDICAO",
      "TARA_CARRETILHA",
      "TARA_GANCHEIRA",
      "APURACAO_QUANTIDADE_EXPEDIDA",
      "RENDIMENTO_COMPOSTO",
      "FATOR_RASTREABILIDADE_DESOSSA",
      "UTILIZA_GANCHEIRA",
      "VALIDA_PRODUCAO_PESO_PADRAO",
      "VARIACAO_PESO_PADRAO_MINIMO",
      "VARIACAO_PESO_PADRAO_MAXIMO",
      "PERCENTUAL_LIMITE_PESO",
      "TIPO_PESO_PADRAO",
      "CPE",
      "LIMITE_PESO_MINIMO",
      "LIMITE_PESO_MAXIMO",
      "PERTENCE_VARIAS_FAMILIAS",
      "FORMA_EXPEDICAO_PADRAO",
      "EXIGE_EXPEDIR_TODAS_ETIQUETAS",
      "MULTIPLAS_ETQ_EXPEDICAO",
      "IMPRIMIR_ETIQUETA_PRODUCAO",
      "EPDV_QUANTIDADE_SECUNDARIA",
      "ID_LAYOUT_ETQ_INTERNA",
      "FORMA_MOVIMENTACAO",
      "TIPO_PECA",
      "INF_PESO_BRUTO_FECHA_ROMANEIO",
      "ENDERECAR_AUTOMATICAMENTE",
      "ID_CAMARA",
      "ID_ENDERECO_ALMOXARIFADO",
      "TARA_VARA",
      "VALIDAR_LIMITE_PESO",
      "TIPO_LIMITE_PESO",
      "PESO_EXPED_MINIMO",
      "PESO_EXPED_MAXIMO",
      "UTILIZA_RECIPIENTE_INDUSTRIAL",
      "INGREDIENTES",
      "MULTIPLAS_ETQ_EXPEDICAO_IMP",
      "EXIGE_ETIQUETA_INTERNA",
      "CODIGO_FAMILIA",
      "CODIGO_GRUPO",
      "CODIGO_IDENTIFICACAO",
      "CODIGO_MARCA",
      "CODIGO_PRODUTO_ANP",
      "DESCRICAO_PRODUTO_ANP",
      "ANP_PERCENTUAL_MIXGN",
      "ID_TIPO_ITEM_EFD",
      "TIPO_EMBALAGEM_PRIMARIA",
      "TEMPERATURA_CONSERVACAO",
      "FORMATO_PADRAO_DATA",
      "INF_ADICIONAIS_FICHA",
      "CARACTERISTICA_PRODUTO",
      "DESCRITIVO_EMBALAGEM_PRIMARIA",
      "OBS_ADIC_EMBALAGEM_PRIMARIA",
      "DESCRITIVO_EMB_SECUNDARIA",
      "OBS_ADIC_EMB_SECUNDARIA",
      "ID_GENERO_ITEM",
      "ID_CLASSIFICACAO_ITEM_NFE",
      "CODIGO_EX_IPI",
      "CODIGO_LST",
      "ALIQUOTA_ICMS_INTERNO",
      "PAPEL_IMUNE",
      "ID_IDIOMA_ETIQUETA",
      "ID_LAYOUT_TEST_PADRAO",
      "ID_LAYOUT_TEST_SECUNDARIO",
      "ID_LAYOUT_ETQ_INTERNA_SEC",
      "ID_LAYOUT_ETQ_PALLET",
      "NUMERO_RECOPI",
      "TIPO_LINHA",
      "ID_CATEGORIA_SIF",
      "FORMA_COMPRA",
      "ID_TIPO_EMBALAGEM_PRIMARIA",
      "PESO_PECA_MINIMO",
      "PESO_PECA_MAXIMO",
      "UTILIZA_ATUALIZACAO_ETQ_RECP",
      "TARA_BALANCIM",
      "UTILIZA_PRE_PESAGEM",
      "ID_GRUPO_PICKING",
      "CALCULA_VALIDADE_SOBRE",
      "UTILIZA_ETQ_PESO_PREFIXO2",
      "FORMA_RECEBIMENTO",
      "REGRA_SAIDA",
      "IMPRIMIR_ETIQUETA_PRODUTO",
      "PALETIZACAO_OBRIGATORIA",
      "ID_PRODUTO_EAN",
      "CODIGO_ANVISA",
      "SUGESTAO_REGRA_SAIDA_MANUAL",
  };
  return colunas;
}

// Returns the refusal text to show, or an empty string when the code is free. The product's own
// key is left out of both queries, so saving a product again with its unchanged code is not
// refused.
std::string CodigoProdutoEmUso(double codigoProduto, double sequencialProduto) {
  const std::string codigo = core::FloatToStr(codigoProduto);
  // One bind set serves both queries, so their parameter names must stay CODIGO and SEQUENCIAL.
  const TValoresLigados binds = {{"CODIGO", core::Variant(codigoProduto)},
                                 {"SEQUENCIAL", core::Variant(sequencialProduto)}};
  // The product's condition carries no outer-join marker: the lookup hits
  // only when a material has the code and another product has it too.
  if (!ValorDaConsulta("SELECT m.codigo_material FROM KAVRO_MAT.material m, KAVRO_VEN.produto p "
                       "WHERE m.codigo_material = :CODIGO AND m.codigo_material = p.codigo_produto(+) "
                       "AND p.sequencial_produto <> :SEQUENCIAL",
                       binds)
           .IsClear())
    return "Operação não permitida! Já existe um material cadastrado com este código de Produto (" + codigo +
           ").";
  // Reached when the first query finds nothing. The order picks the message: if code 500 belongs
  // to a material and to another product, the material text is returned above; if only another
  // product has it, this query finds it and the product text is returned.
  if (!ValorDaConsulta("SELECT codigo_produto FROM KAVRO_VEN.produto WHERE codigo_produto = :CODIGO "
                       "AND sequencial_produto <> :SEQUENCIAL",
                       binds)
           .IsClear())
    return "Operação não permitida! Já existe um produto cadastrado com este código (" + codigo + ").";
  // An empty text is the success answer here, so callers test for emptiness rather than for a
  // flag.
  return "";
}

// True when the product has at least one label that is neither cancelled nor dispatched; type 'G'
// labels must also be released for entry and not yet for exit. The warehouse of one such label
// goes to cod_almoxarifado. With labels in several warehouses, which one is reported is not
// defined, as the query has no ORDER BY.
bool validarEstoqueProduto(const data::DataSet& produto, double& cod_almoxarifado) {
  const core::Variant almoxarifado = ValorDaConsulta(
      "SELECT codigo_almoxarifado FROM KAVRO.v_posicao_etiqueta WHERE sequencial_produto = :SEQUENCIAL "
      "AND cancelado = 0 AND expedido = 0 AND tipo = 'E' "
      "UNION ALL "
      "SELECT codigo_almoxarifado FROM KAVRO.v_posicao_etiqueta WHERE sequencial_produto = :SEQUENCIAL "
      "AND cancelado = 0 AND expedido = 0 AND tipo = 'G' AND liberado_entrada = 1 AND liberado_saida = 0",
      {{"SEQUENCIAL", produto.FieldByName("SEQUENCIAL_PRODUTO").Value()}});
  // cod_almoxarifado keeps the caller's value on this path, so it is meaningful only after a true
  // result.
  if (almoxarifado.IsClear()) return false;
  cod_almoxarifado = almoxarifado.AsFloat();
  return true;
}

// Without workflow the answer is "A" and the database is not read. Otherwise the history row with
// the highest ID decides: with rows 10 and 12 for a material, only the status of 12 counts,
// whatever 10 says.
std::string retornaSituacaoAprovacao(bool utilizaWorkflow, int codigoMaterial) {
  if (!utilizaWorkflow) return "A";
  const core::Variant situacao = ValorDaConsulta(
      "SELECT NVL(H.SITUACAO_APROVACAO, 'A') FROM KAVRO_MAT.HISTORICO_BLOQUEIO_MATERIAL H "
      "WHERE H.CODIGO_MATERIAL = :MATERIAL AND H.ID_HISTORICO_BLOQUEIO_MATERIAL = "
      "(SELECT MAX(X.ID_HISTORICO_BLOQUEIO_MATERIAL) FROM KAVRO_MAT.HISTORICO_BLOQUEIO_MATERIAL X "
      "WHERE X.CODIGO_MATERIAL = :MATERIAL)",
      {{"MATERIAL", core::Variant(codigoMaterial)}});
  // "A" is reached in two ways: NVL covers a history row whose status is null, and this test
  // covers a material with no history, where MAX gives null and no row matches.
  return situacao.IsClear() ? "A" : situacao.AsString();
}

void ElevaNumeroRevisaoFichaTecnica(double sequencialProduto) {
  // The block's COMMIT would commit a save still under way (its transaction
  // holds the product's half-written rows), so inside a transaction the
  // procedure runs alone and the save's own commit ends it.
  data::Query bloco("Data_Base");
  // A query without a database object counts as outside a transaction, which also avoids calling
  // InTransaction on a null pointer.
  const bool emTransacao = bloco.GetDatabase() != nullptr && bloco.GetDatabase()->InTransaction();
  bloco.SQL().Add("BEGIN");
  bloco.SQL().Add("  KAVRO_VEN.PKG_PRODUTO.ATUALIZA_NUMERO_REVISAO_FT(:SEQUENCIAL_PRODUTO);");
  // Outside a transaction the block has to commit for itself, since no later commit by the caller
  // is expected.
  if (!emTransacao) bloco.SQL().Add("  COMMIT;");
  bloco.SQL().Add("END;");
  bloco.ParamByName("SEQUENCIAL_PRODUTO").SetAsFloat(sequencialProduto);
  bloco.ExecSQL();
}

// Raises the revision in the database, then brings the new number and date into the dataset. The
// dataset must already stand on the row of sequencialProduto, because nothing here positions it or
// compares the key.
void atualizaNumeroRevisaoFichaTecnica(data::DataSet& produto, double sequencialProduto) {
  // Has to run before the select below, which would otherwise read the old revision.
  ElevaNumeroRevisaoFichaTecnica(sequencialProduto);
  data::Query revisao("Data_Base");
  revisao.SQL().SetText(
      "SELECT NUMERO_REVISAO, DATA_REVISAO FROM KAVRO_VEN.V_PRODUTO WHERE SEQUENCIAL_PRODUTO = "
      ":SEQUENCIAL_PRODUTO");
  revisao.ParamByName("SEQUENCIAL_PRODUTO").SetAsFloat(sequencialProduto);
  revisao.Open();
  // With a row already being edited, the Post below would end that edit and send the user's
  // unfinished changes along, so the dataset is left alone. The revision has been raised in the
  // database by then, and the dataset goes on showing its earlier values.
  if (revisao.IsEmpty() || produto.Editing()) return;
  produto.Edit();
  produto.FieldByName("NUMERO_REVISAO").SetValue(revisao.FieldByName("NUMERO_REVISAO").Value());
  produto.FieldByName("DATA_REVISAO").SetValue(revisao.FieldByName("DATA_REVISAO").Value());
  produto.Post();
}
