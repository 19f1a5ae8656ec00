// C_FiltroGlobal2: the criteria dialog of the generation-5 browse forms. The
// person fills rows of criteria (connector, field, operator, one or two
// values); OK rewrites the filter lines of the browse form's query between its
// "/* Clausula WHERE */" and "/* Clausula ORDER BY */" marker lines, tests the
// new text on the database and reopens the query.
//
// Typed values never shape the statement beyond the criterion they fill: a
// value for a numeric field must be a number, texts become quoted literals, a
// "DENTRO" list is split into items that are each checked or quoted, and dates
// are rebuilt from the parsed date. Field names come from the filtered query.
// UI thread only.
#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/Variant.h"
#include "platform/data/DataSource.h"
#include "platform/data/Query.h"
#include "platform/data/UpdateSQL.h"
#include "platform/ui/DBCtrls.h"
#include "platform/ui/Form.h"
#include "platform/ui/StdCtrls.h"


class TF_FiltroGlobal2 : public ui::Form {
 public:
  explicit TF_FiltroGlobal2(ui::Component* owner = nullptr);
  ~TF_FiltroGlobal2() override;
  UI_CLASS_NAME("TF_FiltroGlobal2")

  ui::Panel* Panel_ToolBar;
  ui::ToolBar* ToolBar1;
  ui::SpeedButton* B_OK;
  ui::SpeedButton* B_Cancela;
  ui::Panel* Panel_Header;
  //! Insert and Delete only; deletes without asking.
  ui::DBNavigator* DBNavigator1;
  //! The row panel of the control grid: its controls show the current criteria row.
  ui::Panel* DBCtrlGrid1;
  ui::DBComboBox* DBComboBox3;  //!< CONECTOR: "E", "OU"
  ui::DBComboBox* DBComboBox1;  //!< CAMPO: the field names of the filtered query
  ui::DBComboBox* DBComboBox2;  //!< OPERADOR
  ui::DBEdit* DBEdit1;          //!< VALOR1
  ui::DBEdit* DBEdit2;          //!< VALOR2

  //! The criteria rows, held in the cache only: opened from a statement that
  //! returns no row (conector, campo, operador, valor1, valor2); its update
  //! statements are comments, so nothing is ever written. Callers copy rows
  //! in before Filtro and out after an accepted one.
  std::unique_ptr<data::Query> Q_Criterio;
  std::unique_ptr<data::UpdateSQL> Upd_Criterio;
  std::unique_ptr<data::DataSource> DS_Criterio;
  //! Runs the test of a new criterion.
  std::unique_ptr<data::Query> QryTeste;

  //! The last Filtro was accepted and applied.
  bool OK = false;

  //! Shows the dialog over the rows in Q_Criterio (opened when closed). On OK
  //! the criteria replace the filter lines of MTable, the new text is tested
  //! and, when the database takes it, MTable gets it and is reopened (OK is
  //! then true). An invalid date shows "Data Inválida!\n\rFormato válido :
  //! DD/MM/AAAA" and raises the silent abort; a criterion the database rejects,
  //! a value that is no number for a numeric field or a malformed "DENTRO" list
  //! shows "Erro no Critério de Seleção!" and leaves MTable as it was. A row
  //! naming a field MTable lacks raises the data layer's field-not-found
  //! error. Errors of reopening MTable propagate.
  void Filtro(data::Query& MTable);

  // Handlers.
  void B_OK1Click(ui::Component* sender);
  void B_Cancela1Click(ui::Component* sender);
  void Q_CriterioAfterInsert(data::DataSet& dataSet);
  void DBEdit1Click(ui::Component* sender);
  void DBEdit2Click(ui::Component* sender);
  void DBComboBox2Change(ui::Component* sender);

  //! The criterion lines for the current rows of Q_Criterio against the
  //! fields of MTable: the "/* Clausula WHERE */" and "WHERE " lines followed
  //! by one line per row, or no line without rows. Returns false (lines
  //! undefined) when a value cannot be used for its field; raises the silent
  //! abort after the invalid-date message.
  bool MontaCriterio(data::Query& MTable, std::vector<std::string>& lines);

 private:
  std::vector<core::Variant> ParametersValues;
  std::string CampoDefault;
  void AjustaValor2();
};
