// U_OrdemRecebimentoImportarProduto: the import batch list. The receiving
// order uses it as a carrier and never shows it: it creates the list (which
// creates the batch detail form), fills DadosImportacao and the detail's
// DadosArquivoHeader, reloads the list (B_LocalizaClick) and clicks the new
// or change menu item, which shows the detail form modally on MainTable.
//
// MainTable holds the batches (KAVRO_VEN.IMPORTACAO_PRODUTO) of the company in
// DadosImportacao, with their files' invoice numbers; the optional block
// CRITERIO-IMPORTADO narrows it to one batch. UI thread only.
#pragma once

#include <memory>
#include <string>

#include "framework/C_EntryGrid5.h"
#include "platform/data/Query.h"
#include "platform/ui/DBCtrls.h"
#include "platform/ui/GridView.h"
#include "platform/ui/StdCtrls.h"

class TF_OrdemRecebimentoImportarProdutoDetalhe;

class TF_OrdemRecebimentoImportarProduto : public TF_EntryGrid5 {
 public:
  //! What the receiving order hands over (numbers as doubles).
  struct TDadosImportacao {
    double empresa = 0;
    double fornecedor = 0;
    double id_layout_arquivo_exp_rec = 0;
    //! The batch to list (0: every batch of the company); a new batch's key is written back here.
    double id_importacao_produto = 0;
    double documento = 0;
    double serie = 0;
    std::string origem;
    double id_entidade = 0;
  };

  explicit TF_OrdemRecebimentoImportarProduto(ui::Component* owner = nullptr);
  ~TF_OrdemRecebimentoImportarProduto() override;
  UI_CLASS_NAME("TF_OrdemRecebimentoImportarProduto")

  TDadosImportacao DadosImportacao;

  // --- Filter panel (plays no part in a reload) -----------------------------------
  ui::Panel* pnlFiltro;
  ui::DBLookupComboBox* cbEmpresa;
  ui::CheckBox* chkPendentes;
  ui::CheckBox* chkImportados;
  ui::CheckBox* chkDivergentes;
  ui::CheckBox* chkCancelados;
  ui::ComboBox* cbCampo;
  ui::ComboBox* cbOperador;
  ui::Edit* edtConteudo;

  ui::Panel* pnlGrid;
  ui::GridView* cxGridPrincipalDBTableView;

  std::unique_ptr<data::Query> Q_Empresa;
  ui::DataSourceComponent* DS_Empresa;

  // --- Handlers --------------------------------------------------------------------
  void FormCreate(ui::Component* sender);
  void FormShow(ui::Component* sender);
  void FormDestroy(ui::Component* sender);
  //! Reloads MainTable for DadosImportacao, all four statuses.
  void B_LocalizaClick(ui::Component* sender);
  void B_NovoClick(ui::Component* sender);
  void B_AlteraClick(ui::Component* sender);
  void B_ExcluiClick(ui::Component* sender);
  //! The cancel action ("&Cancelar"), then a reload.
  void B_FiltroClick(ui::Component* sender);
  void MainTableAfterInsert(data::DataSet& dataSet);
  void MainTableBeforePost(data::DataSet& dataSet);
  void MainTableBeforeDelete(data::DataSet& dataSet);
  //! Row colours: white on navy when selected, else the text colour by STATUS.
  void cxGridPrincipalDBTableViewCustomDrawCell(ui::GridView& view, const ui::GridCell& cell, ui::CellStyle& style);
};

extern TF_OrdemRecebimentoImportarProduto* F_OrdemRecebimentoImportarProduto;
