// C_PesquisaGlobal2: the lookup dialog of the generation-2 forms. The caller
// passes a SELECT text; the dialog wraps it as a derived table followed by the
// marker lines, searches by writing one WHERE line between the markers (the
// searched value is bound, never written into the text) and orders by a
// clicked title. Its operator list starts with "Contendo". UI thread only.
#pragma once

#include <memory>
#include <string>

#include "framework/C_PesquisaPorCampo.h"

class TF_PesquisaGlobal2 : public TF_PesquisaPorCampoBase {
 public:
  explicit TF_PesquisaGlobal2(ui::Component* owner = nullptr);
  ~TF_PesquisaGlobal2() override;
  UI_CLASS_NAME("TF_PesquisaGlobal2")

  ui::SpeedButton* B_Pesquisa;
  ui::DBGrid* DBGrid1;
  //! PopupMenu1 (on the form): F3 searches.
  ui::MenuItem* Pesquisa1;
  //! PopupMenu2 (on the search panel): Enter searches and moves to the grid.
  ui::MenuItem* Localiza2;
  std::unique_ptr<data::Query> Query;

  //! Wraps SQL in the marker layout, opens it, prepares the search panel
  //! (pgWordSearch: field DefaultField and operator DefaultOperator, both from
  //! 1, preselected) and shows the dialog modally. OK returns field
  //! ResultField (from 1) of the current row, which may be Null; Cancel
  //! returns Null. A SELECT the database rejects raises before the dialog
  //! shows. The query is closed at the end in every case.
  core::Variant Open(const std::string& SQL, int ResultField, int DefaultField, int DefaultOperator,
                     pgStyle Style);

  void FormShow(ui::Component* sender);
  //! Replaces the previous search by one on the chosen field, operator and
  //! case option, and reopens the query. An error of the statement propagates
  //! (the application's handler shows it) and the dialog stays open.
  void B_PesquisaClick(ui::Component* sender);
  void Localiza2Click(ui::Component* sender);
  //! Orders by the clicked column, always ascending.
  void DBGrid1TitleClick(ui::DBGridColumn& Column);
};

//! The library's instance, created at load and cleared by LibExit.
extern TF_PesquisaGlobal2* F_PesquisaGlobal2;
