// Webhooks.API.Produtos: TProdutos, the document that posts a product to the
// webhook integration "VostraleWebhooks" through the webhook client
// TConexao, and the post that it shares with the family's module
// (Webhooks.API.Familia). A module is created for one post and freed after
// it. UI thread only.
#pragma once

#include <functional>
#include <memory>
#include <string>

#include "platform/data/Query.h"
#include "platform/ui/Component.h"

class TProdutos : public ui::Component {
 public:
  explicit TProdutos(ui::Component* owner);
  ~TProdutos() override;
  UI_CLASS_NAME("TProdutos")

  //! The product's published columns, by sequencial_produto.
  std::unique_ptr<data::Query> TCadastroProduto;

  //! Posts the product with that SEQUENCIAL_PRODUTO (as text; not a number
  //! reads as 0). result: "OK" when the resource "Produtos" is not configured
  //! (nothing is sent), the client's result when it was sent, or the text of
  //! the failure ("Produto não foi encontrado, Verifique." for an unknown
  //! product). A failure while asking whether the resource is configured
  //! propagates. The client and its global are released in every case.
  void Post_Produto_Novo(const std::string& ASequencial_Produto, const std::string& AOperacao,
                         const std::string& AJsonRetorno, std::string& result);
};

namespace webhooks {

//! Posts the product with that SEQUENCIAL_PRODUTO through a TProdutos made
//! for the post and freed after it; a result other than "OK" raises
//! core::Exception with that text. Callers add their own prefix to the reason.
void EnviaProduto(const std::string& sequencialProduto, const std::string& operacao);

//! A code given as text as the number a query binds: 0 when it is not a number.
double ParaNumero(const std::string& texto);

//! The post of one record: asks whether the resource is configured (result
//! "OK" and nothing sent when it is not; a failure of this question
//! propagates), then, with any failure turned into result's text, opens
//! consulta (naoEncontrado when it finds no row) and sends the document
//! {documento, operacao, id_integracao: codigoDe(consulta) as a number,
//! dados: the row} with the client's insert method. The client lives in the
//! global Conexao during the post and is released with it in every case.
void Posta(data::Query& consulta, const char* recurso, const char* documento, const char* naoEncontrado,
           const std::function<std::string(data::Query&)>& codigoDe, const std::string& AOperacao,
           const std::string& AJsonRetorno, std::string& result);

}  // namespace webhooks
