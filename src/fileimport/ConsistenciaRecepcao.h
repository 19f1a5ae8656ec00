// The receiving consistency of an import batch: the romaneio and one expected
// box (KAVRO_VEN.CONSISTENCIA_ITEM_RECEPCAO) per imported box, and its undo.
#pragma once

#include <cstdint>
#include <string>

#include "platform/oradb/Session.h"

namespace fileimport {

//! What the consistency rows take from the receiving order.
struct DocumentoRecepcao {
  int64_t documento = 0;  //!< the order's invoice number
  std::string serie;      //!< the order's series
};

//! The number in KAVRO_PCP.PARAMETROS.DESMONTAR_PALLET_LER_ETQ_EXP of the company (0 without a row).
int GetDesmontarPalletEtiqueta(oradb::Session& sessao, int64_t empresa);

//! Writes the romaneio (once per batch), the consistency rows of the boxes
//! not linked yet, the box links and the batch row ("I", user, time,
//! romaneio) in one transaction with one commit. The batch row is written
//! first, so generations of one batch by several sessions or processes run
//! one after the other, and only one finds the batch pending. A batch that is
//! not pending ("P") or divergent ("D") is refused with the "Erro" box and
//! keeps its status; on any other failure everything rolls back, the "Erro"
//! box shows the message and the batch, when it is still pending, is saved
//! as "D" on its own, in one statement that checks the status: a batch
//! another session processed meanwhile keeps what that session stored.
//! Returns true on success.
bool GeraConsistenciaRecepcao(oradb::Session& sessao, int64_t idImportacaoProduto, const DocumentoRecepcao& doc);

//! Removes the consistency rows and unlinks the boxes, batch back to "P", in
//! one transaction; refused while a receiving order holds the romaneio. On
//! failure everything rolls back (the batch stays "I") and the "Erro" box
//! shows the message. Returns true on success.
bool DesfazImportacao(oradb::Session& sessao, int64_t idImportacaoProduto);

}  // namespace fileimport
