// C_DetailGrid5: the modal edit form of the newer registers. It never owns
// the records it edits: a browse form hands it its query (cached updates and
// an update object on "Data_Base") for a new record, a change, a view or a
// delete, and the form works on the current row of that very dataset. A save
// or a delete writes the cached change inside a transaction of the database,
// with a commit callback the descendant installs, and commits; a failure
// rolls back and raises again.
//
// A change that the user's rights deny shows the form read-only: every speed
// button but B_Sair and every menu item but Sair1 disabled and every data grid
// read-only, until the next NovoRegistro gives each its former state back.
//
// TF_DetailGridBase (C_DetailGridBase) holds what this form shares with the
// older edit base TF_DetailGrid2 (C_DetailGrid2). UI thread only.
#pragma once

#include "framework/C_DetailGridBase.h"
#include "platform/data/Query.h"
#include "platform/ui/DBGrids.h"
#include "platform/ui/StdCtrls.h"
#include "platform/ui/Translation.h"

class TF_DetailGrid5 : public TF_DetailGridBase {
 public:
  explicit TF_DetailGrid5(ui::Component* owner = nullptr);
  UI_CLASS_NAME("TF_DetailGrid5")

  ui::ToolButton* Template_Separator1;
  ui::ToolButton* Template_Separator2;
  ui::Translator* siLang_F_DetailGrid5;

  // --- For the browse form (MTable is the browse form's query) --------------
  //! Reads the rights, gives back every state kept by the read-only mode,
  //! inserts a row into MTable and shows the form modally; a row still being
  //! edited when the form closes is cancelled. Errors of the rights query
  //! propagate and the form is not shown.
  void NovoRegistro(data::Query& MTable);
  //! Shows the form modally without putting the row into edit, with saving
  //! and new disabled; each of those four controls gets its own state back.
  void ConsultaRegistro(data::Query& MTable);
  //! Deletes the current row (asking IDS_0 first when Pergunta): inside a
  //! transaction, delete, apply, OnCommit(true), commit, clear the cache. Any
  //! error rolls back, cancels the cached updates (the row comes back) and
  //! propagates. Only a Retorno of 6 (Yes) deletes.
  void ExcluiRegistro(data::Query& MTable, bool Pergunta, int Retorno);

  // --- For descendants ---------------------------------------------------------
  void Novo();
  //! Saves the current row: starts a transaction unless one is open, posts,
  //! applies the cached updates, calls OnCommit(false) and commits whatever
  //! transaction is open, then clears the cache. Any error rolls back, puts the
  //! row back into edit and propagates.
  void Grava();
  //! Writes the text of a focused data-aware edit into its field and runs the
  //! edit's exit handler once; the focus returns to it afterwards.
  void ExecutaOnExit();
  //! Title-click ordering of a data grid's query (no direction toggle, see
  //! ordenacao::OrdenaQueryPorCampo); the "/* Clausula WHERE */" line is
  //! added when the text had no "/* Clausula ORDER BY */" line.
  void CliqueTitulo(ui::DBGridColumn* Column);

  // --- Handlers -------------------------------------------------------------------
  void FormCreate(ui::Component* sender);
  void FormShow(ui::Component* sender);
  //! With the row changed, asks IDS_1: Cancel keeps the form open, Yes saves
  //! (a failed save keeps it open), No cancels the cached updates.
  void FormClose(ui::Component* sender, ui::CloseAction& action);
  void B_NovoClick(ui::Component* sender);
  void B_GravaClick(ui::Component* sender);
};
