/*
 * Builds the window shared by the edit forms and takes one row of a borrowed query through change,
 * view, save, delete and close. A change runs from AlteraRegistro through EditaModal to the modal
 * window; if the rights deny it, SaveObjectsNow makes the first activation lock the controls
 * through GuardaObjetos, until RestauraObjetos frees them. Saves and deletes both pass through
 * GravaNaTransacao. MainTable must point to a live query before any of this, and entry 0 of
 * SavedObjects is reserved for the show handler, with the controls after it.
 */
#include "framework/C_DetailGridBase.h"

#include "framework/BarraDeFerramentas.h"
#include "framework/Direitos.h"
#include "framework/TeclaEnter.h"
#include "platform/data/Database.h"
#include "platform/ui/DBCtrls.h"
#include "platform/ui/Dialogs.h"
#include "services/U_KAVRO.h"

TF_DetailGridBase::TF_DetailGridBase(ui::Component* owner, const TDescricaoDetalhe& d) : ui::Form(owner) {
  SetName(d.nome);
  SetCaption(d.legenda);
  SetBorderStyle(d.borda);
  SetPosition(ui::Position::poScreenCenter);
  // Lets the form see a key before the focused control does, which FormKeyPress depends on.
  SetKeyPreview(true);

  Panel_ToolBar = ui::New<ui::Panel>(this, "Panel_ToolBar");
  Panel_ToolBar->SetParent(this);
  Panel_ToolBar->SetAlign(ui::Align::Top);
  Panel_ToolBar->SetHeight(37);
  Panel_ToolBar->SetColor(ui::clWhite);
  Panel_TopToolBar = ui::New<ui::Panel>(this, "Panel_TopToolBar");
  Panel_TopToolBar->SetParent(Panel_ToolBar);
  Panel_TopToolBar->SetAlign(ui::Align::Top);
  Panel_TopToolBar->SetHeight(5);
  ToolBar1 = ui::New<ui::ToolBar>(this, "ToolBar1");
  ToolBar1->SetParent(Panel_ToolBar);
  Bevel_Panel = ui::New<ui::Bevel>(this, "Bevel_Panel");
  Bevel_Panel->SetParent(Panel_ToolBar);
  Bevel_Panel->SetAlign(ui::Align::Bottom);

  const barra::TAparencia aparencia{.plano = true, .mostraDica = true, .destaque = true, .largura = d.larguraBotao};
  if (d.separadores) barra::Separador(this, "Template_Separator1", ToolBar1, ui::ToolButtonStyle::tbsSeparator);
  // B_Novo and B_Grava get no handler here because the derived constructor sets it; B_Sair is
  // complete already.
  B_Novo = barra::Botao(this, "B_Novo", ToolBar1, "&Novo", d.dicaNovo, aparencia);
  B_Grava = barra::Botao(this, "B_Grava", ToolBar1, "&Grava", d.dicaGrava, aparencia);
  if (d.separadores) barra::Separador(this, "Template_Separator2", ToolBar1, ui::ToolButtonStyle::tbsDivider);
  B_Sair = barra::Botao(this, "B_Sair", ToolBar1, "&Sair", d.dicaSair, aparencia,
                        [this](ui::Component* s) { B_SairClick(s); });

  PopupMenu1 = ui::New<ui::PopupMenu>(this, "PopupMenu1");
  Novo1 = PopupMenu1->AddItem("Novo1", "&Novo", ui::ShortCut(ui::VK_INSERT),
                              [this](ui::Component* s) { Novo1Click(s); });
  Grava1 = PopupMenu1->AddItem("Grava1", "&Grava", ui::ShortCut(ui::Key('S'), ui::ssCtrl),
                               [this](ui::Component* s) { Grava1Click(s); });
  N1 = PopupMenu1->AddItem("N1", "-");
  Sair1 = PopupMenu1->AddItem("Sair1", "&Sair", ui::ShortCut(ui::VK_ESCAPE),
                              [this](ui::Component* s) { Sair1Click(s); });
  SetPopupMenu(PopupMenu1);

  PopupMenu2 = ui::New<ui::PopupMenu>(this, "PopupMenu2");
  // The items of this second menu carry shortcuts but no handlers, and the menu is not attached to
  // anything here.
  Adiciona1 = PopupMenu2->AddItem("Adiciona1", "&Adiciona", ui::ShortCut(ui::VK_INSERT));
  Modifica1 = PopupMenu2->AddItem("Modifica1", "&Modifica", d.atalhoModifica);
  Exclui1 = PopupMenu2->AddItem("Exclui1", "&Exclui", ui::ShortCut(ui::VK_DELETE, ui::ssCtrl));

  OnActivate = [this](ui::Component* s) { FormActivate(s); };
  OnKeyPress = [this](ui::Component* s, char32_t& key) { FormKeyPress(s, key); };
}

