// Release of a receiving order to the floor and its undo, on the detail
// form's "&Liberar Recepção" / "&Desativar Recepção" button. The stamps are
// applied as the header's cache, and written whole, in a transaction that
// first locks the order's row and checks what is stored
// (U_OrdemRecebimentoSituacao: a release or undo another session stored
// meanwhile is refused, and the button follows what is stored); a failure
// before the commit rolls it back,
// cancels the cache, shows the error and raises it again, leaving the table as
// it was. A failure after the commit keeps the stamps: the button follows them
// and the message says they are stored.
#include <functional>
#include <string>

#include "platform/core/Exceptions.h"
#include "platform/ui/Application.h"
#include "platform/ui/Dialogs.h"
#include "receiving/U_OrdemRecebimentoDetalhe.h"
#include "receiving/U_OrdemRecebimentoRotinas.h"
#include "receiving/U_OrdemRecebimentoSituacao.h"
#include "services/U_KAVRO.h"


namespace {

//! Stores the stamps (GravaNaOrdem: the order's row locked, its stored state
//! checked, every column of the stamp written): carimba sets them in the
//! header, which is posted, applied and committed, and put back into edit. A
//! failure before the COMMIT stored nothing: the header's change and cache are
//! cancelled and the error shown (a refusal has shown its own) and raised
//! again. A failure after the COMMIT keeps the stamps and its text is
//! returned. "" when nothing failed.
std::string GravaCarimbos(data::Query& c, bool liberar, const std::function<void()>& carimba,
                          const std::function<void()>& segue) {
  recebimento::GravaNaOrdem(
      c, liberar ? recebimento::AcaoOrdem::Libera : recebimento::AcaoOrdem::DesfazLiberacao,
      {.temLotes = nullptr,
       .grava =
           [&] {
             c.Edit();
             carimba();
             c.Post();
             c.ApplyUpdates();
           },
       .falhou =
           [&c](const std::exception& e) {
             if (c.Editing()) c.Cancel();
             c.CancelUpdates();
             if (dynamic_cast<const core::EAbort*>(&e) == nullptr) recebimento::Erro(e.what());
           },
       .segue = segue});
  try {
    c.CommitUpdates();
    c.Edit();
    return "";
  } catch (const std::exception& e) {
    try {
      if (c.UpdatesPending()) c.CommitUpdates();
      if (!c.Editing()) c.Edit();
    } catch (const std::exception&) {
      // The header stays as it is; the failure is told already.
    }
    return e.what();
  }
}

}  // namespace

