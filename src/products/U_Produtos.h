// U_Produtos: TF_Produtos, the product list of the supply side library and
// the export that opens it. The list query Q_Produto (over
// KAVRO_VEN.V_PRODUTO) is also the row the detail form edits: the list
// gives its defaults and new code on insert, runs the checks before every
// post and writes KAVRO_VEN.PRODUTO (Upd_Produto). The rules the detail
// form runs on the same row live in RegrasProduto; the checks that show the
// detail form's fields are routines of that form, which the list calls.
//
// The list owns the register's shared state (Registro: the row, its data
// source and the session's facts: the user's two product rights and the
// company's approval workflow switch) and hands it to the detail form it
// creates; nothing of the detail form reaches back into the list.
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
#include "products/RegrasProduto.h"

class TF_ProdutosDetalhe;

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

  //! The row, its data source and the session's facts the detail form reads.
  TRegistroProduto Registro;
  bool vAtivaCadProdutoSuprimento = true;
  //! The design text of Q_Produto; every load starts from it.
  std::string SQLProduto;
  bool filtrosDinamicosAtivos = false;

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
  //! Refuses "Manual" movement form while labels of the product are active
  //! in stock, showing the detail form's general page.
  void ValidaFormaMovimentacao(bool insercao);
  void AguardeProgresso(int posicao);
  //! The block's writes in one transaction: the history row, the revision,
  //! the sheets of the sector; any failure rolls all of them back and shows
  //! its message (a silent stop shows nothing more).
  void GravaBloqueio(const std::string& tipo, double motivo, const std::string& situacao, const std::string& setor);
  double InsereHistoricoBloqueio(const std::string& tipo, double motivo, const std::string& situacao,
                                 const std::string& setor);
  bool permitido_ = false;
  //! The detail form this list created (also in F_ProdutosDetalhe, for its dialogs).
  TF_ProdutosDetalhe* detalhe_ = nullptr;
  //! The detail form; the list asks it only through its named routines.
  TF_ProdutosDetalhe& Detalhe() const;
};

//! The product list of the open register; cleared when it is freed.
extern TF_Produtos* F_Produtos;

//! Ex_F_Produtos: creates TF_Produtos into F_Produtos (owner: the
//! application) and hands it to ExibeFormulario with modal.
void ExibeProdutos(bool modal);