// Texts are listed in the order Portuguese, Spanish, English. This just registers them: the caller
// adds its own and then calls Translate.
ui::Translator* TF_DetailGridBase::CriaTradutor(const char* nome) {
  auto* t = ui::New<ui::Translator>(this, nome);
  t->AddString("IDS_0", {"Deseja excluir registro?", "Desea borrar el registro?", "Do you delete record?"});
  t->AddString("IDS_1",
               {"Dados alterados. Deseja gravar o registro?", "Desea gravar el registro?", "Do you save record?"});
  t->AddCaption("Novo1", {"&Novo", "&Nuevo", "&New"});
  t->AddCaption("Sair1", {"&Sair", "&Salir", "E&xit"});
  t->AddCaption("Adiciona1", {"&Adiciona", "&Añade", "&Adds"});
  t->AddCaption("Exclui1", {"&Exclui", "&Borra", "&Delete"});
  return t;
}

void TF_DetailGridBase::LeDireitosDoUsuario() {
  // The rights are read whole before a flag changes, so an error here leaves the three flags as
  // they were.
  const direitos::TDireitos d = direitos::LeDireitos();
  NO_Insert = d.NO_Insert;
  NO_Update = d.NO_Update;
  NO_Delete = d.NO_Delete;
}

void TF_DetailGridBase::RestauraObjetos() {
  for (size_t i = 0; i < SavedObjects.size(); ++i) {
    TSavedObject& s = SavedObjects[i];
    // Entry 0 holds no control, so it must not reach the casts below.
    if (i == 0) {
      if (s.OnShow) OnShow = s.OnShow;
      continue;
    }
    // The kept class name chooses the cast, so these names must match the ones GuardaObjetos
    // stores.
    if (s.SavedClass == "TSpeedButton") {
      static_cast<ui::SpeedButton*>(s.SavedObject)->SetEnabled(s.Enabled);
    } else if (s.SavedClass == "TMenuItem") {
      static_cast<ui::MenuItem*>(s.SavedObject)->SetEnabled(s.Enabled);
    } else if (s.SavedClass == "TDBGrid") {
      static_cast<ui::Control*>(s.SavedObject)->SetReadOnly(s.ReadOnly);
    }
  }
  // An empty list makes the next GuardaObjetos record fresh states.
  SavedObjects.clear();
  SaveObjectsNow = false;
}

// Keeps each control's state once. A second denied change before the next
// NovoRegistro finds the controls already disabled: keeping them again would
// make NovoRegistro give back disabled buttons, so the first kept states stay
// and only controls not kept yet are added.
void TF_DetailGridBase::GuardaObjetos() {
  // Reserves entry 0 before any control is pushed; otherwise the first control would be taken for
  // the show handler.
  if (SavedObjects.empty()) SavedObjects.emplace_back();
  // An empty handler must not replace the one kept by an earlier denied change.
  if (OnShow) SavedObjects[0].OnShow = OnShow;
  OnShow = nullptr;
  auto jaGuardado = [this](ui::Component* c) {
    for (size_t i = 1; i < SavedObjects.size(); ++i)
      if (SavedObjects[i].SavedObject == c) return true;
    return false;
  };
  for (int i = 0; i < ComponentCount(); ++i) {
    ui::Component* c = Components(i);
    const std::string classe = c->ClassName();
    if (classe == "TSpeedButton" && c != B_Sair) {
      auto* b = static_cast<ui::SpeedButton*>(c);
      // The state is read before the control is disabled; in the other order it would be kept as
      // disabled.
      if (!jaGuardado(c)) SavedObjects.push_back({c, classe, b->Enabled(), false, {}});
      b->SetEnabled(false);
    } else if (classe == "TMenuItem" && c != Sair1) {
      auto* m = static_cast<ui::MenuItem*>(c);
      if (!jaGuardado(c)) SavedObjects.push_back({c, classe, m->Enabled(), false, {}});
      m->SetEnabled(false);
    } else if (classe == "TDBGrid") {
      auto* g = static_cast<ui::Control*>(c);
      if (!jaGuardado(c)) SavedObjects.push_back({c, classe, false, g->ReadOnly(), {}});
      g->SetReadOnly(true);
    }
  }
  // Later activations of the same showing then leave the controls alone.
  SaveObjectsNow = false;
}

