/*
 * Runs the modal edit form on the current row of a query lent by the browse form. The operations
 * here set MainTable and leave the modal showing, transaction and closing question to
 * TF_DetailGridBase. The button handlers and FormClose flush the focused edit before they save or
 * look for changes, because Grava itself posts just what the fields already hold.
 */
#include "framework/C_DetailGrid5.h"

#include "framework/OrdenacaoSQL.h"
#include "platform/ui/Dialogs.h"
#include "platform/ui/Keys.h"

namespace {

// The values are positional and must follow the member order of TDescricaoDetalhe. The true asks
// the base for the two separators that the constructor below looks up by name.
const TDescricaoDetalhe kDescricao5 = {
    "F_DetailGrid5", "F_DetailGrid5", ui::BorderStyle::bsSingle, 65, "Gravar e inserir um registro",
    "Gravar e fechar a tela", "Fechar a janela", true, ui::ShortCut(ui::VK_RETURN)};

}  // namespace

TF_DetailGrid5::TF_DetailGrid5(ui::Component* owner) : TF_DetailGridBase(owner, kDescricao5) {
  Template_Separator1 = Find<ui::ToolButton>("Template_Separator1");
  Template_Separator2 = Find<ui::ToolButton>("Template_Separator2");
  B_Novo->OnClick = [this](ui::Component* s) { B_NovoClick(s); };
  B_Grava->OnClick = [this](ui::Component* s) { B_GravaClick(s); };

  siLang_F_DetailGrid5 = CriaTradutor("siLang_F_DetailGrid5");
  // CriaTradutor registers texts and menu captions; the two buttons are added before Translate so
  // that it covers them as well.
  siLang_F_DetailGrid5->AddCaption("B_Novo", {"&Novo", "&Nuevo", "&New"});
  siLang_F_DetailGrid5->AddCaption("B_Sair", {"&Sair", "&Salir", "E&xit"});
  siLang_F_DetailGrid5->Translate();

  OnClose = [this](ui::Component* s, ui::CloseAction& a) { FormClose(s, a); };
  OnCreate = [this](ui::Component* s) { FormCreate(s); };
  OnShow = [this](ui::Component* s) { FormShow(s); };
}

// --- Operations for the browse form ------------------------------------------------

void TF_DetailGrid5::NovoRegistro(data::Query& MTable) {
  MainTable = &MTable;
  LeDireitosDoUsuario();
  // Undoes the lock of an earlier denied change before the form is shown, so the new record starts
  // with its buttons and show handler back.
  RestauraObjetos();
  EditaModal([this] { Novo(); });
}

void TF_DetailGrid5::ConsultaRegistro(data::Query& MTable) {
  MainTable = &MTable;
  MostraSemGravar(true);
}

void TF_DetailGrid5::ExcluiRegistro(data::Query& MTable, bool Pergunta, int Retorno) {
  // The user's answer replaces the Retorno passed in; without the question the caller's Retorno
  // decides.
  if (Pergunta)
    Retorno = ui::MessageDlg(siLang_F_DetailGrid5->GetText("IDS_0"), ui::MsgType::Confirmation, ui::mbYesNo);
  if (Retorno != ui::mrYes) return;
  MainTable = &MTable;
  GravaNaTransacao(true);
}

// --- Operations for descendants ------------------------------------------------------

void TF_DetailGrid5::Novo() { MainTable->Insert(); }

void TF_DetailGrid5::Grava() { GravaNaTransacao(false); }

void TF_DetailGrid5::ExecutaOnExit() { SaiDoControle(ActiveControl()); }

void TF_DetailGrid5::CliqueTitulo(ui::DBGridColumn* Column) {
  ordenacao::OrdenaQueryPorCampo(ordenacao::QueryDaColuna(*Column), Column->FieldName, {},
                                 ordenacao::TMarcaWhere::SemOrderBy);
}

// --- Handlers ---------------------------------------------------------------------------

void TF_DetailGrid5::FormCreate(ui::Component*) {
  // Overwrites both callbacks, so a descendant must install its own after this has run.
  OnCommit = [](bool) {};
  OnCancel = [] {};
  FirstTabField = ActiveControl();
}

void TF_DetailGrid5::FormShow(ui::Component*) {
  if (FirstTabField != nullptr && FirstTabField->CanFocus()) SetActiveControl(FirstTabField);
}

void TF_DetailGrid5::FormClose(ui::Component*, ui::CloseAction& action) {
  if (MainTable == nullptr || NO_Update) return;
  // Must come before the question, which looks for changes in the row and would miss text still
  // pending in the edit.
  if (Editando()) ExecutaOnExit();
  PerguntaAoFechar(action, siLang_F_DetailGrid5->GetText("IDS_1"), [this] { Grava(); });
}

void TF_DetailGrid5::B_NovoClick(ui::Component* sender) {
  ExecutaOnExit();
  Grava();
  Novo();
  // Prepares the window again for the new row. The handler is empty after a denied change, hence
  // the test.
  if (OnShow) OnShow(sender);
}

void TF_DetailGrid5::B_GravaClick(ui::Component*) {
  // An error in either of the first two steps skips Close, so the form stays open with the row.
  ExecutaOnExit();
  Grava();
  Close();
}
