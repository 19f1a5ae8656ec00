/*
 * Gives the product dialogs their control factories, lookups and row-marking loop. A lookup
 * button's click, or F3 in its field, reaches PesquisaNoCampo, which runs the search, writes the
 * chosen value into the bound field and then calls the field's own exit handler. Searches run in
 * shared dialog objects, so each call sets them up anew. The marking functions walk a dataset once
 * with its controls disabled and post only the rows that change.
 */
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
  // A row whose first column is Null gives the same result as no row, so callers cannot tell the
  // two apart.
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
  // The control needs its name and parent before this call, since both are read here: "edtEmpresa"
  // gives "lbledtEmpresa".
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
  // A cancelled search leaves the field as it was and skips the exit step.
  if (escolhido.IsClear()) return;
  data::Field* f = campo->Field();
  if (f == nullptr) return;
  // A dataset in browse state must enter edit before a field is written; one already editing or
  // inserting keeps its state.
  if (f->GetDataSet().State() == data::dsBrowse) f->GetDataSet().Edit();
  f->SetValue(escolhido);
  // The exit handler is called directly so that a picked code is resolved at once, as a typed one
  // is on leaving the field. It may raise EAbort, which passes through to the click.
  if (campo->OnExit) campo->OnExit(campo);
}

void F3ClicaBotao(ui::Word key, ui::SpeedButton* botao) {
  if (key == 114 && botao->Enabled()) botao->Click();
}

ui::SpeedButton* BotaoPesquisa(ui::Form* form, const char* name, ui::DBEdit* campo,
                               std::function<core::Variant()> pesquisa) {
  ui::SpeedButton* b = BotaoDoCampo(form, name, campo);
  b->OnClick = [campo, pesquisa](ui::Component*) { PesquisaNoCampo(campo, pesquisa); };
  // This assignment replaces a key handler the field already had.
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
  // Emptying the set first keeps values of an earlier lookup out: with product 184 left beside
  // 185, a statement using IN would match both.
  LimpaClausulaIn(chave);
  GravaClausulaIn(chave, valor);
  return F_PesquisaGlobal2->Open(sql, resultado, campoPadrao, operadorPadrao, pgWordSearch);
}

ui::PopupMenu* MenuDeBotoes(ui::Form* form, ui::Control* controle, const std::vector<TEntradaMenu>& itens) {
  auto* menu = ui::New<ui::PopupMenu>(form, ("pm" + controle->Name()).c_str());
  int n = 0;
  for (const TEntradaMenu& e : itens) {
    // The lambda captures this pointer by value because it outlives both the loop variable and the
    // caller's list.
    ui::SpeedButton* b = e.botao;
    menu->AddItem(controle->Name() + "Item" + std::to_string(++n), e.legenda, e.atalho, [b](ui::Component*) {
      if (b->Enabled()) b->Click();
    });
  }
  controle->SetPopupMenu(menu);
  return menu;
}

ui::DBCheckBox* CaixaDaLinha(ui::Form* form, const char* name, ui::Control* parent, ui::DataSourceComponent* source,
                             const char* field, const char* caption) {
  auto* c = ui::New<ui::DBCheckBox>(form, name);
  c->SetParent(parent);
  c->SetCaption(caption);
  c->SetValueChecked("1");
  c->SetValueUnchecked("0");
  c->SetDataSource(source);
  c->SetDataField(field);
  return c;
}

void MarcaLinhas(data::DataSet& linhas, const std::string& campo, ui::ProgressBar& barra,
                 const std::function<int(const data::DataSet& linha, std::string& ultimo)>& valor) {
  if (!linhas.Active() || linhas.IsEmpty()) return;
  barra.Min = 0;
  // Positions run from 0, so five rows give a maximum of 4, reached on the last row.
  barra.Max = linhas.RecordCount() - 1;
  barra.SetPosition(0);
  std::string ultimo = "0";
  int indice = 0;
  linhas.DisableControls();
  try {
    for (linhas.First(); !linhas.Eof(); linhas.Next()) {
      const int novo = valor(linhas, ultimo);
      if (novo != linhas.FieldByName(campo).AsInteger()) {
        linhas.Edit();
        linhas.FieldByName(campo).SetAsInteger(novo);
        linhas.Post();
      }
      barra.SetPosition(indice++);
    }
  } catch (...) {
    // Both ways out re-enable the controls; an error in valor or Post would otherwise leave the
    // grid frozen. The cursor stays where the walk ended.
    linhas.EnableControls();
    throw;
  }
  linhas.EnableControls();
}

void InverteMarcas(data::DataSet& linhas, const std::string& campo, const std::string& chave, ui::ProgressBar& barra) {
  MarcaLinhas(linhas, campo, barra, [&](const data::DataSet& d, std::string& ultimo) {
    const int atual = d.FieldByName(campo).AsInteger();
    const std::string valor = d.FieldByName(chave).AsString();
    // Returning the current value makes MarcaLinhas skip the row. Keys 10, 10, 11 with marks 0, 0,
    // 1 become 1, 0, 0: the second 10 is left alone. Only neighbours are compared, so with keys
    // 10, 11, 10 the last row is toggled too, and the row order matters.
    if (valor == ultimo) return atual;
    ultimo = valor;
    return atual == 1 ? 0 : 1;
  });
}
