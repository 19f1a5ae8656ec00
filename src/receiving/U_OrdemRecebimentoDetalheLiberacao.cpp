// Release of a receiving order to the floor and its undo, on the detail
// form's "&Liberar Recepção" / "&Desativar Recepção" button. The stamps are
// applied as the header's cache; a failing apply cancels the cache, shows the
// error and raises it again, leaving the table as it was. A failure after the
// commit keeps the stamps: the button follows them and the message says they
// are stored.
#include <string>

#include "framework/Recusa.h"
#include "platform/core/Exceptions.h"
#include "platform/ui/Application.h"
#include "platform/ui/Dialogs.h"
#include "receiving/U_OrdemRecebimentoDetalhe.h"
#include "receiving/U_OrdemRecebimentoRotinas.h"
#include "services/U_KAVRO.h"


namespace {

//! Posts the header, applies its cache (committed in a transaction of its
//! own, by the header's post or here) and puts it back into edit. What a
//! failure means follows from where it struck, not from reading the row again
//! (a lost connection fails that read too): a header still in edit, or a cache
//! still holding the change, stored nothing, and the cache is cancelled, the
//! error shown and raised again; a header posted with its cache emptied was
//! committed, the failure came after the commit, and its text is returned
//! with the stamps kept. "" when nothing failed.
std::string GravaCarimbos(data::Query& c) {
  try {
    c.Post();
    c.ApplyUpdates();
    c.CommitUpdates();
    c.Edit();
    return "";
  } catch (const std::exception& e) {
    const std::string erro = e.what();
    if (!c.Editing() && !c.UpdatesPending()) {
      try {
        c.Edit();
      } catch (const std::exception&) {
        // The header stays in browse; the failure is told already.
      }
      return erro;
    }
    if (c.Editing()) c.Cancel();
    c.CancelUpdates();
    recebimento::Erro(erro);
    throw;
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
      c.Edit();
      c.FieldByName("DATA_LIBERACAO_RECEPCAO").SetAsDateTime(GetDataServidor());
      c.FieldByName("USUARIO_LIBERACAO_RECEPCAO").SetAsString(GetUsuarioBanco());
      c.FieldByName("LIBERADA_RECEPCAO").SetAsInteger(1);
      falha = GravaCarimbos(c);
      B_LiberarRecepcao->SetCaption("&Desativar Recepção");
      DBCkBPaletizar->SetEnabled(false);
      gravado = "A liberação para a recepção foi gravada";
    }
  } else if (ui::MessageDlg("Confirma o cancelamento da Liberação para Recepção?", ui::MsgType::Confirmation,
                            ui::mbYesNo) == ui::mrYes) {
    if (!c.FieldByName("DATA_ENCERRAMENTO").IsNull()) {
      cadastro::Recusa(
          "Atenção! Recepção encontra-se Encerrada, não é permitido Desativar Recepção. Por favor, verifique!");
    }
    c.Edit();
    c.FieldByName("DATA_LIBERACAO_RECEPCAO").Clear();
    c.FieldByName("USUARIO_LIBERACAO_RECEPCAO").Clear();
    c.FieldByName("LIBERADA_RECEPCAO").SetAsInteger(0);
    falha = GravaCarimbos(c);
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
    recebimento::Erro(gravado + ", mas a tela não pôde ser atualizada: " + e.what());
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
