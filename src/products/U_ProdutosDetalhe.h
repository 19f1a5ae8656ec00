// U_ProdutosDetalhe: TF_ProdutosDetalhe, the edit form of the product
// register. It does not own the product row: the list that creates it hands
// it the register (TRegistroProduto, RegrasProduto.h: the list's query, its
// data source and the session's facts), and its controls are bound to that
// data source, so it edits the list's current row. The rules the two forms
// both run on the row live in RegrasProduto; the checks that refuse with the
// focus on this form's fields are routines of this form, which the list's
// post calls. Around the row it keeps the child datasets that the one-row
// dialogs edit, each with its own update object, and the commit callback
// that posts the product to the webhook integration.
//
// Created once by the list (owner: the list) into F_ProdutosDetalhe and
// released with the list. The tabs of the form are built here as the places
// the record rules focus; the fields of each tab are added by the product
// detail units that complete this form. UI thread only.
#pragma once

#include <functional>
#include <map>
#include <vector>
#include <memory>
#include <string>

#include "framework/C_DetailGrid2.h"
#include "framework/DadosFilho.h"
#include "platform/data/Query.h"
#include "platform/data/UpdateSQL.h"
#include "platform/ui/DBCtrls.h"
#include "platform/ui/DBGrids.h"
#include "platform/ui/GridView.h"
#include "platform/ui/Menus.h"
#include "platform/ui/StdCtrls.h"
#include "platform/ui/TreeList.h"
#include "products/FichaTecnicaArvore.h"
#include "products/RegrasProduto.h"

class TF_FichaTecnicaDetalhe;

class TF_ProdutosDetalheComposicaoProduto;
class TF_ProdutosDetalheDescricao;
class TF_ProdutosDetalheComposicaoCertificado;
class TF_ProdutosDetalheTabelaNutricional;
class TF_ProdutosDetalheGuiaEan13;
class TF_ProdutosDetalheEnderecamento;
class TF_ProdutosDetalheConversaoUnidade;
class TF_ProdutosDetalheFornecimento;
struct TEfeitoMovimentacao;

class TF_ProdutosDetalhe : public TF_DetailGrid2 {
 public:
  //! The form of the register registro (kept by reference: the list that
  //! owns both outlives the form).
  TF_ProdutosDetalhe(ui::Component* owner, TRegistroProduto& registro);
  ~TF_ProdutosDetalhe() override;
  UI_CLASS_NAME("TF_ProdutosDetalhe")

  // --- What the list asks of the form (its post and its commands) -------------------
  //! "&Novo" of the list: a new product row in this form (code editable).
  void IncluiProduto();
  //! "&Alterar" of the list: the current row in this form (code read-only).
  void AlteraProduto();
  //! Refuses a code taken by another product or material: shows the message,
  //! restores the code the row had when the form showed or the code edit was
  //! entered, focuses the code and aborts.
  void validaCodigoProduto(double ACodigoProduto, double ASequencialProduto);
  //! The field checks of the row before it posts (required fields, validity
  //! days, piece weights, chamber, SIF category, bar code, then the child
  //! tables); each refusal focuses its field. Skipped while a stock row is
  //! edited in its dialog.
  void ValidaCamposDoProduto();
  //! Whether the child-table check runs: switched on by the list at show and
  //! by every save of this form, off while a save must not ask for a
  //! language or a GTIN row (the one being added).
  bool ValidarTabelasFilhasProduto = false;
  void LigaValidacaoTabelasFilhas() { ValidarTabelasFilhasProduto = true; }
  //! Refuses a product without a description language or without a GTIN row
  //! (while their tabs show and the check is on).
  void validaTabelasFilhasProduto();
  //! Flags the row for the webhook when a posted column it sends changed.
  void MarcaWebHook(bool insercao);
  //! A new row is not due for the webhook until its save flags it.
  void DesmarcaWebHook() { EnviaWebHooks = "N"; }
  //! Brings the technical sheet's general page to the front.
  void MostraAbaGeral();
  //! The register this form edits a row of.
  TRegistroProduto& Registro() const { return registro_; }

  // --- State of the row being edited -----------------------------------------------
  //! "A" approved, "R" rejected, "P" pending (locks the form).
  std::string vSituacaoAprovacao = "A";
  double V_PERMITE_ALTERAR_TARA_PRODUTO = 0;
  //! CODIGO_PRODUTO when the form was shown or the code edit was entered.
  double v_codigo_produto_old = 0;
  int novo_subgrupo = 0;
  //! True while a stock, conversion or supplier row is edited in its dialog.
  bool V_ALTERANDO_ESTOQUE = false;
  //! Webhook operation: "I" insert, "U" update, "N" none.
  std::string Tipo_Operacao = "N";
  //! "S" when the product is due to be posted to the webhook at commit.
  std::string EnviaWebHooks = "N";

