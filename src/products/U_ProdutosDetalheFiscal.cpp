// The fiscal and commercial fields of the product detail form: the header of
// "Fiscal" (classification, ICMS group, substitution and retention, RECOPI),
// the pages "Faturamento", "EFD", "Certificado e Guia de Trânsito" and
// "Combustível", and the header of "Comercial". The code fields with their
// lookups and the tax-type rule are in U_ProdutosDetalheCodigos; the
// retention fields are shown only while retention is ticked.
#include "platform/ui/StdCtrls.h"
#include "products/U_ProdutosDetalhe.h"
#include "products/U_ProdutosDialogo.h"

void TF_ProdutosDetalhe::CriaCamposFiscais() {
  using C = TCampoPagina;
  chkSubstituicaoPisCofins->SetCaption("Sustituição Tributária PIS/COFINS ");
  CriaCamposDaPagina(pnlFiscal, {
                                    {C::Caixa, "chkDescontaDiferencaIcms", "DESCONTA_DIFERENCA_ICMS",
                                     "Permite Desconto Diferença ICMS "},
                                    {C::Caixa, "chkPapelImune", "PAPEL_IMUNE", "Papel Imune"},
                                    {C::Texto, "edtNumeroRecopi", "NUMERO_RECOPI", "Número RECOPI"},
                                });
  chkDescontaDiferencaIcms = Find<ui::DBCheckBox>("chkDescontaDiferencaIcms");
  // Its handler is the retention box's, which looks only at retention.
  chkDescontaDiferencaIcms->OnClick = [this](ui::Component*) { MostraCamposRetencao(); };

  CriaCamposDaPagina(tabFaturamento,
                     {
                         {C::Texto, "edtDescricaoFaturamento", "DESCRICAO_FATURAMENTO", "Descrição Faturamento"},
                         {C::Opcoes, "PelquinDBRadioGroup1", "TIPO_FRETE", "Tipo Frete",
                          {{"C", "Carne"}, {"S", "Sebo"}, {"F", "Farinha"}}},
                         {C::Texto, "edtNBM", "NBM", "NBM"},
                         {C::Caixa, "chkComestivel", "COMESTIVEL", "Comestível"},
                         {C::Caixa, "chkUtilizaPagamentoIcms", "UTILIZA_PAGAMENTO_ICMS",
                          "Utiliza Pagamento de Imposto à Vista"},
                         {C::Texto, "edtCreditoPresumido", "CREDITO_PRESUMIDO", "Crédito Presumido"},
                         {C::Caixa, "chkPrincipal", "PRINCIPAL", "Principal"},
                         {C::Texto, "edtCodigoInac", "CODIGO_INAC", "Código INAC "},
                         {C::Texto, "edtHam", "HAM", "HAM"},
                         {C::Texto, "edtDescricaoMinisterio", "DESCRICAO_MINISTERIO", "Descrição Ministerio"},
                         {C::Texto, "edtCodigoAnvisa", "CODIGO_ANVISA", "ANVISA"},
                     });
  Legenda(this, cbTipoPeca, "Tipo Peça");

  CriaCamposDaPagina(tabEFD, {
                                 {C::Texto, "edtCodigoExIpi", "CODIGO_EX_IPI", "Código EX"},
                                 {C::Texto, "edtCodigoLst", "CODIGO_LST", "Código do Serviço"},
                                 {C::Texto, "edtAliquotaIcmsInterno", "ALIQUOTA_ICMS_INTERNO", "Alíquota ICMS"},
                             });
  Sufixo(this, Find<ui::Control>("edtAliquotaIcmsInterno"), "%");

  CriaCamposDaPagina(tabCombustivel,
                     {
                         {C::Texto, "edtCodigoProdutoAnp", "CODIGO_PRODUTO_ANP", "Código ANP"},
                         {C::Texto, "edtDescricaoProdutoAnp", "DESCRICAO_PRODUTO_ANP", "Descrição ANP"},
                         {C::Texto, "edtPercentualMixGN", "ANP_Percentual_MixGN", "Percentual de Gás Natural p/ GLP"},
                     });

  CriaCamposDaPagina(pnlComercial, {
                                       {C::Texto, "edtDescricaoExportacao", "DESCRICAO_EXPORTACAO",
                                        "Descrição Exportação"},
                                       {C::Opcoes, "rgEpdvQuantidadeSecundaria", "EPDV_QUANTIDADE_SECUNDARIA",
                                        nullptr, {{"1", "Peso"}, {"2", "Quantidade"}}},
                                   });
}
