// C_DetailGridBase: what the modal edit forms of both generations share
// (TF_DetailGrid5 in C_DetailGrid5, TF_DetailGrid2 in C_DetailGrid2): the
// toolbar and menus built from a form description, the edited dataset and
// the user's rights, the read-only mode of a denied change, the change
// operation, the transaction of a save or a delete and the close question.
// The form never owns the records it edits: it works on the current row of
// the browse form's query. UI thread only.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "platform/data/Query.h"
#include "platform/ui/Form.h"
#include "platform/ui/Keys.h"
#include "platform/ui/Menus.h"
#include "platform/ui/StdCtrls.h"
#include "platform/ui/Translation.h"

//! One kept control state of the read-only mode.
struct TSavedObject {
  ui::Component* SavedObject = nullptr;
  std::string SavedClass;
  bool Enabled = false;
  bool ReadOnly = false;
  ui::NotifyEvent OnShow;  //!< entry 0 only: the form's own show handler
};

//! What the form descriptions of the two edit bases set differently.
struct TDescricaoDetalhe {
  const char* nome;
  const char* legenda;
  ui::BorderStyle borda;
  int larguraBotao;
  const char* dicaNovo;
  const char* dicaGrava;
  const char* dicaSair;
  //! Template_Separator1 before B_Novo and the divider Template_Separator2 before B_Sair.
  bool separadores;
  ui::ShortCutValue atalhoModifica;
};

//! The part the edit bases TF_DetailGrid5 and TF_DetailGrid2 share: the
//! toolbar and menus, the edited dataset and the rights, the read-only mode
//! of a denied change, the change operation, and the transaction of a save
//! or a delete. Each generation adds its new, view, delete and save
//! operations and its form handlers.
class TF_DetailGridBase : public ui::Form {
 public:
  UI_CLASS_NAME("TF_DetailGridBase")
  //! The commit callback: called inside the save's or delete's transaction,
  //! after the cached updates are applied and before the commit; the argument
  //! says whether the row is being deleted. A raise rolls the work back.
  using TOnCommit = std::function<void(bool excluindo)>;
  using TOnCancel = std::function<void()>;

  ui::Panel* Panel_ToolBar;
  ui::Panel* Panel_TopToolBar;
  ui::ToolBar* ToolBar1;
  ui::Bevel* Bevel_Panel;
  ui::SpeedButton* B_Novo;
  ui::SpeedButton* B_Grava;
  ui::SpeedButton* B_Sair;
  ui::PopupMenu* PopupMenu1;
  ui::MenuItem* Novo1;
  ui::MenuItem* Grava1;
  ui::MenuItem* N1;
  ui::MenuItem* Sair1;
  ui::PopupMenu* PopupMenu2;
  ui::MenuItem* Adiciona1;
  ui::MenuItem* Modifica1;
  ui::MenuItem* Exclui1;

  //! The browse form's dataset being edited; set by every registro operation.
  data::Query* MainTable = nullptr;
  int ButtonResult = 0;
  //! The control that receives the focus when the form is shown.
  ui::Control* FirstTabField = nullptr;
  bool NO_Insert = false;
  bool NO_Update = false;
  bool NO_Delete = false;
  TOnCommit OnCommit;
  TOnCancel OnCancel;

  //! Reads the rights, puts the current row of MTable into edit and shows the
  //! form modally, read-only when changes are denied; a row still being
  //! edited when the form closes is cancelled. Errors of the rights query
  //! propagate and the form is not shown.
  void AlteraRegistro(data::Query& MTable);
  void Altera();
  //! Cancels every cached update of MainTable (and a pending edit or insert).
  void Cancela();

  //! Enters the read-only mode when AlteraRegistro asked for it.
  void FormActivate(ui::Component* sender);
  //! Enter: a data grid moves to its next column (wrapping), a memo takes the
  //! line break, any other control passes the focus on.
  void FormKeyPress(ui::Component* sender, char32_t& key);
  void B_SairClick(ui::Component* sender);
  void Novo1Click(ui::Component* sender);
  void Grava1Click(ui::Component* sender);
  void Sair1Click(ui::Component* sender);

  //! Number of used entries of the read-only store (entry 0 included); 0 when
  //! the form is not in read-only mode.
  int SavedObjectsCount() const { return static_cast<int>(SavedObjects.size()); }

 protected:
  TF_DetailGridBase(ui::Component* owner, const TDescricaoDetalhe& descricao);

  //! Creates the translation component nome holding the delete question
  //! IDS_0, the close question IDS_1 and the captions of Novo1, Sair1,
  //! Adiciona1 and Exclui1; the caller adds its own captions and translates.
  ui::Translator* CriaTradutor(const char* nome);
  void LeDireitosDoUsuario();
  //! Gives every control kept by the read-only mode its state back and ends the mode.
  void RestauraObjetos();
  //! Runs poeNaLinha (an insert or edit of MainTable) and shows the form
  //! modally; a row still in insert or edit afterwards is cancelled, also
  //! when either step raises.
  void EditaModal(const std::function<void()>& poeNaLinha);
  //! Shows the form modally with B_Grava, B_Novo, Grava1 and Novo1 disabled;
  //! afterwards each gets its own former state back (devolveEstados) or all
  //! four are enabled. A show handler taken away by a read-only show is put
  //! back first, so the show logic prepares the viewed row.
  void MostraSemGravar(bool devolveEstados);
  //! Posts (or deletes) the current row of MainTable inside a transaction
  //! started unless one is open: apply, OnCommit(excluindo), commit whatever
  //! transaction is open, clear the cache. Any error rolls back, puts the row
  //! back into edit (save) or cancels the cached updates so the row comes
  //! back (delete), and propagates.
  void GravaNaTransacao(bool excluindo);
  //! Makes no control active, so that ativo (when a data-aware edit) writes
  //! its text into its field, runs the edit's exit handler once, and gives
  //! the edit its handler and ativo the focus back, also on error.
  void SaiDoControle(ui::Control* ativo);
  //! The close question: when MainTable uses cached updates and has updates
  //! pending or a changed row, asks pergunta: Cancel keeps the form open, Yes
  //! runs grava (an error keeps it open), No cancels the cached updates. Yes
  //! answered again after a failed save runs grava as a close step (PassoAoFechar).
  void PerguntaAoFechar(ui::CloseAction& action, const std::string& pergunta, const std::function<void()>& grava);
  //! Runs a step of the close (the save the question asked for, a stamp the
  //! form writes on close). A failure propagates and keeps the form open, as
  //! the class library does; the same step failing the same way at the next
  //! close of this show raises ui::EModalAbandoned instead ("Não foi possível
  //! fechar o formulário: " + the error), which ends the modal show, so a form
  //! that cannot be saved is not offered to the person again and again.
  void PassoAoFechar(const std::string& passo, const std::function<void()>& faz);
  //! Whether MainTable is set and in edit or insert.
  bool Editando() const;

 private:
  void GuardaObjetos();
  void CancelaSeEditando();
  //! Puts back the show handler that a read-only show took away.
  void DevolveOnShow();
  bool SaveObjectsNow = false;
  //! The close step that failed at the last close of this show, with its error.
  std::string falhaAoFechar_;
  //! Entry 0 keeps the form's show handler; the others keep controls. Grows as needed.
  std::vector<TSavedObject> SavedObjects;
};
