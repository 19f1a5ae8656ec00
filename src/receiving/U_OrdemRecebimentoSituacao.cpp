#include "receiving/U_OrdemRecebimentoSituacao.h"

#include <algorithm>
#include <iterator>
#include <optional>
#include <vector>

#include "framework/Consulta.h"
#include "framework/Recusa.h"
#include "platform/core/Exceptions.h"
#include "platform/core/Text.h"
#include "platform/data/Database.h"
#include "receiving/U_OrdemRecebimentoRotinas.h"

namespace recebimento {

namespace {

// The order's row, locked until the action's transaction ends: a release,
// closing or undo of the same order in another session waits here and reads
// what this one stored.
const char* const kSqlTravaOrdem =
    "SELECT LIBERADA_RECEPCAO, DATA_LIBERACAO_RECEPCAO, USUARIO_LIBERACAO_RECEPCAO,\n"
    "       TO_CHAR(DATA_ENCERRAMENTO, 'DD/MM/YYYY') DATA_ENCERRAMENTO, USUARIO_ENCERRAMENTO\n"
    "  FROM KAVRO_VEN.RECEPCAO_PRODUTO\n"
    " WHERE ID_RECEPCAO_PRODUTO = :ID_RECEPCAO_PRODUTO\n"
    "   FOR UPDATE";

// Every column of a stamp, written whatever the header read: the header's own
// write sets only the columns that differ from the row it read, and a stamp
// equal to a value another session has replaced since would not be written.
const char* const kSqlCarimboLiberacao =
    "UPDATE KAVRO_VEN.RECEPCAO_PRODUTO\n"
    "   SET LIBERADA_RECEPCAO = :LIBERADA_RECEPCAO, DATA_LIBERACAO_RECEPCAO = :DATA_LIBERACAO_RECEPCAO,\n"
    "       USUARIO_LIBERACAO_RECEPCAO = :USUARIO_LIBERACAO_RECEPCAO\n"
    " WHERE ID_RECEPCAO_PRODUTO = :ID_RECEPCAO_PRODUTO";
const char* const kSqlCarimboEncerramento =
    "UPDATE KAVRO_VEN.RECEPCAO_PRODUTO\n"
    "   SET LIBERADA_RECEPCAO = :LIBERADA_RECEPCAO, DATA_LIBERACAO_RECEPCAO = :DATA_LIBERACAO_RECEPCAO,\n"
    "       USUARIO_LIBERACAO_RECEPCAO = :USUARIO_LIBERACAO_RECEPCAO,\n"
    "       DATA_ENCERRAMENTO = TO_DATE(:DATA_ENCERRAMENTO, 'DD/MM/YYYY'), USUARIO_ENCERRAMENTO = :USUARIO_ENCERRAMENTO\n"
    " WHERE ID_RECEPCAO_PRODUTO = :ID_RECEPCAO_PRODUTO";

const char* const kColunasLiberacao[] = {"LIBERADA_RECEPCAO", "DATA_LIBERACAO_RECEPCAO", "USUARIO_LIBERACAO_RECEPCAO"};
const char* const kColunasEncerramento[] = {"DATA_ENCERRAMENTO", "USUARIO_ENCERRAMENTO"};

const char* const kJaLiberada = "Atenção! A recepção já foi liberada em outra sessão. Por favor, verifique!";
const char* const kEncerradaNaoDesativa =
    "Atenção! Recepção encontra-se Encerrada, não é permitido Desativar Recepção. Por favor, verifique!";
const char* const kLiberacaoJaCancelada =
    "Atenção! A liberação da recepção já foi cancelada em outra sessão. Por favor, verifique!";
const char* const kJaEncerrada = "Atenção! A recepção já foi encerrada em outra sessão. Por favor, verifique!";
const char* const kEncerramentoJaDesfeito =
    "Atenção! O encerramento da recepção já foi desfeito em outra sessão. Por favor, verifique!";

bool EhEncerramento(AcaoOrdem acao) { return acao == AcaoOrdem::Encerra || acao == AcaoOrdem::DesfazEncerramento; }

//! Why an action is refused; an empty text when it applies.
struct Recusa {
  std::string texto;
  ui::MsgType tipo = ui::MsgType::Warning;
};

//! The undo of a release is refused for a closed order.
Recusa DesativacaoDeEncerrada(bool encerrada) {
  if (encerrada) return {kEncerradaNaoDesativa, ui::MsgType::Error};
  return {};
}

//! In the open transaction: locks the order's row and reads its stamps;
//! nullopt when another session deleted the order.
std::optional<SituacaoGravada> TravaOrdem(const core::Variant& id) {
  auto trava = cadastro::Consulta("Q_TravaOrdem", kSqlTravaOrdem);
  trava->ParamByName("ID_RECEPCAO_PRODUTO").SetValue(id);
  trava->Open();
  if (trava->IsEmpty()) return std::nullopt;
  return SituacaoGravada{.liberada = trava->FieldByName("LIBERADA_RECEPCAO").Value(),
                         .dataLiberacao = trava->FieldByName("DATA_LIBERACAO_RECEPCAO").Value(),
                         .usuarioLiberacao = trava->FieldByName("USUARIO_LIBERACAO_RECEPCAO").Value(),
                         .dataEncerramento = trava->FieldByName("DATA_ENCERRAMENTO").Value(),
                         .usuarioEncerramento = trava->FieldByName("USUARIO_ENCERRAMENTO").Value()};
}

//! Whether acao applies to the order as stored (gravada); the header is the
//! order as the form read it.
Recusa ConfereSituacaoGravada(AcaoOrdem acao, const data::DataSet& cabecalho, const SituacaoGravada& gravada,
                              const std::function<bool()>& temLotes) {
  switch (acao) {
    case AcaoOrdem::Libera:
      if (gravada.Liberada() || gravada.Encerrada()) return {kJaLiberada};
      return {};
    case AcaoOrdem::DesfazLiberacao:
      if (Recusa r = DesativacaoDeEncerrada(gravada.Encerrada()); !r.texto.empty()) return r;
      if (!gravada.Liberada()) return {kLiberacaoJaCancelada};
      return {};
    case AcaoOrdem::Encerra:
    case AcaoOrdem::DesfazEncerramento:
      break;
  }
  // The form read the order closed and it is open now, or the other way
  // round: another session undid or did the closing after the form read it.
  const bool lidaEncerrada = !cabecalho.FieldByName("DATA_ENCERRAMENTO").IsNull();
  if (lidaEncerrada != gravada.Encerrada()) return {lidaEncerrada ? kEncerramentoJaDesfeito : kJaEncerrada};
  const bool lotes = temLotes();
  if (acao == AcaoOrdem::Encerra && lotes) return {kJaEncerrada};
  if (acao == AcaoOrdem::DesfazEncerramento && !lotes) return {kEncerramentoJaDesfeito};
  return {};
}

//! Writes every column of acao's stamp with the header's values.
void GravaCarimbo(const data::DataSet& cabecalho, AcaoOrdem acao) {
  auto carimbo =
      cadastro::Consulta("Q_CarimboOrdem", EhEncerramento(acao) ? kSqlCarimboEncerramento : kSqlCarimboLiberacao);
  carimbo->ParamByName("ID_RECEPCAO_PRODUTO").SetValue(cabecalho.FieldByName("ID_RECEPCAO_PRODUTO").Value());
  for (const char* coluna : kColunasLiberacao)
    carimbo->ParamByName(coluna).SetValue(cabecalho.FieldByName(coluna).Value());
  if (EhEncerramento(acao))
    for (const char* coluna : kColunasEncerramento)
      carimbo->ParamByName(coluna).SetValue(cabecalho.FieldByName(coluna).Value());
  carimbo->ExecSQL();
}

//! The header's stamps take the stored values as the row's stored ones, so
//! that no later save of the header writes them again over what another
//! session stores meanwhile; a header in edit is put back into edit with the
//! person's other values. A header holding posted changes not yet written
//! is left as it is (its row cannot take stored values without them).
void SegueGravado(data::Query& cabecalho, const SituacaoGravada& gravada) {
  const data::DataSetState estado = cabecalho.State();
  if (cabecalho.UpdatesPending() || (estado != data::dsBrowse && estado != data::dsEdit)) return;
  std::vector<core::Variant> valores;
  if (estado == data::dsEdit) {
    cabecalho.UpdateRecord();
    for (int i = 0; i < cabecalho.FieldCount(); ++i) valores.push_back(cabecalho.Fields()[i].Value());
    cabecalho.Cancel();
  }
  const std::pair<const char*, const core::Variant*> carimbo[] = {
      {"LIBERADA_RECEPCAO", &gravada.liberada},
      {"DATA_LIBERACAO_RECEPCAO", &gravada.dataLiberacao},
      {"USUARIO_LIBERACAO_RECEPCAO", &gravada.usuarioLiberacao},
      {"DATA_ENCERRAMENTO", &gravada.dataEncerramento},
      {"USUARIO_ENCERRAMENTO", &gravada.usuarioEncerramento}};
  // Back into edit with the values the person had; those of the stamp too when
  // the stamp could not be taken.
  auto retoma = [&](bool comCarimbo) {
    if (estado != data::dsEdit) return;
    if (!cabecalho.Editing()) cabecalho.Edit();
    for (int i = 0; i < cabecalho.FieldCount(); ++i) {
      data::Field& f = cabecalho.Fields()[i];
      const bool doCarimbo = std::any_of(std::begin(carimbo), std::end(carimbo),
                                         [&](const auto& c) { return core::SameText(f.FieldName(), c.first); });
      if ((comCarimbo || !doCarimbo) && !f.Calculated() && !f.ReadOnly() &&
          !(f.Value() == valores[static_cast<size_t>(i)]))
        f.SetValue(valores[static_cast<size_t>(i)]);
    }
  };
  try {
    cabecalho.Edit();
    for (const auto& [coluna, valor] : carimbo) {
      data::Field& f = cabecalho.FieldByName(coluna);
      if (valor->IsClear())
        f.Clear();
      else
        f.SetValue(*valor);
    }
    cabecalho.Post();
    cabecalho.CommitUpdates();
  } catch (...) {
    if (cabecalho.Editing()) cabecalho.Cancel();
    retoma(true);
    throw;
  }
  retoma(false);
}

//! Rolls the transaction back; a failing rollback (the connection is gone)
//! leaves nothing stored either, and the failure that led here is the one to tell.
void DesfazTransacao(data::Database& db) {
  try {
    if (db.InTransaction()) db.Rollback();
  } catch (const std::exception&) {
    // See above: the caller reports its own failure.
  }
}

}  // namespace

void GravaNaOrdem(data::Query& cabecalho, AcaoOrdem acao, const PassosDaOrdem& passos) {
  data::Database& db = *cabecalho.GetDatabase();
  std::optional<SituacaoGravada> gravada;
  Recusa recusa;
  try {
    if (!db.InTransaction()) db.StartTransaction();
    gravada = TravaOrdem(cabecalho.FieldByName("ID_RECEPCAO_PRODUTO").Value());
    recusa = gravada ? ConfereSituacaoGravada(acao, cabecalho, *gravada, passos.temLotes)
                     : Recusa{"Atenção! A ordem de recebimento foi excluída por outra sessão.", ui::MsgType::Error};
    if (recusa.texto.empty()) {
      passos.grava();
      GravaCarimbo(cabecalho, acao);
      db.Commit();
      return;
    }
  } catch (const std::exception& e) {
    DesfazTransacao(db);
    if (passos.falhou) passos.falhou(e);
    throw;
  }
  // Refused before anything was written. The header and the buttons follow
  // what is stored while the refused transaction still holds the row: the
  // header's post outside a transaction writes its row at once, and would
  // write the stamps read here over what another session stores as soon as
  // the lock is let go; inside it the post stays in the cache (and anything
  // written goes with the rollback). The lock is let go before the person
  // reads why.
  if (gravada) {
    try {
      SegueGravado(cabecalho, *gravada);
      if (passos.segue) passos.segue();
    } catch (const std::exception&) {
      // The screen stays as the form read it; the refusal below tells the
      // person that another session changed the order, and its next opening
      // shows it as stored.
    }
  }
  DesfazTransacao(db);
  cadastro::Recusa(recusa.texto, recusa.tipo);
}

void RecusaDesfazLiberacaoDeEncerrada(const data::DataSet& cabecalho) {
  const Recusa recusa = DesativacaoDeEncerrada(!cabecalho.FieldByName("DATA_ENCERRAMENTO").IsNull());
  if (!recusa.texto.empty()) cadastro::Recusa(recusa.texto, recusa.tipo);
}

void AvisaGravadoSemTela(const std::string& gravado, const std::exception& erro) {
  Erro(gravado + ", mas a tela não pôde ser atualizada: " + erro.what());
}

}  // namespace recebimento