  // --- Header and pages ----------------------------------------------------------
  ui::Panel* Panel5;
  ui::DBEdit* DBEdit1;  //!< CODIGO_PRODUTO
  ui::DBEdit* DBEdit8;  //!< DESCRICAO_PRODUTO
  ui::DBText* lblCodigoMaterial;
  ui::Panel* pnlSituacao;
  ui::SpeedButton* B_ImprimirFichaTecnica;
  ui::PageControl* PageControl2;
  ui::TabSheet* TabInformacoesBasica;
  ui::TabSheet* TabFichaTecnica;
  ui::TabSheet* TabComercial;
  ui::TabSheet* tabFiscal;
  ui::TabSheet* tabHistoricoAlteracao;
  ui::TabSheet* tabHistoricoBloqueio;
  ui::PageControl* pgEstoque;
  ui::TabSheet* tabEstoque;
  ui::TabSheet* tabConversaoUnidades;
  ui::TabSheet* tabCompra;
  ui::PageControl* pgFichaTecnica;
  ui::TabSheet* TabGeral;
  ui::TabSheet* tabInsumos;
  ui::TabSheet* TabIdiomas;
  ui::TabSheet* TabSheet19;  //!< "Tabela Nutricional"
  ui::PageControl* pgProdutosComercial;
  ui::TabSheet* tabExpedicao;
  ui::TabSheet* tabComposicao;
  ui::TabSheet* tabGtin;
  ui::TabSheet* tabSimilares;
  ui::PageControl* PageControl1;
  ui::TabSheet* tabFaturamento;
  ui::TabSheet* tabEFD;
  ui::TabSheet* tabCertificado;
  ui::TabSheet* tabCombustivel;
  ui::TabSheet* tabPadraoMicrobiologico;
  ui::TabSheet* tabCaracteristicasQualidade;
  ui::TabSheet* tabCaracteristicasProduto;
  ui::TabSheet* tabFichaEmbalagemPrimaria;
  ui::TabSheet* tabFichaEmbalagemSecundaria;
  //! The general page of the technical sheet: its panel and its movement pages.
  ui::Panel* pnlFichaTecnicaGeral;
  ui::PageControl* pgMovimentacao;
  ui::TabSheet* tabTaras;
  ui::TabSheet* tabPecasEmbalagem;
  ui::TabSheet* tabPeso;
  ui::TabSheet* tabEtiquetas;
  ui::TabSheet* tabEstocagem;
  ui::TabSheet* tabRendimento;
  ui::TabSheet* tabRegistroRotulo;
  ui::TabSheet* tabMovimentacao;

  // --- Areas the approval lock and the rights enable ----------------------------------
  ui::Panel* pnlBotoesIdiomas;
  ui::Panel* pnlBotoesMicrobiologico;
  ui::Panel* pnlBotoesQualidade;
  ui::Panel* pnlBotoesTabelaNutricional;
  ui::Panel* pnlBotoesFotoProduto;
  ui::Panel* pnlBotoesFotoEmbalagemPrimaria;
  ui::Panel* pnlBotoesFotoEmbalagemSecundaria;
  ui::Panel* pnlBotoesEstoque;
  ui::Panel* pnlBotoesConversaoUnidade;
  ui::Panel* pnlBotoesCompra;
  ui::Panel* pnlBotoesGtin;
  ui::Panel* pnlBotoesSimilares;
  ui::Panel* pnlBotoesSimilarPallet;
  ui::Panel* pnlBotoesComposicaoCertificado;
  ui::GroupBox* gbDescricaoProduto;
  ui::GroupBox* gbInformacoesAdicionais;
  ui::GroupBox* gbDescricaoEmbalagemPrimaria;
  ui::GroupBox* gbDescricaoEmbalagemSecundaria;
  ui::Panel* pnlComercial;
  ui::Panel* pnlComposicao;
  ui::Panel* pnlComposicaoRastreabilidade;
  ui::Panel* pnlCodigoBarraPrincipal;
  ui::Panel* pnlFiscal;
  ui::Panel* pnlRegistroRotulo;
  ui::DBEdit* edtRegistroRotulo;  //!< REGISTRO_ROTULO
  ui::DBGrid* grdRegistroRotulo;
  ui::DBGrid* grdIdiomas;
  ui::DBGrid* grdTabelaNutricional;
  ui::SpeedButton* btnAbrirFotoProduto;
  ui::SpeedButton* btnAbrirFotoEmbalagemPrimaria;
  ui::SpeedButton* btnAbrirFotoEmbalagemSecundaria;

  // --- Code fields (one entry per field: its edit, button, lookup and exit) ------------
  //! The code edit of name (e.g. "edtAlmoxarifado"); nullptr when there is none.
  ui::DBEdit* CampoCodigo(const std::string& nome) const;
  //! The lookup button of the code edit of name.
  ui::SpeedButton* BotaoCodigo(const std::string& nome) const;
  //! The exit step of the code edit of name: fetches the descriptions or
  //! silences, refuses or warns about a code that is not found.
  void SaiCampoCodigo(const std::string& nome);
  //! The lookup button of the code edit of name: its dialog, then the exit step.
  void ClicaBotaoCodigo(const std::string& nome);
  //! Family: its name, and on a new product its defaults with their exit steps.
  void edtFamiliaExit(ui::Component* sender);
  //! Group of the family: its name, a warning when it is not active.
  void edtGrupoProdutoExit(ui::Component* sender);
  //! Sale unit, after its exit step: on a new product whose print unit
  //! differs, asks to make them equal.
  void RegraUnidadeVenda();
  //! Fiscal classification, after its exit step: tax type 1 shows the
  //! certificate description, any other hides it and clears the IPI box.
  void RegraTipoTributacao();
  //! Technical sheet, after its exit step: reopens its items and the tree.
  void RecarregaItensFichaTecnica();
  //! Address: the active address of the chamber in one of the material's
  //! stock warehouses, or a message and the address cleared.
  void edtEnderecoAlmoxarifadoExit(ui::Component* sender);

  // --- Change history ------------------------------------------------------------------
  ui::DateEdit* dedtDataInicial;
  ui::DateEdit* dedtDataFinal;
  ui::Button* b_executa;  //!< "Pesquisar"
  std::unique_ptr<data::Query> Q_Historico;

  // --- Fields the record rules check and focus -------------------------------------
  ui::DBEdit* edtFamilia;
  ui::DBEdit* edtGrupoProduto;
  ui::DBEdit* edtIdentificacao;
  ui::DBEdit* edtMarca;
  ui::DBEdit* edtUnidadeVenda;  //!< CODIGO_UNIDADE_MEDIDA
  ui::DBEdit* DBEdit3;          //!< CODIGO_UNIDADE_PESO (print unit)
  ui::DBEdit* edtPesoBruto;     //!< PESO_BRUTO
  ui::DBEdit* DBEdit4;          //!< PESO_LIQUIDO
  ui::DBEdit* edtLinha;
  ui::DBEdit* edtEspecieVolume;
  ui::DBEdit* edtTipoConservacao;
  ui::DBEdit* cxDBSpinEdit1;  //!< DIAS_VALIDADE
  ui::DBEdit* DBEdit2;        //!< CODIGO_BARRA
  ui::DBEdit* DBEdit16;       //!< CODIGO_CLASSIFICACAO_FISCAL
  ui::DBEdit* edtPesoPecaMinimo;  //!< PESO_PECA_MINIMO
  ui::DBEdit* DBEdit17;           //!< PESO_PECA_MAXIMO
  ui::DBEdit* edtCamara;
  ui::DBEdit* edtCategoriaSIF;
  ui::DBEdit* edtEFDTipo;
  ui::DBEdit* dbGrpICMS;  //!< CODIGO_GRUPO_ICMS
  ui::DBMemo* DBMemo1;  //!< OBSERVACAO
  ui::SpeedButton* B_AdicionaDescricao;  //!< adds a description per language
  ui::SpeedButton* btnAddGtin;           //!< adds a GTIN row

