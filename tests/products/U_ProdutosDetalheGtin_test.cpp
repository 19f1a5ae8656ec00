// The main barcode built from the EAN contract and the GTIN rows' checks by
// standard, on the real layers.
#include <gtest/gtest.h>

#include <string>

#include "AbasFixture.h"
#include "products/U_ProdutosDetalheGuiaEan13.h"

namespace {

using Gtin = testsupport::AbasFixture;

// The product row's code and barcode as the case leaves them, then the
// barcode the form builds (or keeps, or refuses to build).
TEST_F(Gtin, TheMainBarcodeIsTheContractTheLastThreeDigitsOfTheCodeAndTheCheckDigit) {
  lib.Exec(
      "INSERT INTO KAVRO_MAT.EAN_HOMOLOGADO (CONTRATO, FAIXA_PRODUTO_INICIAL, FAIXA_PRODUTO_FINAL) "
      "VALUES (789123456, 1, 20000)");
  struct Caso {
    const char* nome;
    int validar;
    int codigo;
    const char* barraAntes;  // nullptr: empty
    const char* barraDepois;
    const char* mensagem;
  };
  const Caso casos[] = {
      {"code 7", 1, 7, nullptr, "7891234560070", nullptr},
      {"code 12345", 1, 12345, nullptr, "7891234563453", nullptr},
      {"a barcode already there", 1, 7, "7890000000017", "7890000000017", nullptr},
      {"outside every contract", 1, 30000, nullptr, "",
       "Contrato EAN não encontrado para o código do produto!"},
      {"not asked for", 0, 7, nullptr, "", nullptr},
  };
  Detalhe([&](TF_ProdutosDetalhe& d) {
    data::Query& p = d.Produto();
    for (const Caso& c : casos) {
      SCOPED_TRACE(c.nome);
      lib.Exec("UPDATE KAVRO.CONFIG_KAVRO SET VALIDAR_EAN_PRODUTO = " + std::to_string(c.validar));
      if (p.State() == data::dsBrowse) p.Edit();
      p.FieldByName("CODIGO_PRODUTO").SetAsInteger(c.codigo);
      if (c.barraAntes == nullptr)
        p.FieldByName("CODIGO_BARRA").Clear();
      else
        p.FieldByName("CODIGO_BARRA").SetAsString(c.barraAntes);
      script.ClearRecords();
      bool recusou = false;
      try {
        d.GeraCodigoBarras();
      } catch (const core::EAbort&) {
        recusou = true;
      }
      EXPECT_EQ(p.FieldByName("CODIGO_BARRA").AsString(), c.barraDepois);
      EXPECT_EQ(recusou, c.mensagem != nullptr);
      if (c.mensagem != nullptr) {
        ASSERT_EQ(script.Messages().size(), 1u);
        EXPECT_EQ(script.Messages()[0].text, c.mensagem);
      }
    }
    p.Cancel();
  });
}

// A GTIN row per standard: the length is checked first, then the digits;
// internal use takes anything.
TEST_F(Gtin, AGtinRowHasItsStandardsLengthAndOnlyDigits) {
  struct Caso {
    const char* padrao;
    const char* codigo;
    const char* mensagem;
    const char* descricao = nullptr;  // the standard's name the saved row shows, whole
  };
  const Caso casos[] = {
      {"13", "789000000001",
       "É necessario que o código de Barras tenha 13 caracteres para o padrão GTIN-13!"},
      {"13", "789000000001X", "Para padrão GTIN-13 é permitido somente números!"},
      // Lengths count characters: an accented letter is one character, not two bytes.
      {"13", "78900000000Ç1", "Para padrão GTIN-13 é permitido somente números!"},
      {"8", "123456Ç", "É necessario que o código de Barras tenha 8 caracteres para o padrão GTIN-08!"},
      {"8", "1234567", "É necessario que o código de Barras tenha 8 caracteres para o padrão GTIN-08!"},
      {"12", "789000000012", nullptr, "GTIN-12"},
      {"14", " 17890000000014 ", nullptr, "GTIN-14"},
      {"UI", "CAIXA-01 / lote", nullptr, "Uso Interno"},
  };
  Detalhe([&](TF_ProdutosDetalhe& d) {
    d.PageControl2->SetActivePage(d.TabComercial);
    d.pgProdutosComercial->SetActivePage(d.tabGtin);
    for (const Caso& c : casos) {
      SCOPED_TRACE(std::string(c.padrao) + " " + c.codigo);
      script.ClearRecords();
      bool gravou = false;
      Dialogo<TF_ProdutosDetalheGuiaEan13>("F_ProdutosDetalheGuiaEan13", [&](auto& f) {
        ui::user::Enter(*f.DBEdit1, "2");  // its exit proposes the product's barcode
        ui::user::Focus(*f.DBEdit2);
        f.MainTable->FieldByName("PADRAO").SetAsString(c.padrao);
        f.MainTable->FieldByName("CODIGO_EAN").SetAsString(c.codigo);
        gravou = GravaOuDesiste(f);
      });
      ui::user::Click(*d.btnAddGtin);
      EXPECT_EQ(gravou, c.mensagem == nullptr);
      if (c.mensagem != nullptr) {
        ASSERT_FALSE(script.Messages().empty());
        EXPECT_EQ(script.Messages()[0].text, c.mensagem);
      }
      if (c.descricao != nullptr) {
        EXPECT_EQ(d.Q_EAN13()->FieldByName("DESCRICAO_PADRAO").AsString(), c.descricao);
      }
    }
  });
  EXPECT_EQ(Conta("SELECT COUNT(*) FROM KAVRO_VEN.PRODUTO_EAN WHERE SEQUENCIAL_PRODUTO = 901"), 4);
  // Opened again, each row shows its standard's name whole.
  Detalhe([&](TF_ProdutosDetalhe& d) {
    std::string nomes;
    for (d.Q_EAN13()->First(); !d.Q_EAN13()->Eof(); d.Q_EAN13()->Next())
      nomes += d.Q_EAN13()->FieldByName("DESCRICAO_PADRAO").AsString() + ";";
    EXPECT_NE(nomes.find("GTIN-14;"), std::string::npos) << nomes;
    EXPECT_NE(nomes.find("Uso Interno;"), std::string::npos) << nomes;
    EXPECT_NE(nomes.find("GTIN-12;"), std::string::npos) << nomes;
  });
}

// The barcode pattern lists the product's GTIN rows of a fixed standard and
// is read again before it opens only under dispatch by barcode.
TEST_F(Gtin, TheBarcodePatternListIsReadAgainUnderDispatchByBarcode) {
  for (auto [regra, linhas] : {std::pair{"CI", 1u}, std::pair{"CB", 2u}}) {
    SCOPED_TRACE(regra);
    lib.Exec(std::string("UPDATE KAVRO_VEN.PRODUTO SET REGRA_SAIDA = '") + regra +
             "' WHERE SEQUENCIAL_PRODUTO = 901");
    lib.Exec("DELETE KAVRO_VEN.PRODUTO_EAN WHERE ID_PRODUTO_EAN = 950");
    if (F_Produtos != nullptr) F_Produtos->Free();
    Detalhe([&](TF_ProdutosDetalhe& d) {
      d.PageControl2->SetActivePage(d.TabFichaTecnica);
      d.pgMovimentacao->SetActivePage(d.tabMovimentacao);
      d.pgMovimentacaoChange(d.pgMovimentacao);  // the page reads the list
      lib.Exec(
          "INSERT INTO KAVRO_VEN.PRODUTO_EAN (ID_PRODUTO_EAN, SEQUENCIAL_PRODUTO, CODIGO_EMPRESA, "
          "CODIGO_EAN, "
          "PADRAO) VALUES (950, 901, 2, '17890000000014', '14')");
      // The box is open only under dispatch by barcode.
      const bool codigoBarras = std::string(regra) == "CB";
      EXPECT_EQ(d.comboCodigoBarras->Enabled(), codigoBarras);
      EXPECT_EQ(d.comboCodigoBarras->SelectKeyByUser(core::Variant(201)), codigoBarras);
      EXPECT_EQ(d.comboCodigoBarras->ListItems().size(), linhas);
      EXPECT_EQ(d.Produto().FieldByName("ID_PRODUTO_EAN").AsInteger(), codigoBarras ? 201 : 0);
      d.Produto().Cancel();
    });
  }
}

}  // namespace
