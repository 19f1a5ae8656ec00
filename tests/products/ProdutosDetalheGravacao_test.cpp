// The save of the product detail form with the webhook integration pointed
// at a loopback endpoint: what posts, what a failed post leaves, the
// barcode-pattern check, and a delete, on the library loaded in process.
#include <gtest/gtest.h>

#include <string>

#include "WebhookFixture.h"
#include "framework/U_Erro.h"
#include "platform/core/Exceptions.h"
#include "platform/ui/Dispatch.h"
#include "products/U_ProdutosDetalhe.h"

namespace {

using testsupport::WebhookProdutos;

class GravacaoDetalhe : public WebhookProdutos {};

TEST_F(GravacaoDetalhe, OnlyAPublishedChangePostsAndAFailedPostLeavesTheRowInEditToTryAgain) {
  Configura("Produtos");
  TF_Produtos& lista = AbreLista();
  // A note only: saved, nothing posted.
  Altera(1, [&](TF_ProdutosDetalhe& d) {
    ui::user::Enter(*d.DBMemo1, "CORTE ESPECIAL");
    ui::user::Click(*d.B_Grava);
  });
  EXPECT_EQ(Pedidos(), 0);
  EXPECT_EQ(Scalar("SELECT OBSERVACAO FROM KAVRO_VEN.PRODUTO WHERE SEQUENCIAL_PRODUTO = 901").AsString(),
            "CORTE ESPECIAL");

  // A new group: the post fails first, then goes through on the next save.
  Responde(500, "fora do ar");
  std::string estado, envia, gravado, erro;
  script.OnModal("F_Erro", [&](ui::Form& f) { erro = static_cast<TF_Erro&>(f).sMensagemTecnica; });
  script.ExpectError("Erro ao comunicar com o WebHooks");
  Altera(1, [&](TF_ProdutosDetalhe& d) {
    ui::user::Enter(*d.edtGrupoProduto, "2");
    ui::user::Focus(*d.DBEdit8);
    ui::user::Click(*d.B_Grava);
    estado = d.Produto().State() == data::dsEdit ? "edit" : "other";
    envia = d.EnviaWebHooks;
    gravado = Scalar("SELECT CODIGO_GRUPO FROM KAVRO_VEN.PRODUTO WHERE SEQUENCIAL_PRODUTO = 901").AsString();
    Responde(200, R"({"status":"OK","message":"Gravado"})");
    ui::user::Click(*d.B_Grava);
    EXPECT_EQ(d.EnviaWebHooks, "N");
  });
  EXPECT_EQ(erro.rfind("Erro ao comunicar com o WebHooks ", 0), 0u) << erro;
  EXPECT_NE(erro.find("fora do ar"), std::string::npos) << erro;
  EXPECT_EQ(estado, "edit");
  EXPECT_EQ(envia, "S");
  EXPECT_EQ(gravado, "1");
  EXPECT_EQ(Pedidos(), 2);
  EXPECT_NE(Corpo().find("\"operacao\":\"update\""), std::string::npos);
  EXPECT_EQ(Scalar("SELECT CODIGO_GRUPO FROM KAVRO_VEN.PRODUTO WHERE SEQUENCIAL_PRODUTO = 901").AsInteger(), 2);

  // Dispatch by barcode needs its pattern.
  Altera(1, [&](TF_ProdutosDetalhe& d) {
    d.Produto().FieldByName("REGRA_SAIDA").SetAsString("CB");
    script.ClearRecords();
    ui::user::Click(*d.B_Grava);
    ASSERT_EQ(script.Messages().size(), 1u);
    EXPECT_EQ(script.Messages()[0].text,
              "Quando é marcado a forma de expedição por código de barras nas Regras de Saída, é obrigatório "
              "informar um padrão de código de barras.");
    EXPECT_EQ(d.Produto().State(), data::dsEdit);
    d.Produto().Cancel();
  });
  EXPECT_EQ(Scalar("SELECT REGRA_SAIDA FROM KAVRO_VEN.PRODUTO WHERE SEQUENCIAL_PRODUTO = 901").AsString(), "CI");

  // A delete never posts, whatever the flags say.
  F_ProdutosDetalhe->Tipo_Operacao = "U";
  F_ProdutosDetalhe->EnviaWebHooks = "S";
  ASSERT_TRUE(lista.Q_Produto->Locate("CODIGO_PRODUTO", core::Variant(2)));
  script.Answer(ui::mrYes);
  lista.B_ExcluiClick(lista.B_Exclui);
  EXPECT_EQ(Scalar("SELECT COUNT(*) FROM KAVRO_VEN.PRODUTO WHERE SEQUENCIAL_PRODUTO = 902").AsInteger(), 0);
  EXPECT_EQ(Pedidos(), 2);
}

// A new product whose first save fails at its post is still new when it is
// saved again: the receiver is told of an insert, and a code changed in
// between still becomes the material's.
TEST_F(GravacaoDetalhe, ANewProductSavedAgainAfterAFailedPostIsStillAnInsert) {
  Configura("Produtos");
  TF_Produtos& lista = AbreLista();
  script.OnModal("F_ProdutosDetalhe", [&](ui::Form& f) {
    auto& d = static_cast<TF_ProdutosDetalhe&>(f);
    data::Query& p = *lista.Q_Produto;
    PreencheObrigatorios(p, "ACEM", "7890000000031");
    d.ValidarTabelasFilhasProduto = false;
    Responde(500, "fora do ar");
    EXPECT_THROW(d.Grava(), core::Exception);
    EXPECT_EQ(Scalar("SELECT COUNT(*) FROM KAVRO_VEN.PRODUTO WHERE DESCRICAO = 'ACEM'").AsInteger(), 0);
    Responde(200, R"({"status":"OK","message":"Gravado"})");
    p.FieldByName("CODIGO_PRODUTO").SetAsInteger(7);
    d.Grava();
    EXPECT_EQ(d.EnviaWebHooks, "N");
  });
  ui::user::Click(*lista.B_Novo);
  EXPECT_EQ(Pedidos(), 2);
  EXPECT_NE(Corpo().find("\"operacao\":\"insert\""), std::string::npos) << Corpo();
  EXPECT_EQ(Scalar("SELECT CODIGO_MATERIAL FROM KAVRO_VEN.PRODUTO WHERE CODIGO_PRODUTO = 7").AsInteger(), 7);
}

}  // namespace