  // --- Fields the show arranges (classification, packing, retention, tare, dispatch) ---
  ui::DBRadioGroup* DBRGTipoClassificacao;  //!< TIPO_CLASSIFICACAO
  ui::DBEdit* edtVolume;                    //!< VOLUME
  ui::DBEdit* DBEdit7;                      //!< ID_EMBALAGEM
  ui::DBText* lblDescricaoGrupoICMS;        //!< DESCRICAO_GRUPO_ICMS
  ui::DBCheckBox* chkRomaneioComposicao;    //!< ROMANEIO_COMPOSICAO
  ui::DBCheckBox* chkSubstituicaoPisCofins; //!< SUBSTITUICAO_PIS_COFINS
  ui::DBCheckBox* chkSubstituicaoRetencao;  //!< SUBSTITUICAO_RETENCAO
  ui::Label* lblValorUnitarioRetencao;
  ui::Label* lblAliquotaRetencao;
  ui::Label* lblPercentualRetencao;
  ui::DBEdit* edtValorUnitarioRetencao;  //!< VALOR_UNITARIO_RETENCAO
  ui::DBEdit* edtAliquotaRetencao;       //!< ALIQUOTA_RETENCAO
  ui::DBEdit* edtEmbalagemIndividual;    //!< EMBALAGEM_INDIVIDUAL
  ui::DBEdit* edtEmbalagemColetiva;      //!< EMBALAGEM_COLETIVA
  ui::DBEdit* edtTaraCarretilha;         //!< TARA_CARRETILHA
  ui::DBEdit* edtTaraGancheira;          //!< TARA_GANCHEIRA
  ui::DBCheckBox* chkUtilizaGancheira;   //!< UTILIZA_GANCHEIRA
  ui::DBRadioGroup* rgApuracaoQuantidadeExpedida;  //!< APURACAO_QUANTIDADE_EXPEDIDA
  ui::Label* lblNomeDocumento;           //!< file name of CAMINHO_DOCUMENTO or "Nenhum"
  ui::Panel* Panel4;                     //!< "Descrição Certificado", shown for tax type 1
  ui::DBCheckBox* chkDestacaIPI;         //!< DESTACA_IPI_BASE_CALCULO_ICMS
  ui::DBEdit* edtFichaTecnica;           //!< CODIGO_FICHA_TECNICA
  //! Shows the retention labels and edits when SUBSTITUICAO_RETENCAO is ticked.
  void MostraCamposRetencao();

  //! Steps of the show and the pages that later parts of the form fill in;
  //! an empty one does nothing.
  struct TGanchos {
    std::function<void()> MontaArvoreFichaTecnica;  //!< clears and builds the item tree
    std::function<void()> RecarregaArvoreFichaTecnica;  //!< after the sheet code changed
    std::function<void()> PesoPadrao;               //!< the standard-weight box's rule
    std::function<void()> RegrasEdicao;             //!< dispatch default, addressing, weight range...
    std::function<void()> RegrasMovimentacao;       //!< the movement-rule controls
  } Ganchos;

  // --- Child datasets edited by the one-row dialogs --------------------------------
  cadastro::DadosFilho Composicao;             //!< Q_Composicao / DS_Composicao
  cadastro::DadosFilho Descricao;              //!< Q_Descricao / DS_Descricao
  cadastro::DadosFilho ComposicaoCertificado;  //!< Q_Composicao_Certificado / DS_Composicao_Certificado
  cadastro::DadosFilho TabelaNutricional;      //!< Q_Tabela_Nutricional / DS_Tabela_Nutricional
  cadastro::DadosFilho EAN13;                  //!< Q_EAN13 / DS_EAN13
  cadastro::DadosFilho RegistroRotulo;         //!< Q_RegistroRotulo / DS_Registro_Rotulo
  cadastro::DadosFilho Enderecamento;          //!< Q_Enderecamento / DS_Enderecamento
  cadastro::DadosFilho ConversaoUnidade;       //!< Q_Conversao_Unidade / DS_Conversao_Unidade
  cadastro::DadosFilho Fornecimento;           //!< Q_Fornecimento / DS_Fornecimento
  data::Query* Q_Composicao() const { return Composicao.Query.get(); }
  data::Query* Q_Descricao() const { return Descricao.Query.get(); }
  data::Query* Q_Composicao_Certificado() const { return ComposicaoCertificado.Query.get(); }
  data::Query* Q_Tabela_Nutricional() const { return TabelaNutricional.Query.get(); }
  data::Query* Q_EAN13() const { return EAN13.Query.get(); }
  data::Query* Q_RegistroRotulo() const { return RegistroRotulo.Query.get(); }
  data::Query* Q_Enderecamento() const { return Enderecamento.Query.get(); }
  data::Query* Q_Conversao_Unidade() const { return ConversaoUnidade.Query.get(); }
  data::Query* Q_Fornecimento() const { return Fornecimento.Query.get(); }
  //! The product's block history, read only.
  std::unique_ptr<data::Query> Q_Bloqueio;
  ui::DataSourceComponent* DS_Bloqueio = nullptr;
  ui::DBGrid* grdBloqueio;
  //! The block history's approval columns (its second band).
  std::vector<ui::DBGridColumn*> BandaAprovacao;

