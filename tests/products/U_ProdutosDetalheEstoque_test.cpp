// The stock pages on the real layers: rows of another company's warehouse,
// the conversion factor, the supplier's item code, the automatic addressing
// and the stock-editing mark that every stock action clears again.
#include <gtest/gtest.h>

#include <string>

#include "AbasFixture.h"
#include "framework/U_Erro.h"
#include "platform/core/Exceptions.h"
#include "products/U_ProdutosDetalheConversaoUnidade.h"
#include "products/U_ProdutosDetalheEnderecamento.h"
#include "products/U_ProdutosDetalheFornecimento.h"

namespace {

using Estoque = testsupport::AbasFixture;

// The outer page is fixed and the inner tab is passed in, so aba has to be a tab of pgEstoque.
void Pagina(TF_ProdutosDetalhe& d, ui::TabSheet* aba) {
  d.PageControl2->SetActivePage(d.TabInformacoesBasica);
  d.pgEstoque->SetActivePage(aba);
}

// The user works for company 1 only: the row of company 2's warehouse can
// be seen, not changed; a new row there is refused, one with an inactive
// address too; an unknown address saves the row without one.
TEST_F(Estoque, RowsOfAnotherCompanysWarehouseCannotBeChanged) {
  // The user's companies are narrowed before the form opens, because the button states are checked
  // right after. Warehouse 11 gives the last case a permitted warehouse that has no stock row yet.
  lib.Exec("INSERT INTO KAVRO.USUARIO_EMPRESA (USUARIO, CODIGO_EMPRESA) VALUES ('KAVRO_TESTE', 1)");
  lib.Exec(
      "INSERT INTO KAVRO_MAT.ALMOXARIFADO (CODIGO_ALMOXARIFADO, NOME, CODIGO_EMPRESA) VALUES (11, "
      "'EXPEDICAO', 1)");
  Detalhe([&](TF_ProdutosDetalhe& d) {
    Pagina(d, d.tabEstoque);
    data::Query& q = *d.Q_Enderecamento();
    // The one row at the start is in warehouse 20, of company 2, and it is the current row, so the
    // buttons that would change or delete it are disabled.
    ASSERT_EQ(q.RecordCount(), 1);
    EXPECT_EQ(q.FieldByName("CODIGO_ALMOXARIFADO").AsInteger(), 20);
    EXPECT_FALSE(d.btnModificaAlmoxarifado->Enabled());
    EXPECT_FALSE(d.btnExcluiAlmoxarifado->Enabled());
    struct Caso {
      const char* nome;
      const char* almoxarifado;
      const char* endereco;
      const char* mensagem;
    };
    // An inactive address stops the save, while an unknown one does not. The two saved cases use
    // different warehouses, 10 and 11, so that their rows can be told apart afterwards.
    for (const Caso& c :
         {Caso{"another company", "20", "",
               "ATENÇÃO: Almoxarifado inexistente ou a empresa não tem permissão !"},
          Caso{"inactive address", "10", "RUA B",
               "ATENÇÃO: Endereçamento RUA B, não está ativo no Sistema. Por favor verifique!"},
          Caso{"active address", "10", "RUA A", nullptr}, Caso{"no such address", "11", "RUA Z", nullptr}}) {
      SCOPED_TRACE(c.nome);
      script.ClearRecords();
      bool gravou = false;
      Dialogo<TF_ProdutosDetalheEnderecamento>("F_ProdutosDetalheEnderecamento", [&](auto& f) {
        // This runs while the dialog is open, inside the click below: the mark is set by now and
        // must be cleared once that click returns, for a saved row and a refused one alike.
        EXPECT_TRUE(d.V_ALTERANDO_ESTOQUE);
        ui::user::Enter(*f.DBEdit1, c.almoxarifado);
        f.MainTable->FieldByName("CODIGO_UNIDADE_MEDIDA").SetAsString("KG");
        f.DBEdit2->SetText(c.endereco);
        ui::user::Click(*f.B_Grava);
        // A successful save closes the dialog by itself; after a refusal it is still open and has
        // to be left by hand.
        gravou = !f.Visible() || f.ModalDone();
        if (gravou) return;
        // The address is checked again on closing: a refused one holds the
        // person until it is emptied; then the window closes without saving.
        f.DBEdit2->SetText("");
        script.Answer(ui::mrNo);
        ui::user::Click(*f.B_Sair);
      });
      ui::user::Click(*d.btnAdicionaAlmoxarifado);
      EXPECT_FALSE(d.V_ALTERANDO_ESTOQUE);
      EXPECT_EQ(gravou, c.mensagem == nullptr);
      if (c.mensagem != nullptr) {
        ASSERT_FALSE(script.Messages().empty());
        EXPECT_EQ(script.Messages()[0].text, c.mensagem);
      }
    }
    ASSERT_TRUE(q.Locate("CODIGO_ALMOXARIFADO", core::Variant(10)));
    EXPECT_TRUE(d.btnModificaAlmoxarifado->Enabled());
  });
  // RUA A was resolved to the key of its address, 1, while RUA Z ended as a null key.
  EXPECT_EQ(Scalar("SELECT ID_ENDERECO_ALMOXARIFADO FROM KAVRO_MAT.ESTOQUE WHERE CODIGO_MATERIAL = 1 "
                   "AND CODIGO_ALMOXARIFADO = 10")
                .AsInteger(),
            1);
  EXPECT_TRUE(Scalar("SELECT ID_ENDERECO_ALMOXARIFADO FROM KAVRO_MAT.ESTOQUE WHERE CODIGO_MATERIAL = 1 "
                     "AND CODIGO_ALMOXARIFADO = 11")
                  .IsClear());
}

// Two independent checks on one open form. A factor of zero or an empty one is refused with the
// same message, and so is an item code that the supplier already has for this material.
TEST_F(Estoque, AConversionFactorOfZeroAndASupplierItemTwiceAreRefused) {
  lib.Exec(
      "INSERT INTO KAVRO_MAT.MATERIAL_FORNECEDOR (SEQUENCIAL_MATERIAL_FORNECEDOR, CODIGO_FORNECEDOR, "
      "CODIGO_MATERIAL, CODIGO_MATERIAL_FORNECEDOR) VALUES (900, 5, 1, 'A-1')");
  Detalhe([&](TF_ProdutosDetalhe& d) {
    Pagina(d, d.tabConversaoUnidades);
    for (auto [fator, grava] : {std::pair{"0", false}, std::pair{"", false}, std::pair{"-2,5", true}}) {
      SCOPED_TRACE(std::string("factor ") + fator);
      script.ClearRecords();
      bool gravou = false;
      Dialogo<TF_ProdutosDetalheConversaoUnidade>("F_ProdutosDetalheConversaoUnidade", [&](auto& f) {
        ui::user::Enter(*f.DBEdit11, "CX");
        ui::user::Enter(*f.DBEdit1, fator);
        gravou = GravaOuDesiste(f);
      });
      ui::user::Click(*d.btnAdicionaConversaoUnidades);
      EXPECT_EQ(gravou, grava);
      if (!grava) {
        ASSERT_FALSE(script.Messages().empty());
        EXPECT_EQ(script.Messages()[0].caption, "Atenção");
        EXPECT_EQ(script.Messages()[0].text, "Atenção! O Fator de Conversão tem que ser maior que zero");
      }
    }

    Pagina(d, d.tabCompra);
    // The inserted row already ties supplier 5 and material 1 to A-1. A-2 for the same pair is
    // saved, so the repeated item code is what gets refused, not a second row for the supplier.
    for (auto [item, grava] : {std::pair{"A-1", false}, std::pair{"A-2", true}}) {
      SCOPED_TRACE(std::string("item ") + item);
      script.ClearRecords();
      bool gravou = false;
      Dialogo<TF_ProdutosDetalheFornecimento>("F_ProdutosDetalheFornecimento", [&](auto& f) {
        ui::user::Enter(*f.DBEdit1, "5");
        ui::user::Enter(*f.DBEdit3, item);
        gravou = GravaOuDesiste(f);
      });
      ui::user::Click(*d.btnAdicionaMaterialFornecedor);
      EXPECT_EQ(gravou, grava);
      if (!grava) {
        ASSERT_FALSE(script.Messages().empty());
        EXPECT_EQ(script.Messages()[0].text,
                  "Atenção! Este material já está cadastrado para este fornecedor! Por favor, verifique!");
      }
    }
  });
  EXPECT_EQ(
      Scalar("SELECT FATOR_CONVERSAO FROM KAVRO_MAT.CONVERSAO_UNIDADE WHERE CODIGO_MATERIAL = 1").AsFloat(),
      -2.5);
  EXPECT_EQ(Conta("SELECT COUNT(*) FROM KAVRO_MAT.MATERIAL_FORNECEDOR WHERE CODIGO_MATERIAL = 1"), 2);
}

// Unticking the box on a product being edited empties chamber and address;
// a stock action that fails clears the stock-editing mark all the same.
TEST_F(Estoque, UntickingAutomaticAddressingEmptiesTheStoragePlace) {
  // Chamber, address and the tick are filled beforehand, so the emptied fields below are the
  // effect of the click and not how the row began.
  lib.Exec(
      "UPDATE KAVRO_VEN.PRODUTO SET ENDERECAR_AUTOMATICAMENTE = 1, ID_CAMARA = 4, ID_ENDERECO_ALMOXARIFADO = "
      "1 "
      "WHERE SEQUENCIAL_PRODUTO = 901");
  Detalhe([&](TF_ProdutosDetalhe& d) {
    data::Query& p = d.Produto();
    EXPECT_TRUE(d.edtCamara->Enabled());
    d.PageControl2->SetActivePage(d.TabFichaTecnica);
    d.pgMovimentacao->SetActivePage(d.tabEstocagem);
    ui::user::Click(*d.chkEnderecar);
    EXPECT_FALSE(d.edtCamara->Enabled());
    EXPECT_EQ(d.edtCamara->Color(), ui::clBtnFace);
    for (const char* c : {"ID_CAMARA", "ID_ENDERECO_ALMOXARIFADO", "DESCRICAO_ENDERECO"})
      EXPECT_TRUE(p.FieldByName(c).IsNull()) << c;
    // Ticking again enables the chamber box. Cancel then drops the edit, so the stock action below
    // starts with the product row unchanged.
    ui::user::Click(*d.chkEnderecar);
    EXPECT_TRUE(d.edtCamara->Enabled());
    p.Cancel();

    Pagina(d, d.tabEstoque);
    // The exception is thrown from inside the dialog, after the add button has started its action,
    // so the mark must be cleared on the error path too. The empty F_Erro reaction just lets the
    // error form pass.
    script.OnModal("F_ProdutosDetalheEnderecamento", [](ui::Form&) { throw core::Exception("falhou"); });
    script.OnModal("F_Erro", [](ui::Form&) {});
    script.ExpectError("falhou");
    ui::user::Click(*d.btnAdicionaAlmoxarifado);
    EXPECT_FALSE(d.V_ALTERANDO_ESTOQUE);
  });
}

// A product that is part of a composition is not counted by label: showing
// it is fine, choosing "Por Etiqueta" is refused.
TEST_F(Estoque, ALabelCountIsRefusedForAProductInAComposition) {
  // Here product 901 is the child, listed in the composition of 902; having compositions of its
  // own is not what this test is about.
  lib.Exec(
      "INSERT INTO KAVRO_VEN.COMPOSICAO (SEQUENCIAL_COMPOSICAO, CODIGO_ALMOXARIFADO, SEQUENCIAL_PRODUTO, "
      "SEQUENCIAL_PRODUTO_FILHO, PERCENTUAL_PESO) VALUES (900, 10, 902, 901, 10)");
  // The stored value is 1 so that choosing index 0 below is a real change. The form opens before
  // an error is expected, which covers the showing.
  lib.Exec("UPDATE KAVRO_VEN.PRODUTO SET APURACAO_QUANTIDADE_EXPEDIDA = 1 WHERE SEQUENCIAL_PRODUTO = 901");
  Detalhe([&](TF_ProdutosDetalhe& d) {
    std::string erro;
    script.OnModal("F_Erro", [&](ui::Form& f) { erro = static_cast<TF_Erro&>(f).sMensagemTecnica; });
    script.ExpectError("Este Produto possui \"Composição Produto\" cadastrada");
    d.PageControl2->SetActivePage(d.TabInformacoesBasica);
    ui::user::Select(*d.rgApuracaoQuantidadeExpedida, 0);
    EXPECT_EQ(erro,
              "Este Produto possui \"Composição Produto\" cadastrada. Para Apurar Expedição \"Por "
              "etiquetas\" lidas o "
              "produto não deve fazer parte de nenhuma composição.");
    d.Produto().Cancel();
  });
}

}  // namespace
