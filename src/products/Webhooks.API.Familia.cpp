/*
 * Posts one product family by binding its code to the query and handing that query to
 * webhooks::Posta, which opens it, builds the document and fills result.
 */
#include "products/Webhooks.API.Familia.h"

#include "framework/Consulta.h"
#include "platform/core/Exceptions.h"
#include "products/Webhooks.API.Produtos.h"
#include "services/U_DataModule_Library.h"

TFamilia::TFamilia(ui::Component* owner) : ui::Component(owner) {
  SetName("Familia");
  TFamiliaQuery =
      cadastro::Consulta("TFamilia",
                         "SELECT familia.codigo_familia \"codigo_familia\", familia.nome \"descricao\"\n"
                         "  FROM KAVRO_MAT.familia familia\n"
                         " WHERE familia.codigo_familia = :codigo_familia");
  // Posta opens the query inside its try block, so this exception reaches the caller of
  // Post_Familia as the text in result.
  TFamiliaQuery->BeforeOpen = [](data::DataSet&) {
    if (DataModule_Library == nullptr || !DataModule_Library->Database1->Connected())
      throw core::Exception("Data Base Não Conectado");
  };
}

TFamilia::~TFamilia() = default;

void TFamilia::Post_Familia(const std::string& Aid_Familia, const std::string& AOperacao,
                            const std::string& AJsonRetorno, std::string& result) {
  TFamiliaQuery->ParamByName("codigo_familia").SetAsFloat(webhooks::ParaNumero(Aid_Familia));
  // The lambda ignores the row and returns the caller's text; capturing by reference is enough
  // because Posta calls it before returning.
  webhooks::Posta(*TFamiliaQuery, "Familia", "Familia", "Familia não foi encontrada, Verifique.",
                  [&Aid_Familia](data::Query&) { return Aid_Familia; }, AOperacao, AJsonRetorno, result);
}