  // --- Further child datasets and the fixed value lists -----------------------------
  cadastro::DadosFilho GrupoProduto;               //!< Q_Grupo_Produto (insert, delete)
  cadastro::DadosFilho ComposicaoRastreabilidade;  //!< Q_ComposicaoRastreabilidade (insert, delete)
  cadastro::DadosFilho Item;                       //!< Q_Item: the items of the product's technical sheet
  cadastro::DadosFilho PadraoProduto;              //!< Q_PadraoProduto, opened on its page by TIPO_PADRAO
  cadastro::DadosFilho ImagemFichaTecnica;  //!< Q_ImagemFichaTecnica, opened on its page by TIPO_IMAGEM
  cadastro::DadosFilho SimilarPallet;       //!< Q_Similar_Pallet, written by statements
  cadastro::DadosFilho Template;            //!< qryTemplate, read only
  cadastro::DadosFilho PadraoCodBar;        //!< Q_PadraoCodBar, the barcode-pattern list
  cadastro::DadosFilho TipoPeca, TipoConservacao, Movimentacao, TipoLinha, TipoEmbalagem,
      SugestaoRegraSaidaManual;
  data::Query* Q_Grupo_Produto() const { return GrupoProduto.Query.get(); }
  data::Query* Q_ComposicaoRastreabilidade() const { return ComposicaoRastreabilidade.Query.get(); }
  data::Query* Q_Item() const { return Item.Query.get(); }
  data::Query* Q_PadraoProduto() const { return PadraoProduto.Query.get(); }
  data::Query* Q_ImagemFichaTecnica() const { return ImagemFichaTecnica.Query.get(); }
  data::Query* Q_Similar_Pallet() const { return SimilarPallet.Query.get(); }
  data::Query* qryTemplate() const { return Template.Query.get(); }
  data::Query* Q_PadraoCodBar() const { return PadraoCodBar.Query.get(); }
  //! The child datasets whose rows are kept in a cache until they are written.
  std::vector<data::Query*> DadosComCache() const;

  // --- The one-row dialogs (owned by this form, freed in FormDestroy) -----------------
  TF_ProdutosDetalheComposicaoProduto* F_ComposicaoProduto = nullptr;
  TF_ProdutosDetalheDescricao* F_Descricao = nullptr;
  TF_ProdutosDetalheComposicaoCertificado* F_ComposicaoCertificado = nullptr;
  TF_ProdutosDetalheTabelaNutricional* F_TabelaNutricional = nullptr;
  TF_ProdutosDetalheGuiaEan13* F_GuiaEan13 = nullptr;
  TF_ProdutosDetalheEnderecamento* F_Enderecamento = nullptr;
  TF_ProdutosDetalheConversaoUnidade* F_ConversaoUnidade = nullptr;
  TF_ProdutosDetalheFornecimento* F_Fornecimento = nullptr;

  // --- Child tabs: compositions, GTIN, similar items, stock (one unit each) -----------
  //! A child action of a tab's button: nothing while the button is disabled;
  //! otherwise the product is saved first (GravaProdutoAntesDoFilho, unless
  //! the caller did) and the dialog's new ('N'), change ('A') or delete ('E')
  //! runs on the dataset, writing its row at once.
  void AcaoFilho(ui::SpeedButton* botao, TF_DetailGrid2* dialogo, data::Query& dados, char acao,
                 bool gravaProduto = true);
  //! The in-place counterpart of AcaoFilho for a grid edited where it
  //! stands (photos, quality standards): nothing while the clicked button is
  //! disabled; otherwise antes runs (the product saved first), then a new row
  //! ('N'), the current row into edit ('A') or the current row deleted at
  //! once ('E', ExcluiLinhaNaHora). Change and delete do nothing without rows.
  void AcaoNaGrade(ui::Component* sender, data::Query& dados, char acao, const std::function<void()>& antes);
  //! Asks "Deseja excluir registro?" and deletes the current row at once; a
  //! delete that fails brings the row back (its cache cancelled) and propagates.
  static void ExcluiLinhaNaHora(data::Query& dados);
  //! Key of KAVRO.CLAUSULA_IN that carries the product to the product lists
  //! of the compositions and similar items (their lookup takes no binds).
  static constexpr int kChaveProdutoListas = 24;
  //! A product chosen in one of those lists (sql reads the product from key
  //! kChaveProdutoListas): the column resultado of the chosen row, Clear when
  //! none is chosen; the other two are the lookup's default field and operator.
  core::Variant PesquisaNaListaDeProdutos(const std::string& sql, int resultado, int campoPadrao,
                                          int operadorPadrao);
  //! A button of a tab's button panel.
  ui::SpeedButton* BotaoDaAba(const char* name, const char* caption, ui::Control* parent,
                              std::function<void(ui::Component*)> clique);
  //! Whether the product has a composition row (KAVRO_VEN.COMPOSICAO).
  bool TemComposicao() const;
  //! Truncates toward zero to casas decimals (60.004 -> 60.00, 60.019 -> 60.01).
  static double TruncaDecimais(double valor, int casas);
  //! Reopens a child dataset bound to the product's key (its single parameter).
  void ReabreFilho(data::Query& dados);
  void CriaAbaComposicao();
  void CriaAbaGtin();
  void CriaAbaSimilares();
  void CriaAbaEstoque();
  //! The tabs' own steps of the show: formats, the exclusivity of
  //! compositions and similar products, the automatic-addressing state.
  void MostraAbasFilhas();

