// Similar products and similar pallets on the real layers: the exclusivity
// with compositions, a typed code that names no product, and the lists that
// never offer the product itself nor one already listed.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "AbasFixture.h"
#include "framework/C_PesquisaGlobal2.h"
#include "platform/ui/Menus.h"

namespace {

using Similares = testsupport::AbasFixture;

void PaginaSimilares(TF_ProdutosDetalhe& d) {
  d.PageControl2->SetActivePage(d.TabComercial);
  d.pgProdutosComercial->SetActivePage(d.tabSimilares);
}

TEST_F(Similares, AProductWithACompositionHasNoSimilarProductsAndTheOtherWayRound) {
  struct Caso {
    const char* nome;
    const char* sql;
    bool composicao, similares;  // buttons enabled at show
  };
  const Caso casos[] = {
      {"neither", nullptr, true, true},
      {"a composition",
       "INSERT INTO KAVRO_VEN.COMPOSICAO (SEQUENCIAL_COMPOSICAO, CODIGO_ALMOXARIFADO, SEQUENCIAL_PRODUTO, "
       "SEQUENCIAL_PRODUTO_FILHO, PERCENTUAL_PESO) VALUES (900, 10, 901, 902, 10)",
       true, false},
      {"similar products", "INSERT INTO KAVRO_VEN.GRUPO_PRODUTO VALUES (900, 901, 903)", false, false},
  };
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.nome);
    if (c.sql != nullptr) lib.Exec(c.sql);
    Detalhe([&](TF_ProdutosDetalhe& d) {
      EXPECT_EQ(d.b_add_composicao->Enabled(), c.composicao);
      EXPECT_EQ(d.b_exclui_composicao->Enabled(), c.composicao);
      EXPECT_EQ(d.b_add_grupo->Enabled(), c.similares);
      EXPECT_EQ(d.b_exclui_grupo->Enabled(), c.similares);
      if (c.similares) return;
      // A row appended all the same is refused at its post.
      PaginaSimilares(d);
      data::Query& q = *d.Q_Grupo_Produto();
      q.Append();
      q.FieldByName("CODIGO_PRODUTO").SetAsInteger(2);
      script.ClearRecords();
      EXPECT_THROW(q.Post(), core::EAbort);
      ASSERT_EQ(script.Messages().size(), 1u);
      EXPECT_EQ(
          script.Messages()[0].text,
          "Atneção! Ja existe composição cadastrada para este produto, não é possivel cadastrar produtos "
          "similares.");
      q.Cancel();
    });
  }
  EXPECT_EQ(Conta("SELECT COUNT(*) FROM KAVRO_VEN.GRUPO_PRODUTO WHERE SEQUENCIAL_PRODUTO = 901"), 1);
}

// A code typed in the grid: an unknown one is refused and the row stays in
// edit; a known one is written at once with the product it names.
TEST_F(Similares, ATypedCodeMustNameAProduct) {
  Detalhe([&](TF_ProdutosDetalhe& d) {
    PaginaSimilares(d);
    ui::user::Click(*d.b_add_grupo);
    EXPECT_TRUE(d.grdSimilares->Editing);
    data::Query& q = *d.Q_Grupo_Produto();
    ASSERT_EQ(q.State(), data::dsInsert);
    const int linha = d.grdSimilares->FocusedRow();
    ASSERT_TRUE(ui::user::EditCell(*d.grdSimilares, linha, *d.cxGridDBColumn5, "999"));  // the new row
    script.ClearRecords();
    EXPECT_THROW(q.Post(), core::EAbort);
    ASSERT_EQ(script.Messages().size(), 1u);
    EXPECT_EQ(script.Messages()[0].text, "Produto não encontrado!");
    EXPECT_EQ(q.State(), data::dsInsert);
    ASSERT_TRUE(ui::user::EditCell(*d.grdSimilares, linha, *d.cxGridDBColumn5, "3"));
    q.Post();
    EXPECT_FALSE(q.UpdatesPending());
    EXPECT_EQ(q.FieldByName("DESCRICAO_PRODUTO").AsString(), "FRALDINHA");
    // The written row cannot be retyped: the change could not be stored.
    EXPECT_FALSE(ui::user::EditCell(*d.grdSimilares, 0, *d.cxGridDBColumn5, "2"));
    EXPECT_EQ(q.State(), data::dsBrowse);
    EXPECT_EQ(q.FieldByName("CODIGO_PRODUTO").AsInteger(), 3);
  });
  EXPECT_EQ(Conta("SELECT COUNT(*) FROM KAVRO_VEN.GRUPO_PRODUTO WHERE SEQUENCIAL_PRODUTO = 901 AND "
                  "PRODUTO_SUBSTITUIDO = 903"),
            1);
}

