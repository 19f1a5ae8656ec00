// U_LayoutArquivoExpedicaoRecepcaoDetalhe: the field editor of one file
// layout. It edits the header of the list's current layout (the list's
// MainTable, through its DS_MainTable) and the layout's ordered field list
// (KAVRO_VEN.LAYOUT_EXP_REC_CAMPOS), drawn from the field catalogue
// KAVRO_VEN.V_EXP_EXPEDICAO_CAMPOS_DISP.
//
// Field changes do not wait for the header's save: every add, remove,
// reorder and mask change is written at once, in the transaction that is
// open or on its own. A new layout is saved (with the list's checks) before
// its first field. A layout of internal use can only be looked at. Database
// errors propagate to the caller. UI thread only.
#pragma once

#include <functional>
#include <memory>
#include <string>

#include "framework/C_DetailGrid5.h"
#include "platform/data/Query.h"
#include "platform/data/UpdateSQL.h"
#include "platform/ui/DBCtrls.h"
#include "platform/ui/GridView.h"
#include "platform/ui/StdCtrls.h"

class TF_LayoutArquivoExpedicaoRecepcao;

class TF_LayoutArquivoExpedicaoRecepcaoDetalhe : public TF_DetailGrid5 {
 public:
  //! owner: the list (TF_LayoutArquivoExpedicaoRecepcao) whose current
  //! layout the editor edits; any other owner raises core::Exception.
  explicit TF_LayoutArquivoExpedicaoRecepcaoDetalhe(ui::Component* owner);
  ~TF_LayoutArquivoExpedicaoRecepcaoDetalhe() override;
  UI_CLASS_NAME("TF_LayoutArquivoExpedicaoRecepcaoDetalhe")

  // --- Header -----------------------------------------------------------------------
  ui::Panel* pnlCabecalho;
  ui::DBText* DBTXT_ID;
  ui::DBEdit* DBEDT_DESCRICAO;
  ui::DBCheckBox* DBCHK_Expedicao;
  ui::DBCheckBox* DBCHK_Recepcao;
  ui::DBCheckBox* DBCHK_Ativo;
  ui::DBComboBox* DBCBX_TIPO;
  ui::DBCheckBox* DBCHK_UsoInterno;

  // --- Field lists ------------------------------------------------------------------
  ui::GridView* cxGrid_CampoDBTableView;
  ui::GridColumn* cxGrid_CampoDBTableViewDESCRICAO;
  ui::GridColumn* cxGrid_CampoDBTableViewCAMPO;
  ui::GridColumn* cxGrid_CampoDBTableViewFORMATO_PADRAO;
  ui::GridView* cxGridDBTableViewSelecionado;
  ui::GridColumn* cxGridDBTableViewSelecionadoColumn1;
  ui::GridColumn* cxGridDBTableViewSelecionadoColumn2;
  ui::GridColumn* cxGridDBTableViewSelecionadoID_LAYOUT_EXP_REC_CAMPOS;
  ui::GridColumn* cxGridDBTableViewSelecionadoORDEM;
  ui::Panel* pnlMover;
  ui::Button* BTN_MoverDireita;
  ui::Button* BTN_TodosDireita;
  ui::Button* BTN_MoverEsquerda;
  ui::Button* BTN_TodosEsquerda;
  ui::Panel* pnlOrdem;
  ui::Button* BTN_Acima;
  ui::Button* BTN_Abaixo;
  ui::Button* BTN_Informacao;

  std::unique_ptr<data::Query> Q_CamposDisponiveis;
  ui::DataSourceComponent* DS_CamposDisponiveis;
  std::unique_ptr<data::UpdateSQL> UPD_CamposSelecionados;
  std::unique_ptr<data::Query> Q_CamposSelecionados;
  ui::DataSourceComponent* DS_CamposSelecionados;

  TF_LayoutArquivoExpedicaoRecepcao* Lista;

  // --- Operations -------------------------------------------------------------------
  //! Deletes every field of the current layout; the list calls it before it deletes a layout.
  void acaoExcluirCamposSelecionados();
  //! Adds ("A") the chosen ("U") or all ("T") catalogue fields, or deletes
  //! ("D") the chosen or all fields of the layout. A layout being inserted is
  //! saved first (the list's checks run).
  void MoveCampos(ui::GridView& grade, const std::string& modo, const std::string& acao);
  //! Reopens the catalogue and the layout's fields; the format list is
  //! enabled only while the layout has no field.
  void AtualizaListasCampos();
  //! Disables the save button, the header and both button panels for a layout of internal use.
  void HabilitaEdicaoLayout();
  bool LayoutSemCampos();
  //! Sets ORDEM to 1, 2, 3... down the selected list and writes them.
  void RenumeraOrdemCampos();
  void InsereCampoLayout(const std::string& campo, const core::Variant& formato, double idLayout, double ordem);
  //! NVL(MAX(ORDEM) + 1, 0) of the layout's fields.
  double ProximaOrdemCampo(double idLayout);

  // --- Handlers ---------------------------------------------------------------------
  void FormCreate(ui::Component* sender);
  void FormShow(ui::Component* sender);
  void B_GravaClick(ui::Component* sender);
  void BTN_MoverDireitaClick(ui::Component* sender);
  void BTN_TodosDireitaClick(ui::Component* sender);
  void BTN_MoverEsquerdaClick(ui::Component* sender);
  void BTN_TodosEsquerdaClick(ui::Component* sender);
  void BTN_AcimaClick(ui::Component* sender);
  void BTN_AbaixoClick(ui::Component* sender);
  void BTN_InformacaoClick(ui::Component* sender);
  void cxGrid_CampoDBTableViewCellDblClick(ui::GridView& view, int row);
  //! The mask becomes editable for a layout not of internal use whose field
  //! allows it or whose format is "F".
  void cxGridDBTableViewSelecionadoCellClick(ui::GridView& view, int row);
  //! A changed mask is posted at once.
  void cxGridDBTableViewSelecionadoColumn2PropertiesEditValueChanged(data::Field& campo);
  //! Refuses a typed mask of BRANCOS holding "0" and of ZEROS holding "X".
  void cxGridDBTableViewSelecionadoColumn2PropertiesNewLookupDisplayText(const std::string& texto);
  void DBCBX_TIPOChange(ui::Component* sender);
  void Q_CamposSelecionadosAfterPost(data::DataSet& dataSet);

  //! The mask help: the hint of the selected fields' grid.
  static const char* const kAjudaFormato;

 private:
  double IdLayout() const;
  bool UsoInterno() const;
  //! The statements of one MoveCampos.
  void GravaMovimento(ui::GridView& grade, const std::string& modo, const std::string& acao, double idLayout);
  //! Runs passo in the open transaction or in one of its own; on failure
  //! the lists are read again and the failure raised.
  void NumaTransacao(const std::function<void()>& passo);
  //! Moves the current field one place: vizinho is the neighbour's step (+1 down, -1 up).
  void TrocaOrdem(int vizinho);
  void CriaCabecalho();
  void CriaListas();
  void CriaBotoes();
};

extern TF_LayoutArquivoExpedicaoRecepcaoDetalhe* F_LayoutArquivoExpedicaoRecepcaoDetalhe;