  // Technical-sheet items on "Insumos" (U_ProdutosDetalheInsumos)
  ui::Panel* pnlBotoesInsumos;
  ui::TreeList* TreeList1;                //!< the product's sheet, components expanded
  ui::TreeNode* CurrentNode = nullptr;    //!< the node a command works on
  ui::SpeedButton* btnAddFichaTecnica;     //!< "Inclui Item"
  ui::SpeedButton* btnAlteraFichaTecnica;  //!< "Altera Item"
  ui::SpeedButton* btnExcluiFichaTecnica;  //!< "Exclui Item"
  std::unique_ptr<fichatecnica::TArvoreFichaTecnica> ArvoreFichaTecnica;
  //! A new sheet for the product (key from KAVRO_PCP.SQ_FICHA_TECNICA, code
  //! = the product's code), committed at once and given to the product row
  //! by its key; then the sheet's description, document and tree.
  void CriaFichaTecnica();
  //! Adds an item to the product's sheet through the technical-sheet forms
  //! (a sheet is created first when the product has none and OK is answered).
  void btnAddFichaTecnicaClick(ui::Component* sender);
  //! Changes the selected item (the first when none is selected) through the
  //! technical-sheet forms; nothing without items.
  void btnAlteraFichaTecnicaClick(ui::Component* sender);
  //! Creates the sheet list hidden (owned by this form), restricted to the
  //! product's sheet, runs usa with its detail form, and releases it, also
  //! on failure.
  void ComFormsDaFicha(const std::function<void(TF_FichaTecnicaDetalhe&)>& usa);
  void CriaInsumos();
  //! Clears the tree and builds it from Q_Item for the product's sheet.
  void create_menu();
  //! Reopens Q_Item on its current item and builds the tree again.
  void RecarregaArvoreFichaTecnica();
  //! Deletes node's item after the question, unless it is a group with
  //! children or has substitutes; the rows of a component's sheet stay.
  void DeleteOption(ui::TreeNode* no);
  void btnExcluiFichaTecnicaClick(ui::Component* sender);
  //! The delete button follows the lock and refuses nodes of another sheet.
  void TreeList1Change(ui::TreeNode* no);

  // Compositions (U_ProdutosDetalheComposicao)
  ui::DBGrid* grdComposicao;
  ui::SpeedButton* b_add_composicao;
  ui::SpeedButton* b_modifica_composicao;
  ui::SpeedButton* b_exclui_composicao;
  ui::DBGrid* grdComposicaoRastreabilidade;
  ui::SpeedButton* btnAddComposicaoRast;
  ui::SpeedButton* btnExcluiComposicaoRast;
  ui::DBGrid* grdComposicaoCertificado;
  ui::SpeedButton* btnAddCertificado;
  ui::SpeedButton* btnAlteraCertificado;
  ui::SpeedButton* btnExcluiCertificado;
  ui::DBRadioGroup* PelquinDBRadioGroup3;  //!< CONVERTE_CAIXA
  void b_add_composicaoClick(ui::Component* sender);
  void b_modifica_composicaoClick(ui::Component* sender);
  //! Refused while an order of the warehouse's company shipped the product.
  void b_exclui_composicaoClick(ui::Component* sender);
  void btnAddComposicaoRastClick(ui::Component* sender);
  //! Deletes the row in a transaction of its own; a failure brings the row
  //! back and leaves the product row as it was.
  void btnExcluiComposicaoRastClick(ui::Component* sender);
  void btnAddCertificadoClick(ui::Component* sender);
  void btnAlteraCertificadoClick(ui::Component* sender);
  void btnExcluiCertificadoClick(ui::Component* sender);
  void Q_ComposicaoBeforePost(data::DataSet& dataSet);
  void Q_Composicao_CertificadoBeforePost(data::DataSet& dataSet);
  //! "Por Composição Produto": ticking needs a composition of the material.
  void DBCheckBox1Click(ui::Component* sender);
  //! With the research right: a product with similar products cannot get a
  //! composition, one with a composition cannot get similar products.
  void HabilitaComposicaoSimilares();

  // Main barcode and GTIN codes (U_ProdutosDetalheGtin)
  ui::DBGrid* grdGTIN;
  ui::SpeedButton* btnAlteraGtin;
  ui::SpeedButton* btnExcluiGtin;
  //! The GTIN row that dispatch by barcode reads (ID_PRODUTO_EAN), from Q_PadraoCodBar.
  ui::DBLookupComboBox* comboCodigoBarras;
  //! Under the dispatch rule "Código de Barras" the list is read again first.
  void comboCodigoBarrasDropDown(ui::Component* sender);
  void btnAlteraGtinClick(ui::Component* sender);
  void btnExcluiGtinClick(ui::Component* sender);
  //! The check digit of KAVRO.GERA_DIGITO_BARCODE for the type and the text.
  std::string RetornaDigitoBarcode(int tipo, const std::string& barcode);
  //! Only "0".."9", backspace, carriage return and escape; "" is true.
  static bool SomenteDigitos(const std::string& texto);
  void Q_EAN13BeforePost(data::DataSet& dataSet);

  // Similar products and similar pallets (U_ProdutosDetalheSimilares)
  ui::GridView* grdSimilares;
  ui::GridColumn* cxGridDBColumn5;  //!< "Produto", with the lookup button
  ui::SpeedButton* b_add_grupo;
  ui::SpeedButton* b_exclui_grupo;
  ui::DBGrid* grdSimilaresPallet;
  ui::SpeedButton* btnAddSimilaresPallet;
  ui::SpeedButton* btnExcluiSimilaresPallet;
  void b_add_grupoClick(ui::Component* sender);
  void b_exclui_grupoClick(ui::Component* sender);
  void cxGridDBColumn5PropertiesButtonClick(ui::Component* sender);
  void btnAddSimilaresPalletClick(ui::Component* sender);
  void btnExcluiSimilaresPalletClick(ui::Component* sender);
  //! A typed code must name a product ("Produto não encontrado!" otherwise).
  void Q_Grupo_ProdutoBeforePost(data::DataSet& dataSet);

  // Stock places, unit conversions, suppliers and storage (U_ProdutosDetalheEstoque)
  ui::DBGrid* grdEstoque;
  ui::SpeedButton* btnAdicionaAlmoxarifado;
  ui::SpeedButton* btnModificaAlmoxarifado;
  ui::SpeedButton* btnExcluiAlmoxarifado;
  ui::DBGrid* grdConversaoUnidades;
  ui::SpeedButton* btnAdicionaConversaoUnidades;
  ui::SpeedButton* btnModificaConversaoUnidades;
  ui::SpeedButton* btnExcluiConversaoUnidades;
  ui::DBGrid* grdCompra;
  ui::SpeedButton* btnAdicionaMaterialFornecedor;
  ui::SpeedButton* btnAlterarMaterialFornecedor;
  ui::SpeedButton* btnExcluirMaterialFornecedor;
  ui::DBRadioGroup* rgFormaCompra;  //!< FORMA_COMPRA
  ui::DBCheckBox* chkEnderecar;     //!< ENDERECAR_AUTOMATICAMENTE
  void q_EnderecamentoAfterScroll(data::DataSet& dataSet);
  void Q_EnderecamentoBeforePost(data::DataSet& dataSet);
  void Q_Conversao_UnidadeBeforePost(data::DataSet& dataSet);
  void Q_FornecimentoBeforePost(data::DataSet& dataSet);
  //! Counting by label is refused for a product that is part of a composition.
  void rgApuracaoExpedicaoClick(ui::Component* sender);
  //! Chamber and address follow "Endereçar Automaticamente"; unticked on a
  //! product being edited, they are emptied.
  void chkEnderecarClick(ui::Component* sender);

