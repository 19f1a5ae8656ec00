/*
 * Edits one unit conversion of a product's material: the purchase unit, its factor and whether it
 * is the default. Showing the dialog locks the unit and factor when the row converts the product's
 * own unit. Leaving the unit field refreshes its description in the row, and saving goes through
 * Grava, where a second default for the material stops the save before the transaction starts.
 */
#include "products/U_ProdutosDetalheConversaoUnidade.h"

#include "platform/core/Exceptions.h"
#include "products/U_ProdutosDetalhe.h"
#include "products/U_ProdutosDialogo.h"
#include "services/U_KAVRO.h"

namespace {

// The code is the second column, matching the 2 passed in b_unidadeClick. There is no :WordSearch
// in this query, in line with the false passed there.
const char* const kPesquisaUnidade =
    "SELECT descricao, codigo_unidade_medida FROM KAVRO_MAT.unidade_medida";

}  // namespace

TF_ProdutosDetalheConversaoUnidade::TF_ProdutosDetalheConversaoUnidade(ui::Component* owner) : TF_DetailGrid2(owner) {
  SetName("F_ProdutosDetalheConversaoUnidade");
  SetCaption("Detalhes Conversão Unidade Medida");
  ui::DataSourceComponent* ds = F_ProdutosDetalhe->ConversaoUnidade.Source;
  DBEdit11 = CampoDaLinha(this, "DBEdit11", ds, "UNIDADE_MEDIDA_CONVERSAO");
  DBEdit11->SetCharCase(ui::EditCharCase::ecUpperCase);
  b_unidade = BotaoDoCampo(this, "b_unidade", DBEdit11);
  DBText8 = TextoDaLinha(this, "DBText8", ds, "UNIDADE_MEDIDA");
  DBEdit1 = CampoDaLinha(this, "DBEdit1", ds, "FATOR_CONVERSAO");
  DBCheckBox1 = ui::New<ui::DBCheckBox>(this, "DBCheckBox1");
  DBCheckBox1->SetParent(this);
  DBCheckBox1->SetCaption("Padrão");
  DBCheckBox1->SetDataSource(ds);
  DBCheckBox1->SetDataField("UNIDADE_DEFAULT");
  DBCheckBox1->SetValueChecked("1");
  DBCheckBox1->SetValueUnchecked("0");
  // Captions.
  Legenda(this, DBEdit11, "Unidade Compra");
  Legenda(this, DBEdit1, "Fator Conversão");
  b_unidade->OnClick = [this](ui::Component* s) { b_unidadeClick(s); };
  DBEdit11->OnExit = [this](ui::Component* s) { DBEdit11Exit(s); };
  DBEdit11->OnKeyDown = [this](ui::Component* s, ui::Word& k, ui::ShiftState sh) { DBEdit11KeyDown(s, k, sh); };
  OnShow = [this](ui::Component* s) { FormShow(s); };
}

void TF_ProdutosDetalheConversaoUnidade::FormShow(ui::Component* sender) {
  FirstTabField = DBEdit11;
  TF_DetailGrid2::FormShow(sender);
  // The conversion of the product's own unit keeps its unit and factor.
  const bool outra = MainTable->FieldByName("UNIDADE_MEDIDA_CONVERSAO").AsString() !=
                     F_ProdutosDetalhe->Produto().FieldByName("CODIGO_UNIDADE_MEDIDA").AsString();
  for (ui::Control* c : std::initializer_list<ui::Control*>{DBEdit1, DBEdit11, b_unidade}) {
    c->SetEnabled(outra);
    c->SetColor(outra ? ui::clWindow : ui::clMenu);
  }
}

void TF_ProdutosDetalheConversaoUnidade::ValidaUnidadeDefault() {
  // An unticked row cannot create a second default, so the query is skipped.
  if (!DBCheckBox1->Checked()) return;
  // Looks in the database for another default of the same material. The row's own unit is left
  // out, so saving a default KG row again under KG does not count it against itself; a stored CX
  // default would be found and refuse it.
  const core::Variant outra = ValorDaConsulta(
      "SELECT unidade_medida_conversao FROM KAVRO_MAT.Conversao_Unidade WHERE codigo_material = :MATERIAL "
      "AND unidade_medida_conversao <> :UNIDADE AND unidade_default = 1",
      {{"MATERIAL", F_ProdutosDetalhe->Produto().FieldByName("CODIGO_MATERIAL").Value()},
       {"UNIDADE", MainTable->FieldByName("UNIDADE_MEDIDA_CONVERSAO").Value()}});
  if (outra.IsClear()) return;
  ui::MessageDlg("Já existe uma outra unidade conversão marcada como default !", ui::MsgType::Error, ui::mbOK);
  FocaSePossivel(DBCheckBox1);
  // The user has already been told and the focus moved; the exception makes Grava leave before
  // GravaNaTransacao.
  throw core::EAbort();
}

void TF_ProdutosDetalheConversaoUnidade::Grava() {
  // Must come first: the check below reads the unit from MainTable, so text still held in the
  // focused edit would otherwise be missed.
  ExecutaOnExit();
  ValidaUnidadeDefault();
  GravaNaTransacao(false);
}

void TF_ProdutosDetalheConversaoUnidade::b_unidadeClick(ui::Component*) {
  PesquisaNoCampo(DBEdit11, [] { return PesquisaGlobal(kPesquisaUnidade, 2, false); });
}

void TF_ProdutosDetalheConversaoUnidade::DBEdit11KeyDown(ui::Component*, ui::Word& key, ui::ShiftState) {
  F3ClicaBotao(key, b_unidade);
}

void TF_ProdutosDetalheConversaoUnidade::DBEdit11Exit(ui::Component*) {
  // The description goes into the row rather than straight into the label; DBText8 is bound to
  // that field and follows it. A code with no match clears it.
  MainTable->FieldByName("UNIDADE_MEDIDA")
      .SetValue(ValorDaConsulta("SELECT DESCRICAO FROM KAVRO_MAT.Unidade_Medida WHERE CODIGO_UNIDADE_MEDIDA = :CODIGO",
                                {{"CODIGO", core::Variant(MainTable->FieldByName("UNIDADE_MEDIDA_CONVERSAO").AsString())}}));
}
