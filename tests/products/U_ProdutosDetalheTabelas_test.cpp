// The nutrition table, the quality standards, the descriptions per language
// and the label registrations of the product detail form, on the library
// loaded in process with the database stand-in and the scripted Interaction.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "AbasFixture.h"
#include "framework/C_PesquisaGlobal2.h"
#include "platform/ui/Dispatch.h"
#include "products/U_ProdutosDetalheTabelaNutricional.h"
#include "products/U_ProdutosDetalhe_Rotulo.h"

namespace {

class Tabelas : public testsupport::AbasFixture {
 protected:
  static void Pagina(TF_ProdutosDetalhe& d, ui::TabSheet* aba) {
    d.PageControl2->SetActivePage(d.TabFichaTecnica);
    d.pgFichaTecnica->SetActivePage(aba);
    d.pgFichaTecnicaChange(d.pgFichaTecnica);
  }
  //! The next product lookup lists its codes into oferecidos and picks codigo (0: cancels).
  void EscolheProduto(std::vector<std::string>& oferecidos, int codigo) {
    Dialogo<TF_PesquisaGlobal2>("F_PesquisaGlobal2", [&oferecidos, codigo](auto& f) {
      for (f.Query->First(); !f.Query->Eof(); f.Query->Next())
        oferecidos.push_back(f.Query->FieldByName("Código").AsString());
      if (codigo != 0 && f.Query->Locate("Código", core::Variant(codigo))) ui::user::Click(*f.B_OK);
    });
  }
  std::vector<int> Codigos(int sequencial) {
    std::vector<int> out;
    data::Query q("Data_Base");
    q.SQL().SetText("SELECT CODIGO FROM KAVRO_VEN.TABELA_NUTRICIONAL WHERE SEQUENCIAL_PRODUTO = :S ORDER BY CODIGO, "
                    "ID_TABELA_NUTRICIONAL");
    q.ParamByName("S").SetAsInteger(sequencial);
    for (q.Open(); !q.Eof(); q.Next()) out.push_back(q.FieldByName("CODIGO").AsInteger());
    return out;
  }
};

// The code of a new row is the product's highest plus one: 1 for the first,
// 6 after code 3 of 1..5 was deleted. A copy appends the other product's
// rows without asking; copying twice duplicates them.
TEST_F(Tabelas, NutritionCodesFollowTheHighestAndACopyAppendsTheRows) {
  auto adiciona = [&](TF_ProdutosDetalhe& d, const char* descricao) {
    Dialogo<TF_ProdutosDetalheTabelaNutricional>("F_ProdutosDetalheTabelaNutricional", [&, descricao](auto& f) {
      ui::user::Enter(*f.DBEdit1, descricao);
      ui::user::Click(*f.B_Grava);
    });
    ui::user::Click(*d.b_adiciona_tabela);
  };
  Detalhe([&](TF_ProdutosDetalhe& d) {
    Pagina(d, d.TabSheet19);
    for (const char* n : {"CALORIAS", "PROTEINAS", "GORDURAS", "SODIO", "FERRO"}) adiciona(d, n);
    EXPECT_EQ(Codigos(901), (std::vector<int>{1, 2, 3, 4, 5}));
    ASSERT_TRUE(d.Q_Tabela_Nutricional()->Locate("CODIGO", core::Variant(3)));
    Dialogo<TF_ProdutosDetalheTabelaNutricional>("F_ProdutosDetalheTabelaNutricional", [&](auto& f) {
      script.Answer(ui::mrYes);
      ui::user::Click(*f.B_Grava);
    });
    ui::user::Click(*d.b_Exclui_tabela);
    adiciona(d, "ZINCO");
    EXPECT_EQ(Codigos(901), (std::vector<int>{1, 2, 4, 5, 6}));
    d.Produto().Cancel();
  });
  F_Produtos->Free();
  AbreLista();
  Altera(2, [&](TF_ProdutosDetalhe& d) {
    Pagina(d, d.TabSheet19);
    script.ClearRecords();
    adiciona(d, "CALORIAS");
    EXPECT_EQ(Codigos(902), (std::vector<int>{1}));
    for (int vez = 0; vez < 2; ++vez) {
      std::vector<std::string> oferecidos;
      EscolheProduto(oferecidos, 1);
      ui::user::Click(*d.b_copiar);
      EXPECT_EQ(oferecidos, (std::vector<std::string>{"1", "3"}));
    }
    EXPECT_EQ(d.Q_Tabela_Nutricional()->RecordCount(), 11);
    EXPECT_TRUE(script.Messages().empty());
    d.Produto().Cancel();
  });
  EXPECT_EQ(Codigos(902), (std::vector<int>{1, 1, 1, 2, 2, 4, 4, 5, 5, 6, 6}));
}

// The copy of a standard offers only the products with rows of the page's
// type and asks first: No copies nothing, Yes copies that type only.
TEST_F(Tabelas, AStandardsCopyListsProductsWithThatTypeAndAsksFirst) {
  for (const char* sql : {
           "INSERT INTO KAVRO_PCP.PADRAO_PRODUTO VALUES (901, 902, 'Q', 'PH', '5,4 A 5,8')",
           "INSERT INTO KAVRO_PCP.PADRAO_PRODUTO VALUES (902, 902, 'Q', 'COR', 'VERMELHA')",
           "INSERT INTO KAVRO_PCP.PADRAO_PRODUTO VALUES (903, 902, 'M', 'SALMONELLA', 'AUSENTE')",
           "INSERT INTO KAVRO_PCP.PADRAO_PRODUTO VALUES (904, 903, 'M', 'E. COLI', '< 10')",
       })
    lib.Exec(sql);
  Detalhe([&](TF_ProdutosDetalhe& d) {
    Pagina(d, d.tabCaracteristicasQualidade);
    for (int resposta : {ui::mrNo, ui::mrYes}) {
      SCOPED_TRACE(resposta);
      std::vector<std::string> oferecidos;
      EscolheProduto(oferecidos, 2);
      script.ClearRecords();
      script.Answer(resposta);
      ui::user::Click(*d.btnCopiaCaracteristicasQualidade);
      EXPECT_EQ(oferecidos, (std::vector<std::string>{"2"}));
      ASSERT_EQ(script.Messages().size(), 1u);
      EXPECT_EQ(script.Messages()[0].text, "Confirma a cópia das Características de Qualidade do 2 - COSTELA D'AGUA ?");
      EXPECT_EQ(d.Q_PadraoProduto()->RecordCount(), resposta == ui::mrYes ? 2 : 0);
    }
    std::vector<std::string> oferecidos;
    Pagina(d, d.tabPadraoMicrobiologico);
    EscolheProduto(oferecidos, 0);
    ui::user::Click(*d.btnCopiaMicrobiologico);
    EXPECT_EQ(oferecidos, (std::vector<std::string>{"2", "3"}));
    // In the grid: a new row is written as soon as it is posted.
    ui::user::Click(*d.btnAddMicrobiologico);
    d.Q_PadraoProduto()->FieldByName("DESCRICAO").SetAsString("LISTERIA");
    d.Q_PadraoProduto()->Post();
    d.Produto().Cancel();
  });
  EXPECT_EQ(Conta("SELECT COUNT(*) FROM KAVRO_PCP.PADRAO_PRODUTO WHERE SEQUENCIAL_PRODUTO = 901 AND TIPO_PADRAO = 'Q'"),
            2);
  EXPECT_EQ(Conta("SELECT COUNT(*) FROM KAVRO_PCP.PADRAO_PRODUTO WHERE SEQUENCIAL_PRODUTO = 901 AND TIPO_PADRAO = 'M'"),
            1);
}

// Each label-registration action runs in a dialog made for it and freed
// after it; the technical sheet's revision is raised after the action.
TEST_F(Tabelas, ALabelRegistrationIsAddedInADialogMadeForTheUse) {
  lib.Exec("INSERT INTO KAVRO_PCP.FICHA_TECNICA (ID_FICHA_TECNICA, CODIGO_FICHA_TECNICA, DESCRICAO) VALUES (40, 400, "
           "'FT')");
  lib.Exec("UPDATE KAVRO_VEN.PRODUTO SET ID_FICHA_TECNICA = 40 WHERE SEQUENCIAL_PRODUTO = 901");
  Detalhe([&](TF_ProdutosDetalhe& d) {
    d.PageControl2->SetActivePage(d.TabFichaTecnica);
    d.pgMovimentacao->SetActivePage(d.tabRegistroRotulo);
    Dialogo<TF_ProdutosDetalhe_Rotulo>("F_ProdutosDetalhe_Rotulo", [&](auto& f) {
      ui::user::Enter(*f.edtEmpresa, "2");
      ui::user::Enter(*f.edtRotulo, "SIF 1234/2020");
      ui::user::Click(*f.B_Grava);
    });
    ui::user::Click(*d.pbtNovoRotulo);
    EXPECT_EQ(d.Find<TF_ProdutosDetalhe_Rotulo>("F_ProdutosDetalhe_Rotulo"), nullptr);
    EXPECT_EQ(d.Q_RegistroRotulo()->RecordCount(), 1);
    d.Produto().Cancel();
  });
  EXPECT_EQ(Scalar("SELECT REGISTRO_ROTULO FROM KAVRO_VEN.PRODUTO_REGISTRO_ROTULO WHERE SEQUENCIAL_PRODUTO = 901 AND "
                   "CODIGO_EMPRESA = 2")
                .AsString(),
            "SIF 1234/2020");
  EXPECT_EQ(Conta("SELECT COUNT(*) FROM KAVRO_PCP.REVISAO_FICHA_TECNICA"), 1);
}

}  // namespace
