/*
 * Builds the search controls shared by the field lookups and turns their state into a search line.
 * A dialog creates the lists and case options first, fills the field list from an open dataset,
 * and then preselects by position; the search reads whatever is chosen at that moment.
 */
#include "framework/C_PesquisaPorCampo.h"

TF_PesquisaPorCampoBase::~TF_PesquisaPorCampoBase() = default;

void TF_PesquisaPorCampoBase::CriaListas(std::initializer_list<const char*> operadores) {
  ComboBox1 = ui::New<ui::ComboBox>(this, "ComboBox1");
  ComboBox1->SetParent(Panel1);
  ComboBox1->Style = ui::ComboBoxStyle::csDropDownList;
  ComboBox2 = ui::New<ui::ComboBox>(this, "ComboBox2");
  ComboBox2->SetParent(Panel1);
  ComboBox2->Style = ui::ComboBoxStyle::csDropDownList;
  for (const char* op : operadores) ComboBox2->Items().Add(op);
}

void TF_PesquisaPorCampoBase::CriaCaixa() {
  RadioMaiuscula = ui::New<ui::RadioButton>(this, "RadioMaiuscula");
  RadioMaiuscula->SetParent(Panel1);
  RadioMaiuscula->SetCaption("&Maiúsculas");
  RadioMaiuscula->SetChecked(true);
  RadioMinuscula = ui::New<ui::RadioButton>(this, "RadioMinuscula");
  RadioMinuscula->SetParent(Panel1);
  RadioMinuscula->SetCaption("Mi&núsculas");
  RadioIdentico = ui::New<ui::RadioButton>(this, "RadioIdentico");
  RadioIdentico->SetParent(Panel1);
  RadioIdentico->SetCaption("&Idêntico");
}

void TF_PesquisaPorCampoBase::ListaCampos(const data::DataSet& linhas) {
  // Cleared first, so listing again does not repeat the names; any preselection has to come
  // afterwards.
  ComboBox1->Items().Clear();
  for (int i = 0; i < linhas.FieldCount(); ++i) ComboBox1->Items().Add(linhas.Fields()[i].FieldName());
}

void TF_PesquisaPorCampoBase::Preseleciona(int DefaultField, int DefaultOperator) {
  // Callers count from 1 and the lists from 0: DefaultField 2 selects index 1, the second field.
  ComboBox1->SetItemIndex(DefaultField - 1);
  ComboBox2->SetItemIndex(DefaultOperator - 1);
}

pesquisa::TCaixa TF_PesquisaPorCampoBase::Caixa() const {
  if (RadioMinuscula->Checked()) return pesquisa::TCaixa::Minusculas;
  if (RadioIdentico->Checked()) return pesquisa::TCaixa::Identico;
  // Upper case is also the answer when no option is checked.
  return pesquisa::TCaixa::Maiusculas;
}

void TF_PesquisaPorCampoBase::AplicaPesquisa(data::Query& consulta) const {
  // Field and operator travel as the texts shown in the lists, so renaming an operator entry
  // changes what the search receives.
  pesquisa::AplicaPesquisa(consulta, ComboBox1->Text(), Caixa(), ComboBox2->Text(), Word_Search->Text());
}