  // Receiving, dispatch and production movement (U_ProdutosDetalheMovimentacao)
  ui::DBLookupComboBox* DBLookupComboBoxmoviment;  //!< MOVIMENTACAO_PRODUCAO, list Q_movimentacao
  ui::DBRadioGroup* grbMovimentacaoProduto;        //!< FORMA_MOVIMENTACAO: C, S, L
  ui::DBRadioGroup* rgFormaRecebimento;            //!< FORMA_RECEBIMENTO: EP, EL, SE, EI, BA
  ui::DBRadioGroup* rgFormaExpedicao;              //!< REGRA_SAIDA: EL, EP, E2, CB, MA, CI, BA
  ui::DBCheckBox* cbPaletizacaoObrigatoria;        //!< PALETIZACAO_OBRIGATORIA
  ui::DBCheckBox* cbImprimirEtiquetaProduto;       //!< IMPRIMIR_ETIQUETA_PRODUTO
  ui::DBCheckBox* cbCompletarDadosEtqAposRecepcao; //!< UTILIZA_ATUALIZACAO_ETQ_RECP
  ui::DBLookupComboBox* comboSugestaoManual;       //!< SUGESTAO_REGRA_SAIDA_MANUAL, used with "MA"
  ui::DBLookupComboBox* cbTipoPeca;                //!< TIPO_PECA, only for the classification "CCO"
  //! The change rule: defaults and locks by classification and movement case.
  void AplicaRegrasMovimentacao();
  //! The show rule: the same locks without writing a field (only data-aware
  //! boxes are ticked or unticked).
  void HabilitaRegrasMovimentacao();
  //! The barcode-pattern box only with dispatch "CB", the manual suggestion only with "MA".
  void RegraCombos();
  //! Receiving "EP" ticks and locks palletization.
  void RegraPaletizacao();
  void rgFormaRecebimentoPropertiesChange(ui::Component* sender);
  void rgFormaExpedicaoPropertiesChange(ui::Component* sender);
  void cbPaletizacaoObrigatoriaClick(ui::Component* sender);
  //! Refuses "Manual" while labels of the product are active in stock, else
  //! applies the change rule.
  void DBLookupComboBoxmovimentCloseUp(ui::Component* sender);
  //! The movement form can be chosen only for automatic production movement.
  void controlaFormaMovimentacao();
  void DBRGTipoClassificacaoPropertiesChange(ui::Component* sender);

  //! Data-aware controls of the product row under parent: a check box
  //! storing 1/0, a radio group of (value, caption) items, a lookup list.
  using TValoresOpcoes = std::vector<std::pair<const char*, const char*>>;
  ui::DBCheckBox* CaixaDoProduto(const char* name, const char* caption, const char* field, ui::Control* parent);
  ui::DBRadioGroup* OpcoesDoProduto(const char* name, const char* caption, const char* field, ui::Control* parent,
                                    const TValoresOpcoes& itens);
  ui::DBLookupComboBox* ListaDoProduto(const char* name, const char* field, ui::Control* parent,
                                       ui::DataSourceComponent* lista, const char* chave, const char* mostrado);

  // Plain fields of the pages (U_ProdutosDetalheFiscal, U_ProdutosDetalheManuseio)
  //! A plain field of the product row on a page.
  struct TCampoPagina {
    enum TTipo {
      Texto,     //!< an edit
      Leitura,   //!< a read-only edit
      Mostra,    //!< a label showing the field
      Memorando, //!< a memo
      Caixa,     //!< a check box storing 1/0
      Opcoes,    //!< a radio group of (value, caption) items
      Escolha,   //!< a drop-down list of fixed texts (the captions of valores)
    } tipo;
    const char* nome;
    const char* campo;
    const char* legenda;  //!< nullptr: none
    TValoresOpcoes valores = {};
    const char* dica = nullptr;
  };
  //! Creates the fields under parent, in order.
  void CriaCamposDaPagina(ui::Control* parent, const std::vector<TCampoPagina>& campos);

  // Fiscal and commercial fields (U_ProdutosDetalheFiscal)
  ui::DBCheckBox* chkDescontaDiferencaIcms;  //!< DESCONTA_DIFERENCA_ICMS; its click runs the retention rule

