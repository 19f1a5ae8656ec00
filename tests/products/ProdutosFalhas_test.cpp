// Faults injected at every statement of a product insert and of the save of
// a description: each failed save leaves no product, no description and no
// placeholder text; the first run that reaches the end writes everything.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "ProdutosFixture.h"
#include "platform/core/Exceptions.h"
#include "platform/ui/Dispatch.h"

namespace {

constexpr const char* kPerdida = "ORA-03113: end-of-file on communication channel";

class Falhas : public testsupport::ProdutosFixture {
 protected:
  void TearDown() override {
    lib.Server().InjectFault(nullptr);
    ProdutosFixture::TearDown();
  }

  //! Runs salva with a fault at statement 1, 2, ... until it succeeds;
  //! after each failed run, confere checks what the tables hold. The re-read
  //! of the stored block state is a courtesy whose failure the save ignores,
  //! so it is not struck.
  void PercorreFalhas(const std::function<bool()>& salva, const std::function<void()>& confere) {
    for (int n = 1; n < 200; ++n) {
      bool atingido = false;
      int contados = 0;
      lib.Server().InjectFault([&atingido, &contados, n](const oradb::StatementProbe& p) {
        if (std::string(p.sql).find("'Desbloqueado', 'Bloqueado') DESCRICAO_SITUACAO") != std::string::npos ||
            ++contados != n)
          return std::string();
        atingido = true;
        return std::string(kPerdida);
      });
      const bool gravou = salva();
      lib.Server().InjectFault(nullptr);
      if (gravou) {
        EXPECT_FALSE(atingido) << "a failed statement " << n << " was reported as a save";
        return;
      }
      confere();
    }
    ADD_FAILURE() << "the save never succeeded";
  }

