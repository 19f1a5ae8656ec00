#include "framework/C_DetailGrid2.h"

#include "platform/ui/DBCtrls.h"
#include "platform/ui/Dialogs.h"

namespace {

const TDescricaoDetalhe kDescricao2 = {
    "F_DetailGrid2", "F_DetailGrid2", ui::BorderStyle::bsSizeable, 76, "Grava e insere um novo registro",
    "Grava e fecha a tela", "Fechar a tela", false, ui::ShortCut(ui::VK_RETURN, ui::ssAlt)};

}  // namespace

TF_DetailGrid2::TF_DetailGrid2(ui::Component* owner) : TF_DetailGridBase(owner, kDescricao2) {
  B_Novo->OnClick = [this](ui::Component* s) { B_NovoClick(s); };
  B_Grava->OnClick = [this](ui::Component* s) { B_GravaClick(s); };

  // The messages are held for translation, but this form shows them in
  // Portuguese; only four menu items follow the language.
  siLang_F_DetailGrid2 = CriaTradutor("siLang_F_DetailGrid2");
  siLang_F_DetailGrid2->Translate();

  OnClose = [this](ui::Component* s, ui::CloseAction& a) { FormClose(s, a); };
  OnCreate = [this](ui::Component* s) { FormCreate(s); };
  OnShow = [this](ui::Component* s) { FormShow(s); };
}

// --- Operations for the browse form ------------------------------------------------

void TF_DetailGrid2::NovoRegistro(data::Query& MTable) {
  LeDireitosDoUsuario();
  RestauraObjetos();
  MainTable = &MTable;
  EditaModal([this] { Novo(); });
}

void TF_DetailGrid2::ConsultaRegistro(data::Query& MTable) {
  MainTable = &MTable;
  MostraSemGravar(false);
}

void TF_DetailGrid2::ExcluiRegistro(data::Query& MTable) {
  if (ui::MessageDlg("Deseja excluir registro?", ui::MsgType::Confirmation, ui::mbYesNo) != ui::mrYes) return;
  MainTable = &MTable;
  GravaNaTransacao(true);
}

// --- Operations for descendants ------------------------------------------------------

void TF_DetailGrid2::Novo() { MainTable->Insert(); }

void TF_DetailGrid2::Grava() {
  ExecutaOnExit();
  GravaNaTransacao(false);
}

void TF_DetailGrid2::ExecutaOnExit() {
  ui::Control* ativo = ActiveControl();
  if (dynamic_cast<ui::DBEdit*>(ativo) != nullptr) SaiDoControle(ativo);
}

// --- Handlers ---------------------------------------------------------------------------

void TF_DetailGrid2::FormCreate(ui::Component*) {
  OnCommit = [](bool) {};
  OnCancel = [] {};
}

void TF_DetailGrid2::FormShow(ui::Component*) {
  // Focusing is a courtesy: a field the descendant left unset or that
  // cannot take the focus leaves it where it is.
  try {
    if (FirstTabField != nullptr && FirstTabField->Enabled() && FirstTabField->CanFocus())
      SetActiveControl(FirstTabField);
  } catch (const std::exception&) {
  }
}

// The text still pending in a focused edit counts as a change too: without
// the flush, closing right after typing would drop it without asking.
void TF_DetailGrid2::FormClose(ui::Component*, ui::CloseAction& action) {
  if (MainTable == nullptr || NO_Update) return;
  if (Editando()) ExecutaOnExit();
  PerguntaAoFechar(action, "Dados alterados. Deseja gravar o registro?", [this] { Grava(); });
}

void TF_DetailGrid2::B_NovoClick(ui::Component* sender) {
  Grava();
  Novo();
  if (OnShow) OnShow(sender);
}

void TF_DetailGrid2::B_GravaClick(ui::Component*) {
  Grava();
  Close();
}
