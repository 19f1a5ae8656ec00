// Webhooks.API.Produtos and Webhooks.API.Familia: the documents that post a
// product (TProdutos) or a product family (TFamilia) to the webhook
// integration "VostraleWebhooks" through the webhook client TConexao. A
// module is created for one post and freed after it. UI thread only.
#pragma once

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

class TFamilia : public ui::Component {
 public:
  explicit TFamilia(ui::Component* owner);
  ~TFamilia() override;
  UI_CLASS_NAME("TFamilia")

  //! codigo_familia and descricao of the family; refuses to open with
  //! "Data Base Não Conectado" while the library's database is not connected.
  std::unique_ptr<data::Query> TFamiliaQuery;

  //! As Post_Produto_Novo for the family with that CODIGO_FAMILIA (resource
  //! and document "Familia"; "Familia não foi encontrada, Verifique.").
  void Post_Familia(const std::string& Aid_Familia, const std::string& AOperacao, const std::string& AJsonRetorno,
                    std::string& result);
};
