/*
 * Builds the lookup selects as plain text for the caller to run, and runs one query of its own to
 * number the next traced row.
 */
#include "receiving/U_OrdemRecebimentoRastreados.h"

#include "framework/Consulta.h"

namespace recebimento {

std::string SqlPesquisaProduto(const std::string& tipoRastreabilidade) {
  // The comparison is exact: 'A' adds the filter, while 'a' or an empty type lists all products.
  return std::string("SELECT descricao_faturamento \"Produto\", codigo_produto \"Código\" FROM KAVRO_VEN.PRODUTO") +
         (tipoRastreabilidade == "A" ? " WHERE tipo_classificacao = 'CCO'" : "") + " ORDER BY descricao_faturamento";
}

std::string SqlPesquisaEspecie() {
  // Any sex other than 'F', null included, is shown as MACHO.
  return "SELECT descricao \"Descrição\", id_especie_gado \"Código\", "
         "DECODE(sexo, 'F', 'FEMEA', 'MACHO') \"Sexo     \" FROM KAVRO_PEC.ESPECIE_GADO ORDER BY descricao";
}

std::string SqlPesquisaIdade() {
  return "SELECT descricao \"Descrição\", codigo_idade \"Código\" FROM KAVRO_PEC.IDADE ORDER BY descricao";
}

std::string SqlPesquisaRaca() {
  return "SELECT descricao \"Descrição\", codigo_raca \"Código\" FROM KAVRO_PEC.RACA ORDER BY descricao";
}

// With a highest saved sequence of 7 it returns 8. Nothing is reserved, so calling again before a
// row is saved gives 8 again.
double RetornaUltimoSequenciaRastreabilidade(double idRecepcaoProduto) {
  auto q = cadastro::Consulta("",
                              "SELECT NVL(MAX(SEQUENCIA_ABATE), 0) + 1 SEQUENCIA FROM KAVRO_PCP.RECEPCAO_ITEM_RASTREADO\n"
                              " WHERE ID_RECEPCAO_PRODUTO = :id_recepcao_produto");
  q->ParamByName("id_recepcao_produto").SetAsFloat(idRecepcaoProduto);
  q->Open();
  return q->IsEmpty() ? 1 : q->FieldByName("SEQUENCIA").AsFloat();
}

}  // namespace recebimento
