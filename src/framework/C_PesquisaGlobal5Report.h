// C_PesquisaGlobal5Report: the multi-select lookup dialog. In the style of the
// generation-5 lookup it wraps the caller's SELECT between marker lines and
// searches with one WHERE line whose value is bound; in addition the person
// can tick several rows (the base query then delivers a numeric "SEL" field
// first) and get all their values back, and filter by an active/inactive
// column. The caller fills parametrosPesquisa before each Open; the
// parameters are reset after every call. UI thread only.
#pragma once

#include <memory>
#include <string>

#include "framework/C_PesquisaPorCampo.h"
#include "platform/core/StringList.h"
#include "platform/data/UpdateSQL.h"
#include "platform/ui/GridView.h"

//! What a caller sets before Open.
struct TParametrosPesquisa {
  //! Base SELECT of the lookup.
  std::string Sql;
  //! Position (from 1) of the field whose values are returned, not counting "SEL".
  core::Variant ResultField;
  //! Position (from 1) of the field preselected for searching.
  core::Variant DefaultField;
  //! Position (from 1) of the operator preselected.
  core::Variant DefaultOperator;
  //! The active/inactive column; empty for none (a SELECT holding "ATIVO" gets "ATIVO").
  std::string nomeCampoAtivo;
  //! Kept with the parameters; this dialog does not read it.
  pgStyle Style = pgWordSearch;
  bool utilizaMultiplasSelecao = false;
};

class TF_PesquisaGlobal5Report : public TF_PesquisaPorCampoBase {
 public:
  //! Builds the form and resets the parameters.
  explicit TF_PesquisaGlobal5Report(ui::Component* owner = nullptr);
  ~TF_PesquisaGlobal5Report() override;
  UI_CLASS_NAME("TF_PesquisaGlobal5Report")

  //! On the toolbar; enabled once a search text is typed.
  ui::SpeedButton* B_Localiza;
  //! On the toolbar, hidden.
  ui::SpeedButton* B_Tabela;
  //! PopupMenu2 (on the search text): Enter searches and moves to the grid.
  ui::MenuItem* Localizar2;
  // Active/inactive filter.
  ui::Panel* pnlAtivo;
  ui::CheckBox* chkAtivos;
  ui::CheckBox* chkInativos;
  // Multiple selection.
  ui::Panel* pnlMultiplasSelecao;
  ui::SpeedButton* b_SelecionarTodos;
  ui::SpeedButton* b_DesmarcarTodos;
  ui::SpeedButton* b_InverterSelecao;
  //! The grid control holding the table view.
  ui::Panel* cxGrid1;
  //! Column 0 is the tick (values 1 and 0), columns 1 to 9 show the fields,
  //! column 10 is hidden and carries the active column.
  ui::GridView* cxGrid1DBTableView1;
  ui::GridColumn* grdColunSelecionado;
  ui::GridColumn* grdAtivo;
  //! PopupMenu1 (on the form): F3 searches.
  ui::MenuItem* Localizar1;
  //! The lookup's query; ticks are posted in its cache and never written.
  std::unique_ptr<data::Query> Query;
  std::unique_ptr<data::UpdateSQL> UPD_Query;

  TParametrosPesquisa parametrosPesquisa;

  //! Shows the dialog modally with parametrosPesquisa. OK returns a new list
  //! (the caller owns it) of the result field's values as text: with
  //! multiple selection those of the ticked rows in row order (the only row,
  //! ticked or not, when the result holds one), otherwise that of the current
  //! row. Cancel returns nullptr. Any error is absorbed: the parameters are
  //! reset and nullptr is returned. The query is closed at the end.
  std::unique_ptr<core::StringList> Open();
  //! Resets parametrosPesquisa: single selection, no active column,
  //! ResultField 1, DefaultField 2, DefaultOperator 3, pgWordSearch, no SQL.
  void LimparParametros();

  void FormShow(ui::Component* sender);
  //! With the active panel on and neither situation ticked, tells so and
  //! stops. Otherwise rebuilds the base query with the search line (and the
  //! situation line) and opens it: exactly one row confirms the dialog; two or
  //! more make the first current and end with the silent abort.
  void B_LocalizaClick(ui::Component* sender);
  void Localizar2Click(ui::Component* sender);
  void Word_SearchChange(ui::Component* sender);
  void chkAtivosClick(ui::Component* sender);
  void chkInativosClick(ui::Component* sender);
  void b_SelecionarTodosClick(ui::Component* sender);
  void b_DesmarcarTodosClick(ui::Component* sender);
  void b_InverterSelecaoClick(ui::Component* sender);
  //! With multiple selection ticks the row, then confirms.
  void cxGrid1DBTableView1DblClick(ui::GridView& view, int row, ui::GridColumn* column);
  //! The selected row white on dark blue; other rows black, or red when the
  //! active panel is on and the row is not active.
  void cxGrid1DBTableView1CustomDrawCell(ui::GridView& view, const ui::GridCell& cell, ui::CellStyle& style);
  // Handlers of controls this form does not have.
  void DBGrid1DblClick(ui::Component* sender);
  void DBGrid3D1DblClick(ui::Component* sender);
  void B_SairClick(ui::Component* sender);
  void B_SairClick2(ui::Component* sender);

 private:
  enum class Marca { Todos, Nenhum, Inverte };
  void AbrirConsultaBase();
  void PreparaColunas();
  void MarcaLinhas(Marca marca);
  std::unique_ptr<core::StringList> MontaResultado();
  ui::GridColumn* Coluna(int i) const { return cxGrid1DBTableView1->Columns(i); }
};

//! The library's instance, created at load and freed by the application object.
extern TF_PesquisaGlobal5Report* F_PesquisaGlobal5Report;
