// The import batch list's cancel action.
#pragma once

#include <cstdint>

#include "platform/oradb/Session.h"

namespace fileimport {

//! Asks "Deseja cancelar o registro selecionado?"; on Yes a pending or
//! divergent batch becomes "C" without its romaneio, and the romaneio row is
//! deleted, in one transaction (a failure rolls both back and shows the "Erro"
//! box). Any other status gets the cancel warning and nothing changes.
//! Returns true when the batch was cancelled.
bool CancelaImportacao(oradb::Session& sessao, int64_t idImportacaoProduto);

}  // namespace fileimport
