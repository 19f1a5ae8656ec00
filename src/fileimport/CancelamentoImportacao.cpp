/*
 * Cancels an import batch after a confirmation, with the status check, the batch update and the
 * romaneio's deletion in one transaction that each refusal or error rolls back.
 */
#include "fileimport/CancelamentoImportacao.h"

#include "platform/ui/Application.h"
#include "platform/ui/Dialogs.h"

namespace fileimport {

bool CancelaImportacao(oradb::Session& sessao, int64_t idLote) {
  if (ui::MessageDlg("Deseja cancelar o registro selecionado?", ui::MsgType::Confirmation, ui::mbYesNo) != ui::mrYes)
    return false;
  const core::Variant id(idLote);
  try {
    sessao.StartTransaction();
    oradb::Result lote = sessao.Execute(
        "SELECT STATUS, SEQUENCIAL_ROMANEIO FROM KAVRO_VEN.IMPORTACAO_PRODUTO WHERE ID_IMPORTACAO_PRODUTO = :ID",
        {{"ID", id}});
    // A batch that no longer exists or has a Null status gives an empty text and is refused like
    // any other status.
    const std::string status = lote.rows.empty() || lote.rows[0][0].IsClear() ? "" : lote.rows[0][0].AsString();
    if (status.empty() || (status[0] != 'D' && status[0] != 'P')) {
      // Ends the transaction before the box opens, so it does not stay open while the user reads.
      sessao.Rollback();
      ui::App().MessageBox(
          "ATENÇÃO! O Cancelamento poderá ser feita somente para registros \"Pendentes\" e \"Divergentes\". Por "
          "favor verifique.",
          "", ui::MB_ICONWARNING);
      return false;
    }
    // Taken before the update, which clears the column in the batch row.
    const core::Variant romaneio = lote.rows[0][1];
    sessao.Execute(
        "UPDATE KAVRO_VEN.IMPORTACAO_PRODUTO SET STATUS = 'C', SEQUENCIAL_ROMANEIO = NULL "
        " WHERE ID_IMPORTACAO_PRODUTO = :ID",
        {{"ID", id}});
    if (!romaneio.IsClear())
      sessao.Execute("DELETE FROM KAVRO_VEN.ROMANEIO WHERE SEQUENCIAL_ROMANEIO = :SEQUENCIAL_ROMANEIO",
                     {{"SEQUENCIAL_ROMANEIO", romaneio}});
    sessao.Commit();
    return true;
  } catch (const std::exception& e) {
    // StartTransaction itself may have failed, and then there is nothing to roll back.
    if (sessao.InTransaction()) sessao.Rollback();
    ui::App().MessageBox(e.what(), "Erro", ui::MB_ICONERROR);
    return false;
  }
}

}  // namespace fileimport