  // Technical-sheet, packing, weight, label, yield and dispatch fields (U_ProdutosDetalheManuseio)
  ui::DBCheckBox* chkUtilizaPrePesagem;            //!< UTILIZA_PRE_PESAGEM
  ui::DBCheckBox* chkUtilizaRecipienteIndustrial;  //!< UTILIZA_RECIPIENTE_INDUSTRIAL
  ui::DBCheckBox* chkPermitePesoPadrao;            //!< PERMITE_PESO_PADRAO
  ui::DBRadioGroup* cxgTipoPeso;                   //!< TIPO_PESO_PADRAO: A, V
  ui::DBEdit* edtVariacaoPesoPadraoMinimo;
  ui::DBEdit* edtVariacaoPesoPadraoMaximo;
  ui::DBCheckBox* chkValidarLimitePeso;            //!< VALIDAR_LIMITE_PESO
  ui::DBRadioGroup* rdgTipoLimitePeso;             //!< TIPO_LIMITE_PESO: L, B
  ui::Panel* pnlMinMax;                            //!< PESO_EXPED_MINIMO, PESO_EXPED_MAXIMO
  ui::DBCheckBox* chkMultiplasEtqExpedicao;        //!< MULTIPLAS_ETQ_EXPEDICAO
  ui::DBCheckBox* chkMultiplasEtqExpedicaoImp;     //!< MULTIPLAS_ETQ_EXPEDICAO_IMP
  ui::DBCheckBox* chkPermitePedidoSemLeitor;       //!< PERMITE_PEDIDO_SEM_LEITOR
  ui::DBRadioGroup* cxDBRadioGroupFormaPadrao;     //!< FORMA_EXPEDICAO_PADRAO: L, B
  ui::DBCheckBox* chkRendimentoComposto;           //!< RENDIMENTO_COMPOSTO
  //! Guards the yield-composition handler against re-entry.
  bool alterandoRendimentoComposicao = false;
  //! The hook tare is typed only while "Gancheira" is ticked.
  void HabilitaTaraGancheira();
  //! "Gancheira", "Utiliza Pré-Pesagem", "Utiliza Recipiente Industrial".
  void chkUtilizaGancheiraClick(ui::Component* sender);
  //! The piece weights: the minimum not above the maximum, checked from either edit.
  void edtPesoPecaMinimoExit(ui::Component* sender);
  void DBEdit17Exit(ui::Component* sender);
  //! "Permite Peso Padrão" opens the weight type, "Peso Variável" the variations.
  void HabilitaPesoPadrao();
  //! "Validar Faixa Peso" opens the weight type and the dispatch weight range.
  void HabilitaFaixaPeso();
  void ExibeImpressaoMultiplasEtiquetas();
  void HabilitaFormaExpedicaoPadrao();
  //! A product with a yield composition keeps "Rendimento Composto" ticked.
  void chkRendimentoCompostoClick(ui::Component* sender);

  // Photos and the technical sheet's document (U_ProdutosDetalheFotos)
  //! The photo grids of "Características Produto", "Embalagem Primária" and
  //! "Embalagem Secundária", all over Q_ImagemFichaTecnica.
  ui::GridView* grdFotos;
  ui::GridView* grdEmbalensFoto;
  ui::GridView* cxGridEmbalagemSecundaria;
  ui::SpeedButton* btnAdicionarFotoProduto;
  ui::SpeedButton* btnAlterarFotoProduto;
  ui::SpeedButton* btnExcluirFotoProduto;
  ui::SpeedButton* btnAddEmbalagensFoto;
  ui::SpeedButton* btnAlteraEmbalagensFoto;
  ui::SpeedButton* btnExcluiEmbalagensFoto;
  ui::SpeedButton* SpeedButton6;  //!< adds a secondary-packing photo
  ui::SpeedButton* SpeedButton7;  //!< modifies one
  ui::SpeedButton* SpeedButton9;  //!< deletes one
  ui::SpeedButton* btnAdicDocumento;  //!< "+"
  ui::SpeedButton* btnExcDocumento;   //!< "-"
  //! The file picked for the current photo row, and whether it must be stored.
  std::string caminhoFisicoImagem;
  bool alterouImagem = false;
  //! The type of an image file by its first bytes: "JPEG", "BMP", "PNG"
  //! (only by its signature), "GIF", "TIFF", "WEBP"; other content by its
  //! extension in capitals (none for a file that only claims ".png"); "" for
  //! an empty file.
  static std::string RetornaTipoImagem(const std::string& caminho);
  //! The photo grid of the page shown.
  ui::GridView* GradeDeFotos() const;
  void AdicionaFotoClick(ui::Component* sender);
  void ModificaFotoClick(ui::Component* sender);
  //! Asks, then deletes the row at once; a failed delete brings it back.
  void ExcluiFotoClick(ui::Component* sender);
  //! Opens the stored picture from a copy in the private temporary folder.
  void AbreFotoClick(ui::Component* sender);
  //! The "Nome Arquivo" button: picks a PNG file for the row.
  void SelecionaArquivoFoto(ui::Component* sender);
  void Q_ImagemFichaTecnicaBeforePost(data::DataSet& dataSet);
  //! Writes the row and its new picture in one transaction.
  void Q_ImagemFichaTecnicaAfterPost(data::DataSet& dataSet);
  void btnAdicDocumentoClick(ui::Component* sender);
  //! Clears the sheet's document without asking.
  void btnExcDocumentoClick(ui::Component* sender);
  //! Opens a copy of the document, or adds one when there is none.
  void lblNomeDocumentoClick(ui::Component* sender);

  // Descriptions, nutrition, quality standards, label registrations (U_ProdutosDetalheTabelas)
  ui::SpeedButton* B_ModificaDescricao;
  ui::SpeedButton* B_ExcluiDescricao;
  ui::SpeedButton* b_adiciona_tabela;
  ui::SpeedButton* b_Modifica_tabela;
  ui::SpeedButton* b_Exclui_tabela;
  ui::SpeedButton* b_copiar;  //!< "Copiar Tabela"
  ui::DBGrid* grdPadraoMicrobiologico;
  ui::DBGrid* grdCaracteristicasQualidade;
  ui::SpeedButton* btnAddMicrobiologico;
  ui::SpeedButton* btnAlteraMicrobiologico;
  ui::SpeedButton* btnExcluiMicrobiologico;
  ui::SpeedButton* btnCopiaMicrobiologico;
  ui::SpeedButton* btnAddCaracteristicasQualidade;
  ui::SpeedButton* btnAlteraCaracteristicasQualidade;
  ui::SpeedButton* btnExcluiCaracteristicasQualidade;
  ui::SpeedButton* btnCopiaCaracteristicasQualidade;
  ui::SpeedButton* pbtNovoRotulo;
  ui::SpeedButton* sbtnAlteraRotulo;
  ui::SpeedButton* sbtnExcluiRotulo;
  //! Saves the product first (without the child-table check), then changes
  //! the description in its dialog.
  void B_ModificaDescricaoClick(ui::Component* sender);
  //! Deletes the description in its dialog, without saving the product first.
  void B_ExcluiDescricaoClick(ui::Component* sender);
  void b_adiciona_tabelaClick(ui::Component* sender);
  void b_Modifica_tabelaClick(ui::Component* sender);
  void b_Exclui_tabelaClick(ui::Component* sender);
  //! Copies another product's nutrition rows after this product's (no question).
  void b_copiarClick(ui::Component* sender);
  //! "Q" on "Características Qualidade", else "M".
  std::string TipoPadraoAtivo() const;
  void AdicionaPadraoClick(ui::Component* sender);
  void ModificaPadraoClick(ui::Component* sender);
  void ExcluiPadraoClick(ui::Component* sender);
  //! Copies the rows of the active page's type from a product that has some, after asking.
  void CopiaPadraoClick(ui::Component* sender);
  //! A label-registration dialog made for this use runs the action ('N', 'A',
  //! 'E'); then the technical sheet's revision is raised.
  void RotuloClick(ui::SpeedButton* botao, char acao);