void TF_DetailGridBase::CancelaSeEditando() {
  if (Editando()) MainTable->Cancel();
}

void TF_DetailGridBase::EditaModal(const std::function<void()>& poeNaLinha) {
  // A failure remembered from an earlier showing must not count as the first of two in this one.
  falhaAoFechar_.clear();
  try {
    poeNaLinha();
    ShowModal();
  } catch (...) {
    // If the error came before the first activation the request would still be set, and a later
    // view would lock its controls.
    SaveObjectsNow = false;
    CancelaSeEditando();
    throw;
  }
  // A window closed without saving can leave the row in edit; this returns it to its former
  // values.
  CancelaSeEditando();
}

void TF_DetailGridBase::DevolveOnShow() {
  // The handler is restored just when the form has none, so one assigned since then is kept. The
  // copy in entry 0 stays.
  if (!OnShow && !SavedObjects.empty() && SavedObjects[0].OnShow) OnShow = SavedObjects[0].OnShow;
}

void TF_DetailGridBase::AlteraRegistro(data::Query& MTable) {
  MainTable = &MTable;
  LeDireitosDoUsuario();
  DevolveOnShow();
  // Just requests the lock, which FormActivate carries out. The row still enters edit when the
  // change is denied, and EditaModal cancels it after closing.
  SaveObjectsNow = NO_Update;
  EditaModal([this] { Altera(); });
}

// A view after a denied change would otherwise show the window without its
// show logic, with the detail data it prepared for the earlier row.
void TF_DetailGridBase::MostraSemGravar(bool devolveEstados) {
  falhaAoFechar_.clear();
  DevolveOnShow();
  ui::Control* const botoes[] = {B_Grava, B_Novo};
  ui::MenuItem* const itens[] = {Grava1, Novo1};
  // Buttons fill positions 0 and 1, menu items 2 and 3, so Novo1, itens[1], gets estados[2 + 1]
  // back.
  const bool estados[] = {B_Grava->Enabled(), B_Novo->Enabled(), Grava1->Enabled(), Novo1->Enabled()};
  for (auto* b : botoes) b->SetEnabled(false);
  for (auto* m : itens) m->SetEnabled(false);
  // Runs after a normal close and after an error alike. With devolveEstados false all four end up
  // enabled, whatever they were before.
  auto devolve = [&] {
    for (int i = 0; i < 2; ++i) {
      botoes[i]->SetEnabled(devolveEstados ? estados[i] : true);
      itens[i]->SetEnabled(devolveEstados ? estados[2 + i] : true);
    }
  };
  try {
    ShowModal();
  } catch (...) {
    devolve();
    throw;
  }
  devolve();
}

void TF_DetailGridBase::GravaNaTransacao(bool excluindo) {
  data::Database& db = *MainTable->GetDatabase();
  // Joins a transaction the caller has already opened, but the commit or rollback below then ends
  // that one too, with the caller's earlier work in it.
  if (!db.InTransaction()) db.StartTransaction();
  try {
    if (excluindo)
      MainTable->Delete();
    else
      MainTable->Post();
    MainTable->ApplyUpdates();
    // Called after the row is written and before the commit, so an exception from the callback
    // undoes the row as well.
    if (OnCommit) OnCommit(excluindo);
    // Tested again because the callback may have ended the transaction itself.
    if (db.InTransaction()) db.Commit();
  } catch (...) {
    if (db.InTransaction()) db.Rollback();
    // A failed delete brings the row back; a failed save returns it to edit so the user can
    // correct it and try again.
    if (excluindo)
      Cancela();
    else
      Altera();
    throw;
  }
  // Stays outside the try: the data is committed by now, and an error here must not enter the
  // rollback path. On failure the cache is still uncleared when the handler above needs it.
  MainTable->CommitUpdates();
}

