// U_OrdemRecebimentoSituacao: how the receiving-order detail form's release,
// closing and their undos store an order's situation. Each runs in one
// transaction that first locks the order's row (until the transaction ends)
// and reads its stamps as stored; the action is decided on them, not on the
// header row the form read when it opened, which another session may have
// changed since: an action that no longer applies is refused and stores
// nothing, and the form's copy of the stamps follows what is stored. An
// action that applies writes every column of its stamp, whatever the form's
// copy held. UI thread only; the database is the header's ("Data_Base").
#pragma once

#include <exception>
#include <functional>
#include <string>

#include "platform/core/Variant.h"
#include "platform/data/Query.h"

namespace recebimento {

//! What the release and closing buttons do to an order.
enum class AcaoOrdem { Libera, DesfazLiberacao, Encerra, DesfazEncerramento };

//! An order's stamps as stored, read under its row lock. The closing date is
//! the "dd/mm/yyyy" text the list's header holds.
struct SituacaoGravada {
  core::Variant liberada, dataLiberacao, usuarioLiberacao, dataEncerramento, usuarioEncerramento;
  bool Liberada() const { return !liberada.IsClear() && liberada.AsInteger() == 1; }
  bool Encerrada() const { return !dataEncerramento.IsClear(); }
};

//! The steps of one action that the form supplies.
struct PassosDaOrdem {
  //! Closing and its undo: whether the order's received boxes have entry lots
  //! (closed, as the closing button tells it); asked under the lock.
  std::function<bool()> temLotes;
  //! The action's writes (the header's stamps set, posted and applied, the
  //! closing's boxes...), in the transaction; GravaNaOrdem then writes the
  //! stamp's every column from the header.
  std::function<void()> grava;
  //! After a failure before the COMMIT, once rolled back: the form takes its
  //! stamps back out of the header. Its own failure yields to the first one.
  std::function<void(const std::exception&)> falhou;
  //! After a refusal, once the header's stamps follow what is stored: the
  //! form's buttons follow them too.
  std::function<void()> segue;
};

//! Runs acao on the order of the header cabecalho in one transaction (started
//! when none is open) and commits it. Under the order's row lock the stored
//! stamps decide: a release applies to an order neither released nor closed,
//! its undo to one released and not closed; a closing and its undo apply
//! only while the order is closed or not as the header read it, a closing
//! to one whose boxes have no entry lots, an undo to one whose boxes have.
//!
//! Refused (and for an order another session deleted): nothing stored; the
//! header's stamps take the stored values as its row's stored ones (the
//! person's other values stay, unsaved) and segue runs, both still in the
//! transaction (what they write goes with it), which is then rolled back; the
//! refusal's message ("... em outra sessão") is shown and the silent abort raised. A failure before the COMMIT is rolled
//! back (a failing rollback does not hide it), falhou runs and the error is
//! raised again: nothing of the action is stored. Returns once committed;
//! what follows the COMMIT is the caller's (see AvisaGravadoSemTela).
void GravaNaOrdem(data::Query& cabecalho, AcaoOrdem acao, const PassosDaOrdem& passos);

//! Before the undo of a release is asked of GravaNaOrdem: refused at once (an
//! error shown, the silent abort raised) when the header reads the order
//! closed, as GravaNaOrdem refuses it when the stored order is closed.
void RecusaDesfazLiberacaoDeEncerrada(const data::DataSet& cabecalho);

//! After the COMMIT of an action whose screen update then failed with erro:
//! tells the person that what was done ("A liberação para a recepção foi
//! gravada") is stored and that the screen could not be brought up to date.
void AvisaGravadoSemTela(const std::string& gravado, const std::exception& erro);

}  // namespace recebimento
