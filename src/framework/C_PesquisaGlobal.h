// C_PesquisaGlobal: the first-generation lookup dialog, whose query the caller
// fills itself (its search binds the parameter "WordSearch"), and the
// title-click ordering of any data grid over a query (OrdenaPorTitulo). What
// the marked-SQL lookups of the later generations share is in
// PesquisaMarcada. UI thread only.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "framework/C_PesquisaBase.h"
#include "platform/core/Variant.h"
#include "platform/data/Query.h"
#include "platform/ui/DBGrids.h"

//! Orders the query behind grid by column, toggling between ascending and
//! descending on repeated clicks of one title; the query's parameter values
//! survive. Does nothing when the grid's dataset is not a query. When the
//! reordered query cannot be opened it shows "Erro no filtro!", puts the
//! previous text and parameter values back, reopens the query and raises the
//! silent abort (an error of that reopening propagates instead).
void OrdenaPorTitulo(ui::DBGrid* Grid, ui::DBGridColumn* Column);

class TF_PesquisaGlobal : public TF_PesquisaBase {
 public:
  explicit TF_PesquisaGlobal(ui::Component* owner = nullptr);
  ~TF_PesquisaGlobal() override;
  UI_CLASS_NAME("TF_PesquisaGlobal")

  ui::Label* Label1;
  ui::RadioButton* RadioButton1;
  ui::RadioButton* RadioButton2;
  ui::RadioButton* RadioButton3;
  ui::SpeedButton* B_Pesquisa;
  ui::DBGrid* DBGrid1;
  //! PopupMenu1 (on the grid): F3 searches.
  ui::MenuItem* Pesquisa1;
  //! PopupMenu2 (on the search panel): Enter searches and moves to the grid.
  ui::MenuItem* Localiza2;

  //! The dialog's query on "Data_Base", which the caller fills before Open.
  //! With WordSearch its SQL compares an upper-cased column with LIKE against
  //! the parameter WordSearch.
  std::unique_ptr<data::Query> Query;
  //! Which field (from 1) Open returns.
  int ResultField = 1;
  //! Whether the search panel is shown.
  bool WordSearch = false;
  //! Every field's value of the row chosen by the last confirmed Open.
  std::vector<core::Variant> Results;

  //! Shows the dialog modally over Query. OK returns field ResultField of the
  //! current row (Null on an empty result) and fills Results; Cancel returns
  //! Null and leaves Results as they were. The query is closed in both cases,
  //! and when an error (a query the database rejects) leaves it.
  core::Variant Open();
  //! Field index (from 1) of the row chosen by the last confirmed Open; Null
  //! when there is no such field.
  core::Variant GetResults(int index) const;

  void FormShow(ui::Component* sender);
  //! Binds WordSearch from the upper-cased, trimmed text with the wildcards of
  //! the chosen mode, and reopens the query.
  void B_PesquisaClick(ui::Component* sender);
  void Localiza2Click(ui::Component* sender);
  void DBGrid1TitleClick(ui::DBGridColumn& Column);
};

//! The library's instance, created at load and cleared by LibExit.
extern TF_PesquisaGlobal* F_PesquisaGlobal;
