// C_DetailGrid2: the modal edit form of the product and family registers,
// the older generation of TF_DetailGrid5 (C_DetailGrid5), with which it
// shares the toolbar, the rights, the read-only mode of a denied change, the
// change operation and the save and delete transaction (TF_DetailGridBase).
// It differs in that Novo and Grava are virtual, a delete always asks, a
// view gives saving back enabled, Grava flushes the focused edit itself and
// its messages are fixed Portuguese texts. UI thread only.
#pragma once

#include "framework/C_DetailGridBase.h"
#include "platform/ui/Translation.h"

class TF_DetailGrid2 : public TF_DetailGridBase {
 public:
  explicit TF_DetailGrid2(ui::Component* owner = nullptr);
  UI_CLASS_NAME("TF_DetailGrid2")

  ui::Translator* siLang_F_DetailGrid2;
  //! Not used by the base.
  ui::Component* CurrentComponent = nullptr;

  // --- For the browse form (MTable is the browse form's query) --------------
  //! Reads the rights, gives back every state kept by the read-only mode,
  //! runs Novo and shows the form modally; a row still being edited when the
  //! form closes is cancelled. Errors of the rights query propagate and the
  //! form is not shown.
  void NovoRegistro(data::Query& MTable);
  //! Shows the form modally without putting the row into edit, with B_Grava,
  //! B_Novo, Grava1 and Novo1 disabled; afterwards all four are enabled.
  void ConsultaRegistro(data::Query& MTable);
  //! Asks "Deseja excluir registro?" and, on Yes only, deletes the current row
  //! inside a transaction (delete, apply, OnCommit(true), commit, clear the
  //! cache). Any error rolls back, cancels the cached updates (the row comes
  //! back) and propagates.
  void ExcluiRegistro(data::Query& MTable);

  // --- For descendants ---------------------------------------------------------
  //! Inserts a row into MainTable.
  virtual void Novo();
  //! Flushes the focused data-aware edit (ExecutaOnExit), then saves the
  //! current row: starts a transaction unless one is open, posts, applies the
  //! cached updates, calls OnCommit(false) and commits whatever transaction is
  //! open, then clears the cache. Any error rolls back, puts the row back into
  //! edit and propagates.
  virtual void Grava();
  //! When the focused control is a data-aware edit: writes its text into its
  //! field and runs its exit handler once; the focus returns to it. Other
  //! controls keep the focus.
  void ExecutaOnExit();

  // --- Handlers -------------------------------------------------------------------
  void FormCreate(ui::Component* sender);
  //! Focuses FirstTabField when it can take the focus; a failure is ignored.
  void FormShow(ui::Component* sender);
  //! With changing allowed, flushes a focused edit and, with the row changed,
  //! asks "Dados alterados. Deseja gravar o registro?": Cancel keeps the form
  //! open, Yes saves (a failed save keeps it open), No cancels the cached
  //! updates.
  void FormClose(ui::Component* sender, ui::CloseAction& action);
  //! Grava, Novo, then the form's show handler again with the button as sender.
  void B_NovoClick(ui::Component* sender);
  //! Grava, then closes; a failing save leaves the form open.
  void B_GravaClick(ui::Component* sender);
};