void TF_OrdemRecebimentoDetalhe::B_LiberarRecepcaoClick(ui::Component*) {
  data::Query& c = Cabecalho();
  // An order still in edit is saved first.
  if (c.Editing()) Grava();
  const bool liberar = B_LiberarRecepcao->Caption() == "&Liberar Recepção";
  std::string gravado;  // what was committed, once the stamps are stored
  std::string falha;    // what failed after that
  // Refused: the header's stamps are those stored, and the button and the screen follow them.
  auto segue = [this, &c] {
    const bool liberada = c.FieldByName("LIBERADA_RECEPCAO").AsInteger() == 1;
    B_LiberarRecepcao->SetCaption(liberada ? "&Desativar Recepção" : "&Liberar Recepção");
    DBCkBPaletizar->SetEnabled(!liberada);
    AtualizaTelaDaLiberacao();
  };
  if (liberar) {
    if (c.FieldByName("CODIGO_ENTIDADE").AsFloat() == 0)
      throw core::Exception("É Necessário preencher o fornecedor para poder liberar o recebimento");
    if (Q_RecepcaoItemProgramado->IsEmpty() && Q_RecepcaoFormaEntrada->IsEmpty())
      throw core::Exception(
          "OPERAÇÃO NÃO PERMITIDA! É obrigatório informar ao menos um item programado ou um item não programado.");
    if (ui::MessageDlg("Confirma a Liberação para a Recepção?", ui::MsgType::Confirmation, ui::mbYesNo) == ui::mrYes) {
      if (VerificaFormaRecepcaoFornecedor() && formaRecepcaoFornecedor() == 0)
        ValidaArquivoImportado(c.FieldByName("CODIGO_ENTIDADE").AsFloat(), c.FieldByName("ID_RECEPCAO_PRODUTO").AsFloat());
      ValidarConsistenciaEntradaCompra();
      if (c.FieldByName("TIPO_RASTREABILIDADE").AsString() == "P" && Q_RastreabilidadeAbate->Active()) {
        data::Query& r = *Q_RastreabilidadeAbate;
        for (r.First(); !r.Eof(); r.Next()) {
          data::Query q("Data_Base");
          q.SQL().SetText(
              "SELECT 1 FROM KAVRO_VEN.RECEPCAO_ITEM_PROGRAMADO\n"
              " WHERE ID_RECEPCAO_PRODUTO = :id_recepcao_produto AND SEQUENCIAL_PRODUTO = :sequencial_produto");
          q.ParamByName("id_recepcao_produto").SetValue(c.FieldByName("ID_RECEPCAO_PRODUTO").Value());
          q.ParamByName("sequencial_produto").SetValue(r.FieldByName("SEQUENCIAL_PRODUTO").Value());
          q.Open();
          if (q.IsEmpty())
            throw core::Exception("OPERAÇÃO NÃO PERMITIDA! É obrigatório informar o produto ( " +
                                  r.FieldByName("DESCRICAO_PRODUTO").AsString() +
                                  " ) nos itens programados.Pois o mesmo se encontra nos produtos rastreados!");
        }
      }
      falha = GravaCarimbos(c, true, [this, &c] {
        c.FieldByName("DATA_LIBERACAO_RECEPCAO").SetAsDateTime(GetDataServidor());
        c.FieldByName("USUARIO_LIBERACAO_RECEPCAO").SetAsString(GetUsuarioBanco());
        c.FieldByName("LIBERADA_RECEPCAO").SetAsInteger(1);
      }, segue);
      B_LiberarRecepcao->SetCaption("&Desativar Recepção");
      DBCkBPaletizar->SetEnabled(false);
      gravado = "A liberação para a recepção foi gravada";
    }
  } else if (ui::MessageDlg("Confirma o cancelamento da Liberação para Recepção?", ui::MsgType::Confirmation,
                            ui::mbYesNo) == ui::mrYes) {
    recebimento::RecusaDesfazLiberacaoDeEncerrada(c);
    falha = GravaCarimbos(c, false, [&c] {
      c.FieldByName("DATA_LIBERACAO_RECEPCAO").Clear();
      c.FieldByName("USUARIO_LIBERACAO_RECEPCAO").Clear();
      c.FieldByName("LIBERADA_RECEPCAO").SetAsInteger(0);
    }, segue);
    B_LiberarRecepcao->SetCaption("&Liberar Recepção");
    DBCkBPaletizar->SetEnabled(true);
    gravado = "O cancelamento da liberação para a recepção foi gravado";
  }
  if (gravado.empty()) {
    AtualizaTelaDaLiberacao();
    return;
  }
  // The stamps are committed: the button already tells so, and a failure of
  // what follows (re-reading the row and the screen) is told as such.
  try {
    if (!falha.empty()) throw core::Exception(falha);
    AtualizaTelaDaLiberacao();
  } catch (const std::exception& e) {
    recebimento::AvisaGravadoSemTela(gravado, e);
  }
}

void TF_OrdemRecebimentoDetalhe::AtualizaTelaDaLiberacao() {
  data::Query& c = Cabecalho();
  // Also after a No.
  HabilitaEdicao(c.FieldByName("LIBERADA_RECEPCAO").AsInteger() == 0);
  AtualizaCorSituacao();
  if (c.FieldByName("TIPO_RECEPCAO").AsString() == "C") {
    Q_RastreabilidadeAbate->Close();
    Q_RastreabilidadeAbate->Open();
    const std::string origem = Q_RastreabilidadeAbate->FieldByName("ORIGEM").AsString();
    const bool utiliza = c.FieldByName("UTILIZA_RASTREABILIDADE_ABATE").AsInteger() == 1 &&
                         B_LiberarRecepcao->Caption() == "&Liberar Recepção";
    Btn_AdicionaRastreabilidade->SetEnabled(origem != "I" && utiliza);
    Btn_ImportaExcel->SetEnabled(origem != "M" && utiliza);
  }
}
