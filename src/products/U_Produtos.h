// U_Produtos: TF_Produtos, the product list of the supply side library and
// the export that opens it. The list query Q_Produto (over
// KAVRO_VEN.V_PRODUTO) is also the row the detail form edits, so the record
// rules of a product live here: the defaults and new code of an insert, the
// checks before every post, the statements that write KAVRO_VEN.PRODUTO
// (Upd_Produto) and the operations the detail form calls.
//
// The form also keeps the session's facts that the detail form and the
// product dialogs read through F_Produtos: the user's two product rights and
// the company's approval workflow switch.
//
// Refusals show their message and raise the silent abort; database failures
// propagate to the application's handler. UI thread only.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "framework/C_EntryGrid2.h"
#include "framework/PesquisaMarcada.h"
#include "platform/data/Query.h"
#include "platform/data/UpdateSQL.h"
#include "platform/ui/DBCtrls.h"
#include "platform/ui/GridView.h"
#include "platform/ui/StdCtrls.h"

class TF_Produtos : public TF_EntryGrid2 {
 public:
  explicit TF_Produtos(ui::Component* owner = nullptr);
  ~TF_Produtos() override;
  UI_CLASS_NAME("TF_Produtos")

  std::unique_ptr<data::Query> Q_Produto;
  std::unique_ptr<data::UpdateSQL> Upd_Produto;
  ui::DataSourceComponent* DSQ_Produto;
  std::unique_ptr<data::Query> Q_PermissaoProduto;
  std::unique_ptr<data::Query> Q_ParametroMaterial;
  std::unique_ptr<data::Query> Q_Bloquear;
  std::unique_ptr<data::Query> TB_Unidade_Medida;
  ui::DataSourceComponent* DS_Unidade_Medida;

  ui::Panel* pnlPesquisa;
  ui::ComboBox* ComboBox1;  //!< "&Campo"
  ui::ComboBox* ComboBox2;  //!< "&Operador"
  ui::Edit* Word_Search;    //!< "Co&nteúdo"
  ui::ComboBox* cmbSituacao;  //!< "Situação"
  ui::Label* lblCampo;
  ui::Label* lblOperador;
  ui::Label* lblConteudo;
  ui::Label* lblSituacao;
  ui::CheckBox* ckbFiltrosDinamicos;
  ui::TabControl* TabControl;
  ui::GridBandedView* grdMaterialDBTableView1;
  ui::Panel* pnlAguarde;
  ui::Label* lblAguarde;
  ui::ProgressBar* ProgressBar1;
  ui::SpeedButton* b_bloquear;
  ui::SpeedButton* btnCopiar;
  ui::SpeedButton* btnLocalizar;
  ui::MenuItem* Bloquear1;
  ui::MenuItem* Copiar1;
  ui::MenuItem* MudarFoco1;

  // --- Session facts read by the detail form and the dialogs -------------------------
  bool vPermissaoProdutoPD = false;
  bool vPermissaoProdutoFISCAL = false;
  bool vUtilizaAprovacaoWorkflow = false;
  //! Whether the child-table check runs; set at show, switched by the detail form.
  bool ValidarTabelasFilhasProduto = false;
  bool vAtivaCadProdutoSuprimento = true;
  //! The design text of Q_Produto; every load starts from it.
  std::string SQLProduto;
  bool filtrosDinamicosAtivos = false;
  //! Warehouse of the active label found by the stock check.
  double cod_almoxarifado = 0;

  // --- List ---------------------------------------------------------------------------
  //! Loads the list with the search line, the blocked-state filter and the
  //! approval tab. The wait panel and the dynamic filters are put back also
  //! when the load fails (the failure then propagates).
  void CarregaProdutos(bool manterFiltros);
  //! Selects the tab of situacaoAprovacao (with the workflow on), reloads and
  //! moves to the product.
  void localizaProdutoInsercao(int sequencialProduto, const std::string& situacaoAprovacao);
  //! Reopens the list and returns to the same row when it is still there.
  void AtualizaGrade();
  bool GetFiltrosDinamicos() const;
  //! Switches filtering and sorting of every grid column; returns Value.
  bool SetFiltrosDinamicos(bool Value);
  //! The view column searched for a field caption (the code's own list).
  static std::string NomeCampo(const std::string& caption);
  //! The comparison for an operator of the search line and the value bound to it.
  static pesquisa::TPredicado Predicado(const std::string& operador, const std::string& valor);

