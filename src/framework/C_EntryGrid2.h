// C_EntryGrid2: the list window of the product and family registers, the
// older generation of TF_EntryGrid5 (C_EntryGrid5). The descendant sets its
// main query MainTable before the form is shown; filters (through
// TF_FiltroGlobal) and title clicks rewrite the SQL of MainTableFiltro,
// which is MainTable unless the descendant sets another. The rights are read
// and the buttons set once at every show; a title click toggles between
// ascending and descending order. It shares its toolbar button, pop-up menu
// and listing print with TF_EntryGrid5.
//
// Errors of the rights query, of opening the queries and of the filter
// dialog propagate to the caller (the application's handler for a person's
// click). UI thread only.
#pragma once

#include <string>

#include "framework/BarraDaLista.h"
#include "framework/U_Listagem.h"
#include "platform/core/StringList.h"
#include "platform/data/Query.h"
#include "platform/ui/DBGrids.h"
#include "platform/ui/Form.h"
#include "platform/ui/GridView.h"
#include "platform/ui/Menus.h"
#include "platform/ui/StdCtrls.h"

class TF_EntryGrid2 : public ui::Form, public TMenuDaLista {
 public:
  explicit TF_EntryGrid2(ui::Component* owner = nullptr);
  UI_CLASS_NAME("TF_EntryGrid2")

  ui::Panel* Panel_ToolBar;
  ui::Bevel* Bevel_Panel;
  ui::Panel* Panel_TopToolBar;
  ui::ToolBar* ToolBar1;
  ui::SpeedButton* B_Novo;
  ui::SpeedButton* B_Altera;
  ui::SpeedButton* B_Exclui;
  ui::ToolButton* ToolButton5;
  ui::SpeedButton* B_Filtro;
  ui::SpeedButton* B_Print;
  ui::ToolButton* ToolButton6;
  ui::SpeedButton* B_Sair;
  ui::MenuItem* N3;
  ui::MenuItem* Permisses1;

  //! SQL text of MainTableFiltro when the form was shown; every filter starts from it.
  std::string SQL_INICIAL_Filtro;
  //! Criterion text of the last applied filter.
  std::string ULTIMO_CRITERIO_Filtro;
  //! Ordering of the last filter or title click, as a comma text.
  std::string ULTIMO_ORDER_BY_Filtro;
  //! Extra condition of the last AplicaFiltro (code's own text).
  std::string ULTIMA_CONDICAO_EXTRA;
  //! The user's rights as read at show: true means denied.
  bool NO_Insert = false;
  bool NO_Update = false;
  bool NO_Delete = false;
  //! The query that filters and orderings rewrite; MainTable unless set.
  data::Query* MainTableFiltro = nullptr;
  //! Not used by the base.
  TF_Listagem* Report = nullptr;
  //! What the listing prints: the first of the three that is assigned.
  ui::DBGrid* Grid = nullptr;
  ui::GridView* cxGridTV = nullptr;
  ui::GridBandedView* cxGridBandTV = nullptr;
  //! The register's main query, set by the descendant before the form is shown.
  data::Query* MainTable = nullptr;
  //! Not used by the base.
  core::StringList ReportFields;

  void SetMaintableFiltro(data::Query* Query) { MainTableFiltro = Query; }
  std::string GetCriterioFiltro() const { return ULTIMO_CRITERIO_Filtro; }
  std::string GetSQLPrincipal() const { return SQL_INICIAL_Filtro; }

  //! Applies the remembered criterion and ordering plus Condicao (a condition
  //! of the code's own) without showing the filter dialog. A criterion the database rejects shows
  //! "Erro no filtro!..." and raises the silent abort; the SQL stays as it was.
  void AplicaFiltro(const std::string& Condicao);
  //! Reloads the current row of MainTable from the database: the row of the
  //! initial SQL whose field pChaveUnica (a column name of the code's own)
  //! equals the row's value is copied into it, and the cached change is
  //! applied with a modify statement that writes nothing, so the table is
  //! not written. A key no longer found leaves the row as it was. The modify
  //! statement is restored in every case; errors propagate. Raises
  //! core::Exception, changing nothing, while MainTable has cached changes
  //! not yet applied (they would be dropped with the refreshed row's).
  void AtualizaValueFields(const std::string& pChaveUnica);
  //! Orders the column's query by the column, ascending, or descending when
  //! it is ordered ascending by that column already (bound to a data grid's
  //! OnTitleClick).
  void OnCliqueTitulo(ui::DBGridColumn& Column);

  // --- Handlers (descendants call them as their inherited step) ----------------
  void FormCreate(ui::Component* sender);
  //! Takes the initial SQL, reads the rights, sets the buttons and opens
  //! MainTable. Raises core::Exception when MainTable is not set.
  void FormShow(ui::Component* sender);
  //! Closes MainTable.
  void FormDestroy(ui::Component* sender);
  //! Enter passes the focus to the next control, whatever control has it.
  void FormKeyPress(ui::Component* sender, char32_t& key);
  void B_AlteraClick(ui::Component* sender);
  void B_ExcluiClick(ui::Component* sender);
  //! Previews the listing of Grid, cxGridTV or cxGridBandTV; nothing without one.
  void B_PrintClick(ui::Component* sender);
  //! Runs the filter dialog from the remembered criterion, ordering and extra
  //! condition; a new SQL text (other than the current one up to case)
  //! replaces MainTableFiltro's, with its parameters kept, and is remembered.
  //! The dialog is freed in every case.
  void B_FiltroClick(ui::Component* sender);
  void B_SairClick(ui::Component* sender);

 private:
  void Filtra(const std::string& condicaoExtra, bool oculto);
};

//! Orders the column's query by the column without a direction: the text
//! from the "/* Clausula ORDER BY */" marker on (or, without one, the whole
//! text wrapped as a derived table X) is replaced by that marker and
//! "ORDER BY" and the quoted field name, and the query is reopened. When a
//! TF_EntryGrid2 owning the grid filters this query, it remembers the field
//! as its ordering. Grid is not consulted.
void OrdenaColunaGrid(ui::DBGrid& Grid, ui::DBGridColumn& Column);
