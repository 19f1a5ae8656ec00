// C_PesquisaPorCampo: the frame of the lookups that search a chosen field of
// a marked SQL (generations 2 and 5, the multi-select lookup): on top of the
// common frame, the field and operator lists and the case options of the
// search panel, and the search line they write. Each dialog keeps its own
// operator list, order of controls and data path. UI thread only.
#pragma once

#include <initializer_list>
#include <string>

#include "framework/C_PesquisaBase.h"
#include "framework/PesquisaMarcada.h"

class TF_PesquisaPorCampoBase : public TF_PesquisaBase {
 public:
  UI_CLASS_NAME("TF_PesquisaPorCampoBase")
  ~TF_PesquisaPorCampoBase() override;

  //! The fields to search in.
  ui::ComboBox* ComboBox1 = nullptr;
  //! The operators.
  ui::ComboBox* ComboBox2 = nullptr;
  ui::RadioButton* RadioMaiuscula = nullptr;
  ui::RadioButton* RadioMinuscula = nullptr;
  ui::RadioButton* RadioIdentico = nullptr;

  //! The condition that follows the column in the search line, and its bound value.
  pesquisa::TPredicado Predicado(const std::string& operador, const std::string& valor) const {
    return pesquisa::Predicado(operador, valor);
  }

 protected:
  using TF_PesquisaBase::TF_PesquisaBase;

  //! ComboBox1 and ComboBox2 (holding operadores), drop-down lists in Panel1.
  void CriaListas(std::initializer_list<const char*> operadores);
  //! The case options in Panel1, "&Maiúsculas" checked.
  void CriaCaixa();
  //! ComboBox1 lists the field names of linhas, in their order.
  void ListaCampos(const data::DataSet& linhas);
  //! Selects field DefaultField and operator DefaultOperator (both from 1).
  void Preseleciona(int DefaultField, int DefaultOperator);
  //! The chosen case option.
  pesquisa::TCaixa Caixa() const;
  //! Writes the panel's search (field, case option, operator, text) as the
  //! search line of consulta (pesquisa::AplicaPesquisa); does not open it.
  void AplicaPesquisa(data::Query& consulta) const;
};