  //! The product row (the list's query).
  data::Query& Produto() const;
  //! Closes each child dataset, binds it to the product row and opens it again.
  void AbreDadosFilhos();
  //! Saves the product row first when it is being edited or inserted (so a
  //! new product exists before a child row refers to it) and puts it back
  //! into edit.
  void GravaProdutoAntesDoFilho();
  //! GravaProdutoAntesDoFilho without the list's child-table check (the
  //! child row about to be made is what that check asks for); the check is
  //! switched on again afterwards, also when the save fails.
  void GravaProdutoSemValidarFilhos();

  // --- Handlers ---------------------------------------------------------------------
  void FormCreate(ui::Component* sender);
  void FormDestroy(ui::Component* sender);
  void FormShow(ui::Component* sender);
  void FormClose(ui::Component* sender, ui::CloseAction& action);
  void B_GravaClick(ui::Component* sender);
  //! No new product can be started from this form.
  void B_NovoClick(ui::Component* sender);
  //! The technical-sheet report of this product: a row being edited is
  //! saved first and put back into edit; the report form (owned by this
  //! form, product search hidden) shows modally and is released afterwards,
  //! also when it fails.
  void B_ImprimirFichaTecnicaClick(ui::Component* sender);
  void DBEdit1Enter(ui::Component* sender);
  void DBEdit1Exit(ui::Component* sender);
  void Q_BloqueioAfterOpen(data::DataSet& dataSet);
  //! Reads the change history of the product between the two dates.
  void b_executaClick(ui::Component* sender);
  //! Reopens the dataset of the stock page that became active.
  void pgEstoqueChange(ui::Component* sender);
  //! Opens the standards or the photos of the technical-sheet page shown.
  void pgFichaTecnicaChange(ui::Component* sender);
  //! Rereads the barcode patterns and enables their box and the manual suggestion by the dispatch form.
  void pgMovimentacaoChange(ui::Component* sender);
  //! The context menu of a child grid: each item clicks its button, and
  //! does nothing while that button is disabled.
  ui::PopupMenu* MenuDaGrade(ui::Control* grade,
                             const std::vector<std::pair<const char*, ui::SpeedButton*>>& itens);

  // --- Approval lock and rights ------------------------------------------------------------
  //! Pending approval locks every area of the form; otherwise the rights apply.
  void BloqueiaEdicaoAprovacao();
  //! The areas follow the research-and-development right, the fiscal ones the
  //! fiscal right.
  void AplicaPermissoesProduto();
  //! Walks the container: edits become read-only (with their colour), every
  //! other input control is enabled or disabled.
  static void HabilitaControles(ui::Control* container, bool habilita);
  //! Whether editing is allowed: the research right and no pending approval.
  bool EdicaoPermitida() const;
  //! Saves the product first (without the child-table check), then adds a
  //! description in its dialog.
  void B_AdicionaDescricaoClick(ui::Component* sender);
  //! Saves the product first, then adds a GTIN row in its dialog.
  void btnAddGtinClick(ui::Component* sender);
  //! Builds the main bar code of a new product; completed with the bar-code rules.
  void GeraCodigoBarras();

 private:
  TRegistroProduto& registro_;
  void CriaPaginas();
  void CriaAreas();
  void CriaHistorico();
  void CriaCamposCodigo();
  std::map<std::string, ui::DBEdit*> camposCodigo_;
  std::map<std::string, ui::SpeedButton*> botoesCodigo_;
  bool saindoDoEndereco_ = false;
  //! Applies habilita to the areas of the lock; fiscal to the fiscal ones.
  void HabilitaAreas(bool habilita, bool fiscal);
  void CriaCampos();
  void CriaCamposExibicao();
  void CriaMovimentacao();
  void CriaCamposFiscais();
  void CriaCamposManuseio();
  void CriaFotos();
  void CriaTabelas();
  void PreparaFoto();
  void ExigeFichaTecnica();
  void MostraDocumento(const std::string& caminho);
  //! Applies one row of the movement rules' effects.
  void AplicaEfeito(const TEfeitoMovimentacao& efeito);
  void RegraSemEtiqueta(bool alteracao);
  void RegraLotePorIndices();
  //! Set while a rule writes: the handlers of the controls it changes stay quiet.
  bool aplicandoRegras_ = false;
  void CriaDadosFilhos();
  void CriaOutrosDadosFilhos();
  //! Show steps after the lock: insert-only fields, packing emphasis,
  //! retention, tare right, barcode, shipped-quantity probe, document label.
  void ArrumaExibicao();
  //! Saves the product together with the children's cached rows, all in one
  //! transaction; an error rolls everything back and keeps every cache.
  void GravaComFilhos(const std::vector<data::Query*>& filhos);
  ui::DBEdit* CampoDoProduto(const char* name, const char* field, ui::Control* parent);
};

//! The commit callback of the product save: posts the product to the webhook
//! integration when the record rules flagged it (never for a delete) and
//! raises "Erro ao comunicar com o WebHooks <reason>" when that fails, which
//! rolls the save back.
void OnCommitProduto(bool excluindo);

//! The product register's detail form; created by the list.
extern TF_ProdutosDetalhe* F_ProdutosDetalhe;
