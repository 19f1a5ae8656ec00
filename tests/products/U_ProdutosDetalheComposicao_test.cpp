// The compositions of the product detail form on the real layers: the
// checks of a composition row, the delete rule of shipped orders, the
// certificate percentages and the traceability list, whose failed delete
// brings its row back and leaves the product row as it was.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "AbasFixture.h"
#include "framework/C_PesquisaGlobal2.h"
#include "framework/U_Erro.h"
#include "products/U_ProdutosDetalheComposicaoCertificado.h"
#include "products/U_ProdutosDetalheComposicaoProduto.h"

namespace {

using Composicoes = testsupport::AbasFixture;

// Selects the outer page first and then the tab inside it. It positions no query, so callers
// locate a row themselves before a delete.
void PaginaComposicao(TF_ProdutosDetalhe& d) {
  d.PageControl2->SetActivePage(d.TabComercial);
  d.pgProdutosComercial->SetActivePage(d.tabComposicao);
}

// Rows added one after another to product 1, which has 60.004 % stored in
// warehouse 10: the refusals and what each left in the table.
TEST_F(Composicoes, ARowNeedsAnAllowedWarehouseWeightsUpTo100AndAKnownChild) {
  // Inserted before the form opens, so the sum of warehouse 10 already holds it in the first case.
  // The table keeps sequential keys while the dialog takes product codes: child 3, typed below, is
  // stored as 903.
  lib.Exec(
      "INSERT INTO KAVRO_VEN.COMPOSICAO (SEQUENCIAL_COMPOSICAO, CODIGO_ALMOXARIFADO, SEQUENCIAL_PRODUTO, "
      "SEQUENCIAL_PRODUTO_FILHO, QUANTIDADE, PERCENTUAL_PESO) VALUES (500, 10, 901, 902, 1, 60.004)");
  // One attempt to add a row. mensagem is also the verdict: with nullptr the dialog must save and
  // nothing may be shown.
  struct Caso {
    const char* nome;
    const char* filho;
    const char* almoxarifado;
    const char* peso;
    const char* mensagem;  // nullptr: saved
    bool pelaFormaDeErro = false;  // the refusal is raised and shown by the error form
  };
  // The cases share one table, so their order counts. The second brings warehouse 10 to 100.004,
  // cut to 100.00 and accepted, although child 2 is already listed there. The third stores 60.01
  // in warehouse 20; without it the fourth would sum to just 40 and be saved, whereas 60.01 + 40 =
  // 100.01 is refused.
  const Caso casos[] = {
      {"warehouse without stock", "2", "30", "10",
       "ATENÇÃO: Almoxarifado inexistente ou não permitido ! É necessário informar o Almoxarifado Padrão ou "
       "algum "
       "pertencente aos Depósitos!"},
      {"60.004 + 40 truncates to 100", "2", "10", "40", nullptr},
      {"another warehouse counts apart", "3", "20", "60,01", nullptr},
      {"60.01 + 40", "2", "20", "40",
       "A soma dos Percentuais para este produto e almoxarifado 20 não pode ultrapassar 100%!"},
      {"no weight without packing by composition", "3", "20", "0",
       "ATENÇÃO: É Necessário informar o Percentual de Peso para a Composição"},
      {"unknown child", "999", "20", "1", "Produto não encontrado!", true},
  };
  Detalhe([&](TF_ProdutosDetalhe& d) {
    PaginaComposicao(d);
    for (const Caso& c : casos) {
      SCOPED_TRACE(c.nome);
      script.ClearRecords();
      std::string erro;
      script.OnModal("F_Erro", [&](ui::Form& f) { erro = static_cast<TF_Erro&>(f).sMensagemTecnica; });
      if (c.pelaFormaDeErro) script.ExpectError(c.mensagem);
      bool gravou = false;
      // Registered before the click that opens the dialog; the lambda runs inside that click.
      // gravou starts false, so a dialog that did not open cannot pass for a saved row.
      Dialogo<TF_ProdutosDetalheComposicaoProduto>("F_ProdutosDetalheComposicaoProduto", [&](auto& f) {
        ui::user::Enter(*f.DBEdit2, c.filho);
        ui::user::Enter(*f.DBEdit1, c.almoxarifado);
        ui::user::Enter(*f.DBEdit4, c.peso);
        gravou = GravaOuDesiste(f);
      });
      ui::user::Click(*d.b_add_composicao);
      const std::string visto = !erro.empty()               ? erro
                                : script.Messages().empty() ? ""
                                                            : script.Messages()[0].text;
      EXPECT_EQ(gravou, c.mensagem == nullptr);
      EXPECT_EQ(visto, c.mensagem == nullptr ? "" : c.mensagem);
      if (erro.empty()) script.Unused();  // the error form was not needed
    }
  });
  // Three rows remain: the one inserted at the start and those of the second and third cases. The
  // refused attempts left nothing behind.
  EXPECT_EQ(Conta("SELECT COUNT(*) FROM KAVRO_VEN.COMPOSICAO WHERE SEQUENCIAL_PRODUTO = 901"), 3);
  EXPECT_EQ(Conta("SELECT COUNT(*) FROM KAVRO_VEN.COMPOSICAO WHERE SEQUENCIAL_PRODUTO = 901 AND "
                  "CODIGO_ALMOXARIFADO = 20 "
                  "AND SEQUENCIAL_PRODUTO_FILHO = 903"),
            1);
}

// A shipped order of the warehouse's company keeps its composition; the
// other company's order does not, and the last delete clears the packing
// by composition.
TEST_F(Composicoes, AShippedOrderOfTheWarehousesCompanyBlocksTheDelete) {
  // Compositions 501 and 502 are of the same product but of warehouses 20 and 10. The order with
  // the shipped item is of company 2, so the warehouse's company decides which of the two may go.
  // ROMANEIO_COMPOSICAO starts at 1 so that its clearing shows.
  for (
      const char* sql : {
          "UPDATE KAVRO_VEN.PRODUTO SET ROMANEIO_COMPOSICAO = 1 WHERE SEQUENCIAL_PRODUTO = 901",
          "INSERT INTO KAVRO_VEN.COMPOSICAO (SEQUENCIAL_COMPOSICAO, CODIGO_ALMOXARIFADO, SEQUENCIAL_PRODUTO, "
          "SEQUENCIAL_PRODUTO_FILHO, QUANTIDADE, PERCENTUAL_PESO) VALUES (501, 20, 901, 902, 1, 50)",
          "INSERT INTO KAVRO_VEN.COMPOSICAO (SEQUENCIAL_COMPOSICAO, CODIGO_ALMOXARIFADO, SEQUENCIAL_PRODUTO, "
          "SEQUENCIAL_PRODUTO_FILHO, QUANTIDADE, PERCENTUAL_PESO) VALUES (502, 10, 901, 903, 1, 50)",
          "INSERT INTO KAVRO_VEN.PEDIDO (ID_PEDIDO, CODIGO_EMPRESA) VALUES (1, 2)",
          "INSERT INTO KAVRO_VEN.ITEM_PEDIDO (ID_ITEM_PEDIDO, ID_PEDIDO, SEQUENCIAL_PRODUTO, EXPEDIDO) "
          "VALUES (1, 1, 901, 1)",
      })
    lib.Exec(sql);
  Detalhe([&](TF_ProdutosDetalhe& d) {
    PaginaComposicao(d);
    data::Query& q = *d.Q_Composicao();
    // The delete button works on the query's current row. No answer is scripted for this click,
    // because the refusal must come as a single message, without a question.
    ASSERT_TRUE(q.Locate("SEQUENCIAL_COMPOSICAO", core::Variant(501)));
    script.ClearRecords();
    ui::user::Click(*d.b_exclui_composicao);
    ASSERT_EQ(script.Messages().size(), 1u);
    EXPECT_EQ(script.Messages()[0].caption, "Atenção");
    EXPECT_EQ(script.Messages()[0].text,
              "Atenção! A Composição não pode ser excluída!\nExistem Pedidos Expedidos com o Produto 1.");
    // The answer is queued before the click, because the question is asked while the click is
    // still running.
    ASSERT_TRUE(q.Locate("SEQUENCIAL_COMPOSICAO", core::Variant(502)));
    script.Answer(ui::mrYes);
    ui::user::Click(*d.b_exclui_composicao);
    EXPECT_EQ(Conta("SELECT COUNT(*) FROM KAVRO_VEN.COMPOSICAO WHERE SEQUENCIAL_PRODUTO = 901"), 1);
    // Without the shipped item nothing holds row 501 any longer. It needs no new Locate, being the
    // one row left in the query.
    lib.Exec("DELETE KAVRO_VEN.ITEM_PEDIDO");
    script.Answer(ui::mrYes);
    ui::user::Click(*d.b_exclui_composicao);
    EXPECT_TRUE(q.IsEmpty());
    EXPECT_EQ(d.Produto().FieldByName("ROMANEIO_COMPOSICAO").AsInteger(), 0);

    // Without compositions the packing by composition cannot be ticked.
    d.pgProdutosComercial->SetActivePage(d.tabExpedicao);
    EXPECT_EQ(d.chkRomaneioComposicao->Caption(), "Por Composição Produto");
    script.ClearRecords();
    ui::user::Click(*d.chkRomaneioComposicao);
    ASSERT_EQ(script.Messages().size(), 1u);
    EXPECT_EQ(
        script.Messages()[0].text,
        "ATENÇÃO: Não é possível ativar este parametro pois não há Composições cadastradas para o produto!");
    EXPECT_FALSE(d.chkRomaneioComposicao->Checked());
    d.Produto().Cancel();
  });
}

// Certificate lines: 50 + 50 is the whole; raising one of them to 60 is not.
TEST_F(Composicoes, CertificatePercentagesStayWithin100AlsoWhenARowChanges) {
  lib.Exec(
      "INSERT INTO KAVRO_VEN.COMPOSICAO_CERTIFICADO (ID_COMPOSICAO_CERTIFICADO, SEQUENCIAL_PRODUTO, "
      "DESCRICAO, "
      "QUANTIDADE, PERCENTUAL) VALUES (901, 901, 'CARNE BOVINA', 1, 50)");
  Detalhe([&](TF_ProdutosDetalhe& d) {
    d.PageControl2->SetActivePage(d.tabFiscal);
    d.PageControl1->SetActivePage(d.tabCertificado);
    struct Caso {
      const char* nome;
      ui::SpeedButton* botao;
      const char* percentual;
      bool grava;
    };
    // The sums are 50 + 50 = 100, then 50 + 60 = 110, refused, then 50 + 45 = 95. A changed row
    // must leave its old value out: counted in, the last case would give 50 + 50 + 45 = 145 and be
    // refused.
    for (const Caso& c : {Caso{"50 + 50", d.btnAddCertificado, "50", true},
                          Caso{"one of them to 60", d.btnAlteraCertificado, "60", false},
                          Caso{"one of them to 45", d.btnAlteraCertificado, "45", true}}) {
      SCOPED_TRACE(c.nome);
      script.ClearRecords();
      bool gravou = false;
      Dialogo<TF_ProdutosDetalheComposicaoCertificado>("F_ProdutosDetalheComposicaoCertificado",
                                                       [&](auto& f) {
                                                         ui::user::Enter(*f.DBEdit1, "gordura");
                                                         ui::user::Enter(*f.DBEdit3, c.percentual);
                                                         gravou = GravaOuDesiste(f);
                                                       });
      ui::user::Click(*c.botao);
      EXPECT_EQ(gravou, c.grava);
      if (!c.grava) {
        ASSERT_FALSE(script.Messages().empty());
        EXPECT_EQ(script.Messages()[0].text, "Porcentagem não deve ultrapassar a 100% !");
      }
    }
  });
  // 50 + 45 = 95 shows that the refused 60 was not stored, whichever of the two rows was changed.
  EXPECT_EQ(
      Scalar("SELECT SUM(PERCENTUAL) FROM KAVRO_VEN.COMPOSICAO_CERTIFICADO WHERE SEQUENCIAL_PRODUTO = 901")
          .AsFloat(),
      95);
}

// Percentages are compared truncated to two decimals, never rounded: one
// warehouse holding 33.333 twice takes a new 33.339 (100.005 is 100.00) but
// not 33.345 (100.011); a certificate row beside 30 may go to 69.999 and to
// 70.009 (100.009 is 100.00).
TEST_F(Composicoes, PercentagesAreTruncatedToTwoDecimalsBeforeTheyAreCompared) {
  for (const char* sql : {
           "INSERT INTO KAVRO_VEN.COMPOSICAO (SEQUENCIAL_COMPOSICAO, CODIGO_ALMOXARIFADO, SEQUENCIAL_PRODUTO, "
           "SEQUENCIAL_PRODUTO_FILHO, QUANTIDADE, PERCENTUAL_PESO) VALUES (500, 10, 901, 902, 1, 33.333)",
           "INSERT INTO KAVRO_VEN.COMPOSICAO (SEQUENCIAL_COMPOSICAO, CODIGO_ALMOXARIFADO, SEQUENCIAL_PRODUTO, "
           "SEQUENCIAL_PRODUTO_FILHO, QUANTIDADE, PERCENTUAL_PESO) VALUES (501, 10, 901, 903, 1, 33.333)",
           "INSERT INTO KAVRO_VEN.COMPOSICAO_CERTIFICADO (ID_COMPOSICAO_CERTIFICADO, SEQUENCIAL_PRODUTO, DESCRICAO, "
           "QUANTIDADE, PERCENTUAL) VALUES (901, 901, 'CARNE', 1, 70)",
           "INSERT INTO KAVRO_VEN.COMPOSICAO_CERTIFICADO (ID_COMPOSICAO_CERTIFICADO, SEQUENCIAL_PRODUTO, DESCRICAO, "
           "QUANTIDADE, PERCENTUAL) VALUES (902, 901, 'GORDURA', 1, 30)",
       })
    lib.Exec(sql);
  Detalhe([&](TF_ProdutosDetalhe& d) {
    PaginaComposicao(d);
    // The refused value comes first so that both are tried against 66.666; with 33.339 stored,
    // 33.345 would be refused whatever the rule. The cut applies to the sum: cutting the parts
    // would give 33.33 + 33.33 + 33.34 = 100.00 and let 33.345 in. Rounding would turn 100.005
    // into 100.01 and refuse 33.339. The pair type is spelled out because a bare nullptr would
    // deduce a different one.
    for (auto [peso, mensagem] :
         {std::pair<const char*, const char*>{"33,345", "A soma dos Percentuais para este produto e almoxarifado 10 "
                                                        "não pode ultrapassar 100%!"},
          std::pair<const char*, const char*>{"33,339", nullptr}}) {
      SCOPED_TRACE(peso);
      script.ClearRecords();
      bool gravou = false;
      Dialogo<TF_ProdutosDetalheComposicaoProduto>("F_ProdutosDetalheComposicaoProduto", [&](auto& f) {
        ui::user::Enter(*f.DBEdit2, "2");
        ui::user::Enter(*f.DBEdit1, "10");
        ui::user::Enter(*f.DBEdit4, peso);
        gravou = GravaOuDesiste(f);
      });
      ui::user::Click(*d.b_add_composicao);
      EXPECT_EQ(gravou, mensagem == nullptr);
      if (mensagem != nullptr) {
        ASSERT_FALSE(script.Messages().empty());
        EXPECT_EQ(script.Messages()[0].text, mensagem);
      }
    }
    d.PageControl2->SetActivePage(d.tabFiscal);
    d.PageControl1->SetActivePage(d.tabCertificado);
    for (const char* percentual : {"69,999", "70,009"}) {
      SCOPED_TRACE(percentual);
      script.ClearRecords();
      // Both passes change row 901, whose old value must not count. That leaves 30 from row 902:
      // 30 + 69.999 = 99.999, then 30 + 70.009 = 100.009, which rounding would make 100.01 and
      // refuse.
      ASSERT_TRUE(d.Q_Composicao_Certificado()->Locate("ID_COMPOSICAO_CERTIFICADO", core::Variant(901)));
      bool gravou = false;
      Dialogo<TF_ProdutosDetalheComposicaoCertificado>("F_ProdutosDetalheComposicaoCertificado", [&](auto& f) {
        ui::user::Enter(*f.DBEdit3, percentual);
        gravou = GravaOuDesiste(f);
      });
      ui::user::Click(*d.btnAlteraCertificado);
      EXPECT_TRUE(gravou);
      EXPECT_TRUE(script.Messages().empty());
    }
  });
  // The cut serves the comparison alone: the columns keep the third decimal. The tolerance absorbs
  // binary floating-point error, as these decimals have no exact double.
  EXPECT_NEAR(Scalar("SELECT SUM(PERCENTUAL_PESO) FROM KAVRO_VEN.COMPOSICAO WHERE SEQUENCIAL_PRODUTO = 901 AND "
                     "CODIGO_ALMOXARIFADO = 10")
                  .AsFloat(),
              100.005, 1e-9);
  EXPECT_NEAR(Scalar("SELECT PERCENTUAL FROM KAVRO_VEN.COMPOSICAO_CERTIFICADO WHERE ID_COMPOSICAO_CERTIFICADO = 901")
                  .AsFloat(),
              70.009, 1e-9);
}

// The list offers only products not listed yet; a delete that fails at its
// write shows the error, brings the row back and keeps the product's
// unsaved change.
TEST_F(Composicoes, TheTraceabilityListOffersNewProductsAndAFailedDeleteLosesNothing) {
  // The insert names no columns, so it depends on their order in the table: the row's own key, the
  // product, then the listed product.
  lib.Exec("INSERT INTO KAVRO_VEN.COMPOSICAO_RASTREABILIDADE VALUES (901, 901, 902)");
  Detalhe([&](TF_ProdutosDetalhe& d) {
    PaginaComposicao(d);
    std::vector<std::string> oferecidos;
    Dialogo<TF_PesquisaGlobal2>("F_PesquisaGlobal2", [&](auto& f) {
      // The whole offer is collected before a choice is made. The loop leaves the query past its
      // last row, so product 3 must be located before OK.
      for (f.Query->First(); !f.Query->Eof(); f.Query->Next())
        oferecidos.push_back(f.Query->FieldByName("Código").AsString());
      ASSERT_TRUE(f.Query->Locate("Código", core::Variant(3)));
      ui::user::Click(*f.B_OK);
    });
    ui::user::Click(*d.btnAddComposicaoRast);
    // Code 2 is absent because its key 902 is already listed; the product's own code 1 is still
    // offered.
    EXPECT_EQ(oferecidos, (std::vector<std::string>{"3", "1"}));  // by description
    data::Query& q = *d.Q_ComposicaoRastreabilidade();
    EXPECT_EQ(q.RecordCount(), 2);
    EXPECT_EQ(
        Conta("SELECT COUNT(*) FROM KAVRO_VEN.COMPOSICAO_RASTREABILIDADE WHERE SEQUENCIAL_PRODUTO = 901"), 2);

    data::Query& p = d.Produto();
    // Leaves an unposted change on the product row, which the failing delete below must neither
    // post nor cancel.
    p.Edit();
    p.FieldByName("DESCRICAO_PRODUTO").SetAsString("PICANHA ALTERADA");
    ASSERT_TRUE(q.Locate("ID_COMPOSICAO_RASTREABILIDADE", core::Variant(901)));
    // A returned text becomes the database's error for that statement; an empty one lets it run.
    // Matching the DELETE of this table leaves the other statements of the click alone.
    lib.Server().InjectFault([](const oradb::StatementProbe& probe) {
      return std::string(probe.sql).find("DELETE FROM KAVRO_VEN.COMPOSICAO_RASTREABILIDADE") !=
                     std::string::npos
                 ? std::string("ORA-03113: end-of-file on communication channel")
                 : std::string();
    });
    std::string erro;
    script.OnModal("F_Erro", [&](ui::Form& f) { erro = static_cast<TF_Erro&>(f).sMensagemTecnica; });
    script.Answer(ui::mrYes);    script.ExpectError("ORA-03113");
    script.Answer(ui::mrYes);
    ui::user::Click(*d.btnExcluiComposicaoRast);
    lib.Server().InjectFault(nullptr);
    EXPECT_NE(erro.find("ORA-03113"), std::string::npos);
    EXPECT_EQ(q.RecordCount(), 2);
    EXPECT_TRUE(q.Locate("ID_COMPOSICAO_RASTREABILIDADE", core::Variant(901)));
    // The failed delete must not stay queued in the query, where a later write could send it
    // again.
    EXPECT_FALSE(q.UpdatesPending());
    EXPECT_EQ(p.State(), data::dsEdit);
    EXPECT_EQ(p.FieldByName("DESCRICAO_PRODUTO").AsString(), "PICANHA ALTERADA");
    EXPECT_EQ(
        Conta("SELECT COUNT(*) FROM KAVRO_VEN.COMPOSICAO_RASTREABILIDADE WHERE SEQUENCIAL_PRODUTO = 901"), 2);

    // Deletes the same row without the fault; the successful Locate above left the query on it.
    script.Answer(ui::mrYes);
    ui::user::Click(*d.btnExcluiComposicaoRast);
    EXPECT_EQ(
        Conta("SELECT COUNT(*) FROM KAVRO_VEN.COMPOSICAO_RASTREABILIDADE WHERE SEQUENCIAL_PRODUTO = 901"), 1);
    p.Cancel();
  });
}

}  // namespace
