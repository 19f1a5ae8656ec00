// C_FiltroGlobal: the filter and sort builder of the generation-2 browse
// forms. The person writes the criterion as free text (helped by operator
// buttons that append comparisons with typed values) and picks sort fields;
// OK tests and returns a new SQL text that wraps the base query.
//
// The criterion text is the person's own condition, kept as written inside its
// parentheses: OK refuses a text whose parentheses, quotes or comments do not
// close inside it, or that holds a ";", so it cannot reach beyond its place
// in the one statement. UI thread only.
#pragma once

#include <string>
#include <vector>

#include "platform/core/Variant.h"
#include "platform/data/Field.h"
#include "platform/data/Query.h"
#include "platform/ui/Form.h"
#include "platform/ui/StdCtrls.h"

class TF_FiltroGlobal : public ui::Form {
 public:
  explicit TF_FiltroGlobal(ui::Component* owner = nullptr);
  UI_CLASS_NAME("TF_FiltroGlobal")

  //! One parameter of the filtered query, as kept by Filtro.
  struct ParameterValue {
    core::Variant value;
    std::string name;
    data::FieldType dataType = data::ftUnknown;
  };

  ui::Panel* Panel_ToolBar;
  ui::ToolBar* ToolBar1;
  ui::SpeedButton* B_OK;
  ui::SpeedButton* B_Cancela;
  ui::PageControl* PageControl1;
  ui::TabSheet* TabSheet1;  //!< "Critério de Seleção"
  ui::TabSheet* TabSheet2;  //!< "Classificação"
  ui::ListBox* ListFieldWhere;
  ui::GroupBox* GroupBox1;  //!< "Operadores"
  ui::SpeedButton* SpeedButton3;   //!< "="
  ui::SpeedButton* SpeedButton6;   //!< "<>"
  ui::SpeedButton* SpeedButton14;  //!< "<"
  ui::SpeedButton* SpeedButton16;  //!< ">"
  ui::SpeedButton* SpeedButton13;  //!< "<="
  ui::SpeedButton* SpeedButton15;  //!< ">="
  ui::SpeedButton* SpeedButton9;   //!< "E"
  ui::SpeedButton* SpeedButton8;   //!< "OU"
  ui::SpeedButton* SpeedButton4;   //!< "("
  ui::SpeedButton* SpeedButton5;   //!< ")"
  ui::SpeedButton* SpeedButton7;   //!< "Iniciado por"
  ui::SpeedButton* SpeedButton11;  //!< "Contendo"
  ui::SpeedButton* SpeedButton10;  //!< "Finalizado por"
  ui::SpeedButton* SpeedButton12;  //!< "Período"
  ui::SpeedButton* SpeedButton1;   //!< "&Limpar"
  ui::SpeedButton* SpeedButton2;   //!< "&Restaurar"
  ui::Memo* MemoWhere;
  ui::ListBox* ListFieldOrder;
  ui::ListBox* ListFieldOrderSelect;
  ui::SpeedButton* B_adiciona;
  ui::SpeedButton* B_Remove;
  ui::CheckBox* ckDesc;
  std::unique_ptr<data::Query> Query1;

  std::string SQLCommand;
  //! The SQL text built by the last accepted OK.
  std::string ResultCommand;
  //! Per parameter of the filtered query: value, name, data type.
  std::vector<ParameterValue> ParametersValues;
  int ParametersCount = 0;
  std::string Valor;
  //! The base SQL text to wrap (set by the caller).
  std::string SQL_MAINTABLE;
  //! A condition always combined with the criterion (set by the caller, code's own text).
  std::string CONDICAO_EXTRA;

  //! Keeps MainTable's parameters, lists its fields and shows the dialog (with
  //! Oculto only the OK step runs). Returns the new SQL text, or MainTable's
  //! current text when cancelled. A criterion the database (or the check of
  //! the unit comment) rejects shows "Erro no filtro!..." and raises the
  //! silent abort when hidden; shown, the dialog stays open.
  std::string Filtro(data::Query& MainTable, bool Oculto);

  //! The criterion with the extra condition, each in parentheses ("" for none).
  std::string Condicao() const;
  //! The sort list as an order-by text ("" for none).
  std::string Ordenacao() const;

  // Handlers.
  void B_OKClick(ui::Component* sender);
  void B_CancelaClick(ui::Component* sender);
  void SpeedButton1Click(ui::Component* sender);
  void SpeedButton2Click(ui::Component* sender);
  void B_adicionaClick(ui::Component* sender);
  void B_RemoveClick(ui::Component* sender);
  //! Appends " "field" op value" with a value asked in an input box titled titulo.
  void Expressao(const std::string& titulo, const std::string& operador);
  //! Appends a like comparison: option 1 "Iniciado por", 2 "Contendo", 3 "Finalizado por".
  void ExpressaoLike(int opcao);
  //! Appends " "field" BETWEEN first AND second".
  void Periodo();

 private:
  data::Query* MTable = nullptr;
  std::string StrWhere;
  std::string CampoSelecionado() const;
  std::string FormataValor(const std::string& campo, const std::string& valor);
  void Acrescenta(const std::string& texto);
};
