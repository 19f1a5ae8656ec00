// U_OrdemRecebimentoRastreados: what the receiving order's traceability tab
// (U_OrdemRecebimentoDetalheRastreabilidade, on the detail form) and the row
// dialog it owns (U_OrdemRecebimentoDetalheRastreabilidadeAbate) share: the
// lookup statements of a traced row, the next slaughter sequence, and
// LinhaRastreada, what the tab hands the dialog. The dialog names nothing of
// the detail form. UI thread only.
#pragma once

#include <string>

#include "platform/data/DataSource.h"
#include "platform/data/Query.h"

namespace recebimento {

//! The traced rows' lookup statements, shared by the tab's grid and the row
//! dialog: products (only carcass sides, 'CCO', for traceability type 'A'),
//! species, ages and races, each ordered by its description.
std::string SqlPesquisaProduto(const std::string& tipoRastreabilidade);
std::string SqlPesquisaEspecie();
std::string SqlPesquisaIdade();
std::string SqlPesquisaRaca();

//! NVL(MAX(SEQUENCIA_ABATE), 0) + 1 over the order's saved traced rows; 1
//! without a result row. Database errors propagate.
double RetornaUltimoSequenciaRastreabilidade(double idRecepcaoProduto);

//! What the traceability tab hands the row dialog it creates; the pointers
//! outlive the dialog.
struct LinhaRastreada {
  //! The order's header (TIPO_RASTREABILIDADE, UTILIZA_SEQUENCIA_PECA_BANDA).
  data::Query* cabecalho = nullptr;
  //! The header's source: the dialog shows its ORGAO_SANITARIO.
  data::DataSource* fonteCabecalho = nullptr;
  //! The traced rows (Q_RastreabilidadeAbate): the dialog edits the current one.
  data::Query* linhas = nullptr;
  //! The traced rows' source, which the dialog's controls are bound to.
  data::DataSource* fonteLinhas = nullptr;
  //! The traced row's insert (Q_ImportaItens), through which copies are written.
  data::Query* insereLinha = nullptr;
};

}  // namespace recebimento
