#include "products/U_ProdutosDialogo.h"

#include "framework/C_PesquisaGlobal.h"
#include "framework/C_PesquisaGlobal2.h"
#include "platform/core/Exceptions.h"
#include "platform/data/Query.h"
#include "platform/ui/Keys.h"
#include "services/U_KAVRO.h"

core::Variant ValorDaConsulta(const std::string& sql, const TValoresLigados& valores) {
  data::Query q("Data_Base");
  q.SQL().SetText(sql);
  for (const auto& [nome, valor] : valores) q.ParamByName(nome).SetValue(valor);
  q.Open();
  return q.IsEmpty() ? core::Variant::Null() : q.Fields()[0].Value();
}

ui::DBEdit* CampoDaLinha(ui::Form* form, const char* name, ui::DataSourceComponent* source, const char* field,
                         ui::Control* parent) {
  auto* e = ui::New<ui::DBEdit>(form, name);
  e->SetParent(parent != nullptr ? parent : form);
  e->SetDataSource(source);
  e->SetDataField(field);
  return e;
}

ui::DBText* TextoDaLinha(ui::Form* form, const char* name, ui::DataSourceComponent* source, const char* field) {
  auto* t = ui::New<ui::DBText>(form, name);
  t->SetParent(form);
  t->SetDataSource(source);
  t->SetDataField(field);
  return t;
}

ui::Label* Legenda(ui::Form* form, ui::Control* controle, const char* texto) {
  auto* l = ui::New<ui::Label>(form, "lbl" + controle->Name());
  l->SetParent(controle->Parent());
  l->SetCaption(texto);
  l->SetFocusControl(controle);
  return l;
}

ui::Label* Sufixo(ui::Form* form, ui::Control* controle, const char* texto) {
  auto* l = ui::New<ui::Label>(form, "lbl" + controle->Name() + "Sufixo");
  l->SetParent(controle->Parent());
  l->SetCaption(texto);
  return l;
}

ui::SpeedButton* BotaoDoCampo(ui::Form* form, const char* name, ui::DBEdit* campo) {
  auto* b = ui::New<ui::SpeedButton>(form, name);
  b->SetParent(campo->Parent());
  return b;
}

void PesquisaNoCampo(ui::DBEdit* campo, const std::function<core::Variant()>& pesquisa) {
  FocaSePossivel(campo);
  const core::Variant escolhido = pesquisa();
  if (escolhido.IsClear()) return;
  data::Field* f = campo->Field();
  if (f == nullptr) return;
  if (f->GetDataSet().State() == data::dsBrowse) f->GetDataSet().Edit();
  f->SetValue(escolhido);
  if (campo->OnExit) campo->OnExit(campo);
}

void F3ClicaBotao(ui::Word key, ui::SpeedButton* botao) {
  if (key == 114 && botao->Enabled()) botao->Click();
}

ui::SpeedButton* BotaoPesquisa(ui::Form* form, const char* name, ui::DBEdit* campo,
                               std::function<core::Variant()> pesquisa) {
  ui::SpeedButton* b = BotaoDoCampo(form, name, campo);
  b->OnClick = [campo, pesquisa](ui::Component*) { PesquisaNoCampo(campo, pesquisa); };
  campo->OnKeyDown = [b](ui::Component*, ui::Word& key, ui::ShiftState) { F3ClicaBotao(key, b); };
  return b;
}

core::Variant PesquisaGlobal(const std::string& sql, int resultado, bool palavra) {
  if (F_PesquisaGlobal == nullptr) throw core::Exception("The lookup dialog is not loaded");
  F_PesquisaGlobal->Query->Close();
  F_PesquisaGlobal->Query->SQL().SetText(sql);
  F_PesquisaGlobal->ResultField = resultado;
  F_PesquisaGlobal->WordSearch = palavra;
  return F_PesquisaGlobal->Open();
}

core::Variant PesquisaComChave(int chave, const core::Variant& valor, const std::string& sql, int resultado,
                               int campoPadrao, int operadorPadrao) {
  LimpaClausulaIn(chave);
  GravaClausulaIn(chave, valor);
  return F_PesquisaGlobal2->Open(sql, resultado, campoPadrao, operadorPadrao, pgWordSearch);
}
