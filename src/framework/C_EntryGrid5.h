// C_EntryGrid5: the list window of the newer registers. It owns the
// register's main query MainTable (cached updates, update object
// UPD_MainTable; the descendant gives their SQL), reads the user's rights at
// every show, keeps its buttons in step with the rights and with the presence
// of a current row, filters the list through TF_FiltroGlobal2 and remembers
// the accepted criteria until the window closes, orders the list by a
// clicked column title, and prints a plain listing of its grid. The record
// work itself is done by an edit form (C_DetailGrid5) that the descendant
// creates and calls from its own button handlers.
//
// Errors of the rights query, of opening MainTable and of the filter dialog
// propagate to the caller (the application's handler for a person's click).
// UI thread only.
#pragma once

#include <memory>
#include <string>

#include "framework/BarraDaLista.h"
#include "framework/C_FiltroGlobal2.h"
#include "framework/U_Listagem5.h"
#include "platform/core/StringList.h"
#include "platform/data/Query.h"
#include "platform/data/UpdateSQL.h"
#include "platform/ui/Application.h"
#include "platform/ui/DBCtrls.h"
#include "platform/ui/DBGrids.h"
#include "platform/ui/Form.h"
#include "platform/ui/GridView.h"
#include "platform/ui/Menus.h"
#include "platform/ui/StdCtrls.h"
#include "platform/ui/Translation.h"

class TF_EntryGrid5 : public ui::Form, public TMenuDaLista {
 public:
  explicit TF_EntryGrid5(ui::Component* owner = nullptr);
  //! Frees the controls before the queries they show.
  ~TF_EntryGrid5() override;
  UI_CLASS_NAME("TF_EntryGrid5")

  ui::Panel* Template_Panel1;
  ui::Panel* Panel_ToolBar;
  ui::Panel* Panel_TopToolBar;
  ui::ToolBar* ToolBar1;
  ui::Bevel* Bevel_Panel;
  ui::ToolButton* Template_Separator1;
  ui::SpeedButton* B_Novo;
  ui::SpeedButton* B_Altera;
  ui::SpeedButton* B_Exclui;
  ui::ToolButton* Template_Separator2;
  ui::SpeedButton* B_Localiza;
  ui::SpeedButton* B_Pesquisa_Principal;
  ui::SpeedButton* B_Filtro;
  ui::SpeedButton* B_Print;
  ui::ToolButton* Template_Separator3;
  ui::SpeedButton* B_Sair;
  ui::Translator* siLang_F_EntryGrid5;

  std::unique_ptr<data::UpdateSQL> UPD_MainTable;
  std::unique_ptr<data::Query> MainTable;
  ui::DataSourceComponent* DS_MainTable;
  //! The remembered criteria: rows held in the cache only, never written.
  std::unique_ptr<data::UpdateSQL> Upd_Criterio;
  std::unique_ptr<data::Query> Q_Criterio_Filtro2;

  //! The filter dialog while B_FiltroClick runs, nullptr otherwise.
  TF_FiltroGlobal2* F_FiltroGlobal2 = nullptr;
  //! The user's rights as read by FormShow: true means denied.
  bool NO_Insert = false;
  bool NO_Update = false;
  bool NO_Delete = false;
  //! Not used by the base.
  TF_Listagem5* Report = nullptr;
  //! What the listing prints: the first of the three that is assigned.
  ui::DBGrid* Grid = nullptr;
  ui::GridView* cxGridTV = nullptr;
  ui::GridBandedView* cxGridBandTV = nullptr;
  //! Not used by the base.
  core::StringList ReportFields;

  // --- Handlers (descendants call them as their inherited step) ----------------
  void FormCreate(ui::Component* sender);
  //! Opens the criteria, reads the rights, opens MainTable and sets the buttons.
  void FormShow(ui::Component* sender);
  //! Forgets the remembered criteria.
  void FormClose(ui::Component* sender, ui::CloseAction& action);
  //! Closes MainTable.
  void FormDestroy(ui::Component* sender);
  void FormKeyPress(ui::Component* sender, char32_t& key);
  void B_AlteraClick(ui::Component* sender);
  void B_ExcluiClick(ui::Component* sender);
  //! Previews the listing of Grid, cxGridTV or cxGridBandTV; nothing without one.
  void B_PrintClick(ui::Component* sender);
  //! Runs the filter dialog on MainTable, starting from the remembered
  //! criteria; an accepted filter's criteria are remembered. The dialog is
  //! released in every case.
  void B_FiltroClick(ui::Component* sender);
  //! Ends the pending input of the focused control; descendants then search.
  void B_LocalizaClick(ui::Component* sender);
  void B_SairClick(ui::Component* sender);
  void MainTableAfterOpen(data::DataSet& dataSet);
  void MainTableAfterPost(data::DataSet& dataSet);
  void MainTableAfterDelete(data::DataSet& dataSet);

  //! Enables the buttons and their menu items from the rights and from the
  //! presence of a current row; a hidden button is left as it is.
  void Ativa_Desativa_Botoes();
  //! Orders the clicked column's query by its field (bound to a data grid's OnTitleClick).
  void CliqueTitulo(ui::DBGridColumn& Column);
  //! Orders the view's query by the clicked column, descending when the view
  //! shows it ascending (bound to a view's OnColumnHeaderClick).
  void CliqueTituloCxGrid(ui::GridView& pGrid, ui::GridColumn& Column);
};
