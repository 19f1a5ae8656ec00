// RegrasMovimentacao: the effects of the product's receiving, dispatch and
// production-movement rules, as data. For each rule (the change rule that
// runs when the movement changes, the show rule that runs when the detail
// form shows), each classification ("CCO" or not) and each movement case
// there is one row: the values written while the product row is edited and
// the controls disabled. TF_ProdutosDetalhe reads the rows through one
// routine (AplicaEfeito). Read-only, no state.
#pragma once

#include <string>
#include <vector>

//! How production moves the product, from MOVIMENTACAO_PRODUCAO and the item
//! index of FORMA_MOVIMENTACAO.
enum class TCasoMovimentacao {
  CodigoBarras,  //!< "A" and index 0 ("Com Código de Barras")
  Lote,          //!< "A" and index 2 ("Agrupar por Lote")
  Simples,       //!< "M", or "A" and index 1 ("Sem Código de Barras")
  Nenhum,        //!< any other combination (no production movement chosen)
};

//! The case of a movement value and a FORMA_MOVIMENTACAO item index.
TCasoMovimentacao CasoMovimentacao(const std::string& movimentacao, int indiceForma);

//! Which of the two rules a row belongs to.
enum class TRegraMovimentacao { Alteracao, Exibicao };

//! What happens to the box "Completar dados da etiqueta após recepção".
enum class TCaixaCompletar { Livre, Bloqueada, DesmarcadaBloqueada };

//! The rule of a row that depends on the current indices, run after the row.
enum class TRegraComplementar {
  Nenhuma,
  //! Receiving "SE" closes the label dispatch items; palletization with
  //! lot movement closes receiving "SE".
  SemEtiqueta,
  //! The lot case at show: the boxes by the current receiving and dispatch.
  LotePorIndices,
};

//! One row of the movement rules' effects.
struct TEfeitoMovimentacao {
  TRegraMovimentacao regra;
  bool cco;  //!< TIPO_CLASSIFICACAO "CCO" (tendal)
  TCasoMovimentacao caso;
  const char* recebimento = nullptr;  //!< FORMA_RECEBIMENTO written while editing
  const char* saida = nullptr;        //!< REGRA_SAIDA written while editing
  std::vector<const char*> zerados;   //!< flags set to 0 while editing
  bool gruposBloqueados = false;      //!< both radio groups and both boxes disabled
  bool tudoBloqueado = false;         //!< every movement control disabled
  std::vector<int> itensRecebimento;  //!< receiving items disabled
  std::vector<int> itensSaida;        //!< dispatch items disabled
  TCaixaCompletar completar = TCaixaCompletar::Livre;
  TRegraComplementar complementar = TRegraComplementar::Nenhuma;
};

//! Every row: each rule, classification and case once.
const std::vector<TEfeitoMovimentacao>& EfeitosMovimentacao();
//! The row of a rule, classification and case.
const TEfeitoMovimentacao& EfeitoMovimentacao(TRegraMovimentacao regra, bool cco, TCasoMovimentacao caso);
