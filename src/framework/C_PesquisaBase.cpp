/*
 * Supplies the pieces from which lookup dialogs are assembled and the steps they run. A descendant
 * calls the builders in its own order, but a parent must come before its children: the toolbar
 * before its buttons, Panel1 before the search edit and button, DataSource1 before the grid.
 * Escolhe then prepares the rows, shows the form modally and reads the chosen field, while the OK
 * and Cancel handlers only set the modal result that ends the show.
 */
#include "framework/C_PesquisaBase.h"

#include <utility>

#include "framework/BarraDeFerramentas.h"
#include "platform/core/Exceptions.h"
#include "platform/ui/Keys.h"

TF_PesquisaBase::TF_PesquisaBase(ui::Component* owner, const std::string& name) : ui::Form(owner) {
  SetName(name);
  SetCaption("Pesquisa ");
  SetPosition(ui::Position::poScreenCenter);
}

TF_PesquisaBase::~TF_PesquisaBase() = default;

void TF_PesquisaBase::CriaBarra() {
  Panel_ToolBar = ui::New<ui::Panel>(this, "Panel_ToolBar");
  Panel_ToolBar->SetParent(this);
  Panel_ToolBar->SetColor(ui::clWhite);
  Panel_ToolBar->SetAlign(ui::Align::Top);
  B_OK = barra::Botao(this, "B_OK", Panel_ToolBar, "&OK", {}, {}, [this](ui::Component* s) { B_OKClick(s); });
  B_Cancela = barra::Botao(this, "B_Cancela", Panel_ToolBar, "&Cancela", {}, {},
                           [this](ui::Component* s) { B_CancelaClick(s); });
}

// Fills the same botaoPesquisa_ as CriaBotaoPesquisa, so the builder called last decides which
// button MostraPesquisa shows or hides.
ui::SpeedButton* TF_PesquisaBase::CriaBotaoLocaliza(ui::NotifyEvent aoClicar) {
  auto* botao = barra::Botao(this, "B_Localiza", Panel_ToolBar, "&Localizar", "Localiza um registro", {},
                             std::move(aoClicar));
  botao->SetEnabled(false);
  botaoPesquisa_ = botao;
  return botao;
}

void TF_PesquisaBase::CriaPainel() {
  Panel1 = ui::New<ui::Panel>(this, "Panel1");
  Panel1->SetParent(this);
  Panel1->SetAlign(ui::Align::Top);
}

void TF_PesquisaBase::CriaTexto() {
  Word_Search = ui::New<ui::Edit>(this, "Word_Search");
  Word_Search->SetParent(Panel1);
}

ui::SpeedButton* TF_PesquisaBase::CriaBotaoPesquisa(ui::NotifyEvent aoClicar) {
  auto* botao = barra::Botao(this, "B_Pesquisa", Panel1, "&Pesquisar", {}, {}, std::move(aoClicar));
  botaoPesquisa_ = botao;
  return botao;
}

ui::DBGrid* TF_PesquisaBase::CriaGrade(std::function<void(ui::DBGridColumn&)> aoClicarTitulo) {
  auto* grade = ui::New<ui::DBGrid>(this, "DBGrid1");
  grade->SetParent(this);
  grade->SetAlign(ui::Align::Client);
  grade->SetReadOnly(true);
  grade->Options.Editing = false;
  grade->SetDataSource(DataSource1);
  grade->OnTitleClick = std::move(aoClicarTitulo);
  // The grid is read-only, so a double click is free to mean the same as OK.
  grade->OnDblClick = [this](ui::Component* s) { B_OKClick(s); };
  return grade;
}

ui::MenuItem* TF_PesquisaBase::CriaMenuForm(const std::string& nomeItem, const std::string& legenda,
                                            ui::NotifyEvent pesquisa, ui::Control& alvo) {
  PopupMenu1 = ui::New<ui::PopupMenu>(this, "PopupMenu1");
  // Kept so that MostraPesquisa can switch the F3 entry off; a hidden button alone would leave the
  // shortcut working.
  itemPesquisa_ = PopupMenu1->AddItem(nomeItem, legenda, ui::ShortCut(ui::VK_F3), std::move(pesquisa));
  OK1 = PopupMenu1->AddItem("OK1", "OK", ui::ShortCut(ui::VK_RETURN), [this](ui::Component* s) { B_OKClick(s); });
  Cancela1 = PopupMenu1->AddItem("Cancela1", "Cancela", ui::ShortCut(ui::VK_ESCAPE),
                                 [this](ui::Component* s) { B_CancelaClick(s); });
  alvo.SetPopupMenu(PopupMenu1);
  return itemPesquisa_;
}

ui::MenuItem* TF_PesquisaBase::CriaMenuPesquisa(const std::string& nomeItem, const std::string& legenda,
                                                ui::NotifyEvent pesquisa, ui::Control& alvo) {
  PopupMenu2 = ui::New<ui::PopupMenu>(this, "PopupMenu2");
  ui::MenuItem* item = PopupMenu2->AddItem(nomeItem, legenda, ui::ShortCut(ui::VK_RETURN), std::move(pesquisa));
  alvo.SetPopupMenu(PopupMenu2);
  return item;
}

void TF_PesquisaBase::B_OKClick(ui::Component*) { SetModalResult(ui::mrOk); }

void TF_PesquisaBase::B_CancelaClick(ui::Component*) { SetModalResult(ui::mrCancel); }

// Needs Panel1, one of the two search buttons and the menu from CriaMenuForm to exist already,
// since none of the pointers is checked.
void TF_PesquisaBase::MostraPesquisa(bool mostra) {
  botaoPesquisa_->SetVisible(mostra);
  Panel1->SetVisible(mostra);
  itemPesquisa_->SetEnabled(mostra);
}

void TF_PesquisaBase::FocaInicio(bool naPesquisa, ui::Control& grade) {
  if (naPesquisa && Word_Search->CanFocus()) {
    Word_Search->SetFocus();
    Word_Search->SelectAll();
  } else if (grade.CanFocus()) {
    grade.SetFocus();
  }
}

// With 1 row the dialog closes as OK; with 5 the first becomes current and the abort stops the
// caller's remaining steps; with 0 the caller simply goes on.
void TF_PesquisaBase::ConfereEncontradas(data::DataSet& linhas, ui::Component* sender) {
  const int encontradas = linhas.RecordCount();
  if (encontradas == 1) {
    B_OKClick(sender);
  } else if (encontradas > 1) {
    linhas.First();
    throw core::EAbort();
  }
}

core::Variant TF_PesquisaBase::Escolhe(data::DataSet& linhas, int ResultField, const std::function<void()>& prepara) {
  core::Variant resultado = core::Variant::Null();
  try {
    prepara();
    // ResultField counts from 1 and Fields from 0, so 1 reads Fields()[0]. The value is not
    // range-checked and must name an existing field. It is read before the rows are closed.
    if (ShowModal() == ui::mrOk) resultado = linhas.Fields()[ResultField - 1].Value();
  } catch (...) {
    // Closes the rows on the error path too, then passes the same error on.
    linhas.Close();
    throw;
  }
  linhas.Close();
  return resultado;
}
