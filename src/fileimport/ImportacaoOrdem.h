// A receiving order's import action: finds the layout (the supplier's, or the
// order's own while its batch holds exactly one file), opens the order's batch
// when it has none (status "P", origin "R") and writes it and the layout into
// the order, checks the layout against the supplier's, then imports the file.
#pragma once

#include <cstdint>
#include <string>

#include "fileimport/ImportacaoArquivo.h"

namespace fileimport {

//! The batch of the order after ImportaArquivoNaOrdem; import holds the grid rows.
struct ResultadoImportacaoOrdem {
  int64_t idImportacaoProduto = 0;
  int64_t idLayout = 0;
  bool gravado = false;
};

//! Raises with the system's text when the order cannot import (no order, no
//! access key or storage, no layout, a layout other than the supplier's).
//! preparaImportacao lets the caller set the import's messages before it runs.
ResultadoImportacaoOrdem ImportaArquivoNaOrdem(
    oradb::Session& sessao, int64_t idRecepcaoProduto, const std::string& caminho,
    const std::function<void(ImportacaoArquivo&)>& preparaImportacao = {},
    std::vector<Inconsistencia>* inconsistencias = nullptr);

}  // namespace fileimport
