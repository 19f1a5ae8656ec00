// C_PesquisaGlobal2: the lookup dialog of the generation-2 forms. The caller
// passes a SELECT text; the dialog wraps it as a derived table followed by the
// marker lines, searches by writing one WHERE line between the markers (the
// searched value is bound, never written into the text) and orders by a
// clicked title. Its operator list starts with "Contendo". UI thread only.
#pragma once

#include <memory>
#include <string>

#include "framework/C_PesquisaGlobal.h"

class TF_PesquisaGlobal2 : public ui::Form {
 public:
  explicit TF_PesquisaGlobal2(ui::Component* owner = nullptr);
  ~TF_PesquisaGlobal2() override;
  UI_CLASS_NAME("TF_PesquisaGlobal2")

  ui::Panel* Panel_ToolBar;
  ui::SpeedButton* B_OK;
  ui::SpeedButton* B_Cancela;
  ui::Panel* Panel1;
  ui::Edit* Word_Search;
  ui::ComboBox* ComboBox1;
  ui::ComboBox* ComboBox2;
  ui::RadioButton* RadioMaiuscula;
  ui::RadioButton* RadioMinuscula;
  ui::RadioButton* RadioIdentico;
  ui::SpeedButton* B_Pesquisa;
  ui::DBGrid* DBGrid1;
  ui::DataSourceComponent* DataSource1;
  //! The form's menu: F3 searches, Enter confirms, Esc cancels.
  ui::PopupMenu* PopupMenu1;
  ui::MenuItem* Pesquisa1;
  ui::MenuItem* OK1;
  ui::MenuItem* Cancela1;
  //! The search panel's menu: Enter searches and moves to the grid.
  ui::PopupMenu* PopupMenu2;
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
  //! The condition that follows the column in the search line, and its bound value.
  pesquisa::TPredicado Predicado(const std::string& operador, const std::string& valor) const {
    return pesquisa::Predicado(operador, valor);
  }

  void FormShow(ui::Component* sender);
  void B_OKClick(ui::Component* sender);
  void B_CancelaClick(ui::Component* sender);
  //! Replaces the previous search by one on the chosen field, operator and
  //! case option, and reopens the query. An error of the statement propagates
  //! (the application's handler shows it) and the dialog stays open.
  void B_PesquisaClick(ui::Component* sender);
  void Localiza2Click(ui::Component* sender);
  //! Orders by the clicked column, always ascending.
  void DBGrid1TitleClick(ui::DBGridColumn& Column);

 private:
  pesquisa::TCaixa Caixa() const;
};

//! The library's instance, created at load and cleared by LibExit.
extern TF_PesquisaGlobal2* F_PesquisaGlobal2;
