// Webhooks.API.Familia: TFamilia, the document that posts a product family
// to the webhook integration "VostraleWebhooks" (resource and document
// "Familia"). Created for one post and freed after it. UI thread only.
#pragma once

#include <memory>
#include <string>

#include "platform/data/Query.h"
#include "platform/ui/Component.h"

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