  int Conta(const char* sql) { return Scalar(sql).AsInteger(); }
};

TEST_F(Falhas, AFailedProductInsertLeavesNoRow) {
  const int materiais = Conta("SELECT COUNT(*) FROM KAVRO_MAT.MATERIAL");
  TF_Produtos& lista = AbreLista();
  script.OnModal("F_ProdutosDetalhe", [&](ui::Form& f) {
    auto& d = static_cast<TF_ProdutosDetalhe&>(f);
    PreencheObrigatorios(*lista.Q_Produto, "ACEM", "7890000000031");
    PercorreFalhas(
        [&] {
          d.ValidarTabelasFilhasProduto = false;
          try {
            d.Grava();
          } catch (const core::Exception&) {
            return false;
          }
          return true;
        },
        [&] {
          EXPECT_EQ(Conta("SELECT COUNT(*) FROM KAVRO_VEN.PRODUTO"), 2);
          EXPECT_EQ(Conta("SELECT COUNT(*) FROM KAVRO_MAT.MATERIAL"), materiais);
          EXPECT_FALSE(lib.Database().InTransaction());
          // Back to editing, still a new row, to try again.
          EXPECT_NE(lista.Q_Produto->State(), data::dsBrowse);
          EXPECT_EQ(lista.Q_Produto->GetUpdateStatus(), data::UpdateStatus::Inserted);
        });
    EXPECT_EQ(Conta("SELECT COUNT(*) FROM KAVRO_VEN.PRODUTO WHERE DESCRICAO = 'ACEM'"), 1);
    EXPECT_EQ(Conta("SELECT COUNT(*) FROM KAVRO_MAT.MATERIAL"), materiais + 1);
  });
  ui::user::Click(*lista.B_Novo);
}

TEST_F(Falhas, AFailedChangeLeavesTheStoredProductAsItWas) {
  TF_Produtos& lista = AbreLista();
  Altera(1, [&](TF_ProdutosDetalhe& d) {
    data::Query& p = *lista.Q_Produto;
    p.FieldByName("DESCRICAO_PRODUTO").SetAsString("PICANHA NOVA");
    p.FieldByName("OBSERVACAO").SetAsString("ALTERADO");
    PercorreFalhas(
        [&] {
          try {
            d.Grava();
          } catch (const core::Exception&) {
            return false;
          }
          return true;
        },
        [&] {
          EXPECT_EQ(Scalar("SELECT DESCRICAO || '/' || OBSERVACAO FROM KAVRO_VEN.PRODUTO WHERE SEQUENCIAL_PRODUTO = 901")
                        .AsString(),
                    "PICANHA FINALIZADO/");
          EXPECT_EQ(Scalar("SELECT DESCRICAO FROM KAVRO_MAT.MATERIAL WHERE CODIGO_MATERIAL = 1").AsString(),
                    "PICANHA FINALIZADO");
          EXPECT_FALSE(lib.Database().InTransaction());
          EXPECT_EQ(p.State(), data::dsEdit);
        });
  });
  EXPECT_EQ(Scalar("SELECT DESCRICAO || '/' || OBSERVACAO FROM KAVRO_VEN.PRODUTO WHERE SEQUENCIAL_PRODUTO = 901")
                .AsString(),
            "PICANHA NOVA/ALTERADO");
}

// The re-read of the stored block state before a post is a courtesy: its
// failure is ignored and the save goes on.
TEST_F(Falhas, AFailedReReadOfTheBlockStateDoesNotStopTheSave) {
  TF_Produtos& lista = AbreLista();
  bool atingido = false;
  lib.Server().InjectFault([&atingido](const oradb::StatementProbe& p) {
    // The re-read alone: the list's own query names the same columns.
    if (std::string(p.sql).find("FROM KAVRO_VEN.V_PRODUTO WHERE SEQUENCIAL_PRODUTO = :SEQUENCIAL") == std::string::npos)
      return std::string();
    atingido = true;
    return std::string(kPerdida);
  });
  Altera(1, [&](TF_ProdutosDetalhe& d) {
    lista.Q_Produto->FieldByName("OBSERVACAO").SetAsString("ALTERADO");
    d.Grava();
  });
  lib.Server().InjectFault(nullptr);
  EXPECT_TRUE(atingido);
  EXPECT_EQ(Scalar("SELECT OBSERVACAO FROM KAVRO_VEN.PRODUTO WHERE SEQUENCIAL_PRODUTO = 901").AsString(), "ALTERADO");
}

TEST_F(Falhas, AFailedDescriptionSaveLeavesNoRowAndNoPlaceholder) {
  AbreLista();
  Altera(1, [&](TF_ProdutosDetalhe& d) {
    TF_ProdutosDetalheDescricao& dialogo = *d.F_Descricao;
    bool gravou = false;
    script.OnModal("F_ProdutosDetalheDescricao", [&](ui::Form&) {
      dialogo.MainTable->FieldByName("ID_IDIOMA").SetAsInteger(2);
      dialogo.DBEdit2->SetText("2");
      dialogo.TntEdit1->SetText("ΑΒΓ");
      PercorreFalhas(
          [&] {
            try {
              dialogo.B_GravaClick(dialogo.B_Grava);
            } catch (const core::Exception&) {
              return false;
            }
            return gravou = true;
          },
          [&] {
            EXPECT_EQ(Conta("SELECT COUNT(*) FROM KAVRO_VEN.PRODUTO_PCP"), 2);
            EXPECT_EQ(Conta("SELECT COUNT(*) FROM KAVRO_VEN.PRODUTO_PCP WHERE DESCRICAO = '(UNICODE)'"), 0);
          });
    });
    dialogo.NovoRegistro(*d.Q_Descricao());
    EXPECT_TRUE(gravou);
    EXPECT_EQ(Scalar("SELECT DESCRICAO FROM KAVRO_VEN.PRODUTO_PCP WHERE ID_IDIOMA = 2").AsString(), "910392039303");
    d.Cancela();
  });
}

// The description and GTIN buttons save the product without the child-table
// check; a save that fails switches the check on again all the same.
TEST_F(Falhas, ASaveThatFailsUnderAChildButtonLeavesTheChildTableCheckOn) {
  TF_Produtos& lista = AbreLista();
  Altera(1, [&](TF_ProdutosDetalhe& d) {
    struct Caso {
      ui::PageControl* paginas;
      ui::TabSheet* aba;
      ui::PageControl* subPaginas;
      ui::TabSheet* subAba;
      ui::Control* botao;
    } casos[] = {{d.PageControl2, d.TabFichaTecnica, d.pgFichaTecnica, d.TabIdiomas, d.B_AdicionaDescricao},
                 {d.PageControl2, d.TabComercial, d.pgProdutosComercial, d.tabGtin, d.btnAddGtin}};
    for (const Caso& c : casos) {
      SCOPED_TRACE(c.botao->Name());
      c.paginas->SetActivePage(c.aba);
      c.subPaginas->SetActivePage(c.subAba);
      script.ExpectError("ORA-03113");
      lista.Q_Produto->FieldByName("OBSERVACAO").SetAsString("ALTERADO");
      lib.Server().InjectFault([](const oradb::StatementProbe&) { return std::string(kPerdida); });
      ui::user::Click(*c.botao);
      lib.Server().InjectFault(nullptr);
      EXPECT_TRUE(d.ValidarTabelasFilhasProduto);
    }
    lista.Q_Produto->Cancel();
  });
}

}  // namespace
