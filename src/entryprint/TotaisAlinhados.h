// The totals, carrier and volumes block of the own-issued continuous forms
// (Lumbrava, Tavelmo), described as data: each field of the header row at
// its position, in the form's order, amounts as money and weights as
// "#,##0.000", each right-aligned to its width; a zero box prints "0,00";
// the carrier's and the volumes' texts as stored. UI thread only.
#pragma once

#include <span>

#include "entryprint/LayoutNotaEntrada.h"

namespace entryprint {

//! What a field of the block prints, and the header column it reads.
enum class Total {
  BaseIcms,                 //!< BASE_ICMS, money
  ValorIcms,                //!< IMPOSTO_ICMS, money
  TotalProdutos,            //!< TOTAL_PRODUTOS, money
  Frete,                    //!< FRETE, money
  ValorTotal,               //!< VALOR_TOTAL, money
  Zero,                     //!< the literal "0,00"
  Transportadora,           //!< RAZAO_SOCIAL_TRANSPORTADORA
  TipoFrete,                //!< TIPO_FRETE
  UfTransportadora,         //!< UF_TRANSPORTADORA
  CnpjTransportadora,       //!< CGC_TRANSPORTADORA, as stored
  EnderecoTransportadora,   //!< ENDERECO_TRANSPORTADORA
  CidadeTransportadora,     //!< CIDADE_TRANSPORTADORA
  InscricaoTransportadora,  //!< INSCRICAO_ESTADUAL_TRANSP
  Volumes,                  //!< QUANTIDADE_VOLUMES
  Especie,                  //!< ESPECIE_VOLUMES
  PesoBruto,                //!< PESO_BRUTO, "#,##0.000"
  PesoLiquido,              //!< PESO_LIQUIDO, "#,##0.000"
};

struct CampoTotal {
  Total total;
  Posicao posicao;
  int largura = 0;  //!< amounts and weights: the width they are right-aligned to
};

//! Prints the fields in their order.
void ImprimeTotaisAlinhados(const Pagina& p, std::span<const CampoTotal> campos, const data::DataSet& cabecalho);

}  // namespace entryprint
