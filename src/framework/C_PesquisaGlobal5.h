// C_PesquisaGlobal5: the lookup dialog of the generation-5 forms. Like the
// generation-2 dialog it wraps the caller's SELECT between marker lines and
// writes one WHERE line per search (the searched value is bound, never written
// into the text); in addition it takes an order field, hides ROWID columns a
// caller selects for its own use, and a search that finds exactly one row
// confirms the dialog at once. Its operator list starts with "Iniciado".
//
// The frame and its behaviour live in TF_PesquisaGlobal5Base, which works on
// two datasets a derived dialog supplies: the query that holds the marked SQL
// and the dataset the grid shows and Open reads (TF_PesquisaGlobal5: the same
// query; the receiving side's TF_PesquisaGlobalXE: a copy of its rows).
// UI thread only.
#pragma once

#include <memory>
#include <string>

#include "framework/C_PesquisaPorCampo.h"

class TF_PesquisaGlobal5Base : public TF_PesquisaPorCampoBase {
 public:
  UI_CLASS_NAME("TF_PesquisaGlobal5Base")
  ~TF_PesquisaGlobal5Base() override;

  //! Searches; enabled only while the search text is not empty.
  ui::SpeedButton* B_Localiza;
  ui::DBGrid* DBGrid1;
  //! PopupMenu1 (on the form): F3 searches.
  ui::MenuItem* Localizar1;
  //! PopupMenu2 (on the search text): Enter searches and moves to the grid.
  ui::MenuItem* Localizar2;

  //! Wraps SQL in the marker layout (ordered by OrderField when it is not
  //! empty), opens it, prepares the search panel (pgWordSearch: field
  //! DefaultField and operator DefaultOperator, both from 1, preselected; a
  //! ROWID field is left out of the list) and shows the dialog modally. OK
  //! returns field ResultField (from 1) of the current row, which may be
  //! Null; Cancel returns Null. A SELECT the database rejects raises before
  //! the dialog shows. The rows are closed at the end in every case.
  core::Variant Open(const std::string& SQL, int ResultField, int DefaultField, int DefaultOperator,
                     pgStyle Style, const std::string& OrderField);

  void FormShow(ui::Component* sender);
  //! Replaces the previous search and reopens the rows. Exactly one row
  //! found confirms the dialog; two or more make the first current and end
  //! with the silent abort; none leaves the dialog as it is. An error of the
  //! statement propagates and the dialog stays open.
  void B_LocalizaClick(ui::Component* sender);
  void Localizar2Click(ui::Component* sender);
  void Word_SearchChange(ui::Component* sender);
  //! Orders by the clicked column, always ascending.
  void DBGrid1TitleClick(ui::DBGridColumn& Column);

 protected:
  //! Builds the frame; the form is named name.
  TF_PesquisaGlobal5Base(ui::Component* owner, const std::string& name);
  //! Sets the query whose SQL lines hold the layout and the dataset that the
  //! grid shows and that Open and the search read (the query itself, or a
  //! dataset that fetches the query's rows when it opens). Both must outlive
  //! the link: a derived destructor calls SoltaDados before they go.
  void LigaDados(data::Query& consulta, data::DataSet& exibido);
  void SoltaDados();
  //! Hides the ROWID fields of dataSet (any case) and their grid columns; an
  //! AfterOpen handler of the shown dataset.
  void OcultaRowId(data::DataSet& dataSet);

 private:
  bool focaPesquisa_ = false;
  data::Query* consulta_ = nullptr;
  data::DataSet* exibido_ = nullptr;
};

//! The generation-5 lookup over one query on "Data_Base".
class TF_PesquisaGlobal5 : public TF_PesquisaGlobal5Base {
 public:
  explicit TF_PesquisaGlobal5(ui::Component* owner = nullptr);
  ~TF_PesquisaGlobal5() override;
  UI_CLASS_NAME("TF_PesquisaGlobal5")

  //! Holds the marked SQL and is what the grid shows.
  std::unique_ptr<data::Query> Query;

  //! Hides the grid columns of ROWID fields whenever the query opens.
  void QueryAfterOpen(data::DataSet& dataSet) { OcultaRowId(dataSet); }
};

//! The library's instance, created at load and cleared by LibExit.
extern TF_PesquisaGlobal5* F_PesquisaGlobal5;