// Both lists leave out the product and what is listed already; a choice is
// written at once and a delete removes it again.
TEST_F(Similares, TheListsOfferNeitherTheProductNorAListedOne) {
  lib.Exec("INSERT INTO KAVRO_VEN.GRUPO_PRODUTO VALUES (900, 901, 902)");
  lib.Exec("INSERT INTO KAVRO_VEN.PRODUTO_SIMILAR_PALLET VALUES (900, 901, 903)");
  auto escolhe = [&](const char* coluna, int codigo, std::vector<std::string>& oferecidos) {
    Dialogo<TF_PesquisaGlobal2>("F_PesquisaGlobal2", [&oferecidos, coluna, codigo](auto& f) {
      for (f.Query->First(); !f.Query->Eof(); f.Query->Next())
        oferecidos.push_back(f.Query->FieldByName(coluna).AsString());
      if (f.Query->Locate(coluna, core::Variant(codigo))) ui::user::Click(*f.B_OK);
    });
  };
  Detalhe([&](TF_ProdutosDetalhe& d) {
    PaginaSimilares(d);
    std::vector<std::string> similares, pallets;
    escolhe("Código", 3, similares);
    d.cxGridDBColumn5PropertiesButtonClick(d.grdSimilares);
    EXPECT_EQ(similares, (std::vector<std::string>{"3"}));
    escolhe("Código", 2, pallets);
    ui::user::Click(*d.btnAddSimilaresPallet);
    EXPECT_EQ(pallets, (std::vector<std::string>{"2"}));
    EXPECT_EQ(d.Q_Similar_Pallet()->RecordCount(), 2);

    ui::MenuItem& menu = d.grdSimilaresPallet->PopupMenu()->Items();
    ASSERT_EQ(menu.Count(), 3);
    EXPECT_EQ(menu.Items(1)->Caption(), "Modifica");
    EXPECT_FALSE(menu.Items(1)->Enabled());
    ASSERT_TRUE(d.Q_Similar_Pallet()->Locate("ID_PRODUTO_SIMILAR_PALLET", core::Variant(900)));
    script.Answer(ui::mrYes);
    menu.Items(2)->Click();  // "Excluir" is the button's
    EXPECT_EQ(script.LastMessage().text, "Deseja excluir o Registro? ");
    ASSERT_EQ(d.Q_Similar_Pallet()->RecordCount(), 1);
    EXPECT_EQ(d.Q_Similar_Pallet()->FieldByName("CODIGO_PRODUTO_FILHO").AsInteger(), 2);
  });
  EXPECT_EQ(Conta("SELECT COUNT(*) FROM KAVRO_VEN.GRUPO_PRODUTO WHERE SEQUENCIAL_PRODUTO = 901"), 2);
  EXPECT_EQ(Conta("SELECT COUNT(*) FROM KAVRO_VEN.PRODUTO_SIMILAR_PALLET WHERE SEQUENCIAL_PRODUTO = 901 "
                  "AND SEQUENCIAL_PRODUTO_FILHO = 902"),
            1);
}

}  // namespace