  // --- Record rules of the product row -------------------------------------------
  //! Refuses a code taken by another product or material: shows the message,
  //! restores the detail form's previous code, focuses the code and aborts.
  bool validaCodigoProduto(double ACodigoProduto, double ASequencialProduto);
  //! Refuses a product without a description language or without a GTIN row.
  void validaTabelasFilhasProduto();
  //! Whether active labels of the product are in stock (cod_almoxarifado := the warehouse).
  bool validarEstoqueProduto();
  //! The approval situation of the material's latest block-history row ('A' without workflow).
  std::string retornaSituacaoAprovacao(int codigoMaterial);
  //! Raises the product's technical-sheet revision and shows it in the row.
  void atualizaNumeroRevisaoFichaTecnica(double SequencialProduto);
  //! Raises the product's technical-sheet revision: the procedure alone
  //! inside an open transaction (whose commit ends it), followed by a commit
  //! when none is open.
  void ElevaNumeroRevisaoFichaTecnica(double SequencialProduto);

  // --- Block and unblock ----------------------------------------------------------------
  //! Refuses an unblock request while one waits for approval, or after a
  //! rejection with no new change to approve (message, silent abort).
  void ValidaSolicitacaoDesbloqueio(int codigoMaterial);
  //! The sector that must approve the material's change: 'A', 'P' or 'F' ('A' for none).
  std::string setorAlteracao(int codigoMaterial);
  //! Writes the product's technical sheet as PDF (the R&D layout for sector
  //! 'P', the fiscal one otherwise) and stores it as an attachment of the
  //! history row for that sector. Runs inside the block's transaction.
  void AnexaFichaTecnicaBloqueio(double sequencialProduto, double idHistorico, const std::string& setor);
  //! The first free code from KAVRO_MAT.SQ_CODIGO_MATERIAL.
  double GetProximoCodigoMaterial();

  // --- Handlers ----------------------------------------------------------------------
  void FormCreate(ui::Component* sender);
  void FormShow(ui::Component* sender);
  void FormDestroy(ui::Component* sender);
  void B_NovoClick(ui::Component* sender);
  void B_AlteraClick(ui::Component* sender);
  void B_ExcluiClick(ui::Component* sender);
  void B_PrintClick(ui::Component* sender);
  void b_bloquearClick(ui::Component* sender);
  void btnCopiarClick(ui::Component* sender);
  void btnLocalizarClick(ui::Component* sender);
  void Bloquear1Click(ui::Component* sender);
  void Copiar1Click(ui::Component* sender);
  void MudarFoco1Click(ui::Component* sender);
  void Word_SearchEnter(ui::Component* sender);
  void TabControlChange(ui::Component* sender);
  void cmbSituacaoPropertiesCloseUp(ui::Component* sender);
  void grdMaterialDBTableView1DblClick();
  void grdMaterialDBTableView1CustomDrawCell(const ui::GridCell& cell, ui::CellStyle& style);
  void Q_ProdutoBeforeOpen(data::DataSet& dataSet);
  void Q_ProdutoAfterOpen(data::DataSet& dataSet);
  void Q_ProdutoAfterScroll(data::DataSet& dataSet);
  void Q_ProdutoAfterInsert(data::DataSet& dataSet);
  void Q_ProdutoBeforePost(data::DataSet& dataSet);

 private:
  void CriaControles();
  void CriaConsultas();
  void CriaGrade();
  void AplicaFormatos();
  void LeDireitosEWorkflow();
  void RecusaSemDireito(const std::string& acao);
  void ValidaCamposDoProduto();
  void MarcaWebHook(bool insercao);
  void AguardeProgresso(int posicao);
  //! The block's writes in one transaction: the history row, the revision,
  //! the sheets of the sector; any failure rolls all of them back and shows
  //! its message (a silent stop shows nothing more).
  void GravaBloqueio(const std::string& tipo, double motivo, const std::string& situacao, const std::string& setor);
  double InsereHistoricoBloqueio(const std::string& tipo, double motivo, const std::string& situacao,
                                 const std::string& setor);
  bool permitido_ = false;
};

//! The product list of the open register; cleared when it is freed.
extern TF_Produtos* F_Produtos;

//! The columns of the product insert, in the statement's order (164).
const std::vector<std::string>& ColunasProduto();

//! Ex_F_Produtos: creates TF_Produtos into F_Produtos (owner: the
//! application) and hands it to ExibeFormulario with modal.
void ExibeProdutos(bool modal);