void TF_DetailGridBase::Altera() { MainTable->Edit(); }

// Also answers for a form that has no query yet, so callers need no null test.
bool TF_DetailGridBase::Editando() const {
  return MainTable != nullptr && (MainTable->Editing());
}

void TF_DetailGridBase::Cancela() { MainTable->CancelUpdates(); }

void TF_DetailGridBase::SaiDoControle(ui::Control* ativo) {
  auto* edit = dynamic_cast<ui::DBEdit*>(ativo);
  ui::NotifyEvent onExit;
  if (edit != nullptr) {
    onExit = edit->OnExit;
    // Taken off while the focus leaves, then called by hand below, so the exit handler runs once
    // and not twice.
    edit->OnExit = nullptr;
  }
  auto devolve = [&] {
    if (edit != nullptr) edit->OnExit = onExit;
    // Applies to any control that had the focus, not just to an edit, and on the error path too.
    if (ativo != nullptr && ativo->CanFocus()) SetActiveControl(ativo);
  };
  try {
    SetActiveControl(nullptr);
    if (onExit) onExit(edit);
  } catch (...) {
    devolve();
    throw;
  }
  devolve();
}

void TF_DetailGridBase::PerguntaAoFechar(ui::CloseAction& action, const std::string& pergunta,
                                         const std::function<void()>& grava) {
  // Closes without asking if the query caches no updates. Otherwise either sign is enough: a
  // change already posted to the cache, or a current row that differs without having been posted.
  if (!MainTable->CachedUpdates() || (!MainTable->UpdatesPending() && !RegistroAlterado(MainTable))) return;
  switch (ui::MessageDlg(pergunta, ui::MsgType::Confirmation, ui::mbYesNoCancel)) {
    case ui::mrCancel:
      falhaAoFechar_.clear();
      action = ui::caNone;
      break;
    case ui::mrYes:
      PassoAoFechar(pergunta, grava);  // an error keeps the form open and reaches the error form
      break;
    // Takes No and any other answer that is neither Yes nor Cancel, and discards the cached
    // changes.
    default:
      falhaAoFechar_.clear();
      Cancela();
      break;
  }
}

// Keeps a save that cannot succeed from holding the window open forever. If question P fails with
// error E, "P\nE" is remembered and E goes on; the same pair at the next close raises
// EModalAbandoned instead. A different error F replaces the memory and is raised normally.
void TF_DetailGridBase::PassoAoFechar(const std::string& passo, const std::function<void()>& faz) {
  try {
    faz();
  } catch (const ui::EModalAbandoned&) {
    throw;
  } catch (const std::exception& e) {
    // A silent abort gets a fixed text, so repeated ones compare equal and the final message still
    // says something.
    const bool silenciosa = dynamic_cast<const core::EAbort*>(&e) != nullptr;
    const std::string erro = silenciosa ? std::string("o registro não foi gravado.") : std::string(e.what());
    if (falhaAoFechar_ == passo + '\n' + erro) {
      falhaAoFechar_.clear();
      throw ui::EModalAbandoned("Não foi possível fechar o formulário: " + erro);
    }
    falhaAoFechar_ = passo + '\n' + erro;
    throw;
  }
  falhaAoFechar_.clear();
}

// The class library's activation brings the form to the front again first;
// a headless form is in front already.
void TF_DetailGridBase::FormActivate(ui::Component*) {
  // Acts just on the first activation after a denied change, since GuardaObjetos clears the flag.
  if (!SaveObjectsNow) return;
  GuardaObjetos();
}

void TF_DetailGridBase::FormKeyPress(ui::Component*, char32_t& key) { tecla::EnterAvanca(*this, key); }

// Close fires OnClose, so the derived form's question about unsaved changes still comes.
void TF_DetailGridBase::B_SairClick(ui::Component*) { Close(); }

// The menu items go through the buttons, so the handlers that the derived form put on them serve
// menu and toolbar alike.
void TF_DetailGridBase::Novo1Click(ui::Component*) { B_Novo->Click(); }

void TF_DetailGridBase::Grava1Click(ui::Component*) { B_Grava->Click(); }

void TF_DetailGridBase::Sair1Click(ui::Component*) { B_Sair->Click(); }
